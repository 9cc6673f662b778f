/*
 * Keeps requests made offline in order until they can be replayed. AddRequest numbers each one and
 * sorts by id, with a sign-in placed first when the queue starts empty. Requests can be set aside
 * in a parked list and later put back at the end. Among these methods only UpdateJournalEntry
 * saves the queue; after the others, saving is up to the caller.
 */
#include "core/net/MissedAPIs.hpp"

#include <algorithm>

#include <sodium.h>

#include "core/state/AppUtility.hpp"
#include "core/state/UserData.hpp"

bool MissedAPIs::HasRequestsToSubmit() {
    if (m_Request_List.empty()) {
        // Numbering starts again only when an empty queue is noticed here.
        _mCounter = 0;
        return false;
    }
    return true;
}

bool MissedAPIs::IsLoginAPIPresent() const {
    return !m_Request_List.empty() && m_Request_List.front().endpoint.find("login") != std::string::npos;
}

std::string MissedAPIs::NewIdempotencyKey() {
    unsigned char raw[16];
    randombytes_buf(raw, sizeof raw);
    // 16 bytes become 32 hex digits, plus one place for the terminating zero.
    char hex[sizeof raw * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, raw, sizeof raw);
    return hex;
}

RequestData MissedAPIs::MakeLoginRequest(int id) {
    RequestData login;
    login.id = id;
    login.type = APIType::POST;
    login.endpoint = "login";
    login.fields = FieldMap{{"login", UserData::User().email},
                            {"password", ""},
                            {"device_token", AppUtility::DeviceToken()}};
    // No idempotency key: every replayed sign-in must give a fresh token.
    return login;
}

// The next AddRequest sorts by id, so the sign-in stays in front only if i is no greater than the
// ids already queued.
void MissedAPIs::AddLoginAPI(int i) { m_Request_List.insert(m_Request_List.begin(), MakeLoginRequest(i)); }

void MissedAPIs::AddRequest(RequestData requestData) {
    ++_mCounter;
    // With the counter at 0 and an empty queue, the sign-in gets id 1 and the request id 2; the
    // next request gets 3.
    if (m_Request_List.empty()) {
        m_Request_List.push_back(MakeLoginRequest(_mCounter));
        ++_mCounter;
    }
    requestData.id = _mCounter;
    // A key already present is kept, so a request coming back from the parked list is still
    // recognised as the same one.
    if (requestData.idempotencyKey.empty()) requestData.idempotencyKey = NewIdempotencyKey();
    m_Request_List.push_back(std::move(requestData));
    std::stable_sort(m_Request_List.begin(), m_Request_List.end(),
                     [](const RequestData& a, const RequestData& b) { return a.id < b.id; });
}

void MissedAPIs::RemoveTopRequest() {
    if (!m_Request_List.empty()) m_Request_List.erase(m_Request_List.begin());
}

// Finds queued saves of the entry by its creation ticks and replaces their bodies, so an offline
// edit adds no second request. A deletion also stays a queued save, with status "deleted". Returns
// false when nothing matched.
bool MissedAPIs::UpdateJournalEntry(Entry entry, bool shouldDelete) {
    bool rewritten = false;
    for (RequestData& request : m_Request_List) {
        if (request.endpoint != kJournalSaveEndpoint || !request.json) continue;
        Entry queued;
        // A body that can't be read as an Entry is left queued unchanged.
        if (!engine::json::from_text(*request.json, queued)) continue;
        if (queued.created.Ticks() != entry.created.Ticks()) continue;
        if (shouldDelete) {
            entry.status = "deleted";
            entry.deletedOnTime = engine::data::DateTime::Now();
        }
        request.json = engine::json::to_text(entry);
        // A new body needs a new key: under the old one the service would answer a save it
        // may already have applied, and drop the change.
        request.idempotencyKey = NewIdempotencyKey();
        (void)UserData::SaveMissedAPIs();
        rewritten = true;
    }
    return rewritten;
}

void MissedAPIs::ParkTopRequest() {
    if (m_Request_List.empty()) return;
    m_Parked_List.push_back(std::move(m_Request_List.front()));
    m_Request_List.erase(m_Request_List.begin());
}

bool MissedAPIs::RestoreParked() {
    if (m_Parked_List.empty()) return false;
    // The list is emptied first, then each request is queued again with a new id, behind what
    // already waits, and its refusals back at 0.
    std::vector<RequestData> parked = std::move(m_Parked_List);
    m_Parked_List.clear();
    for (RequestData& request : parked) {
        request.refusals = 0;
        AddRequest(std::move(request));
    }
    return true;
}

int MissedAPIs::UnsentCount() const {
    // Sign-ins are left out, being added by the queue itself; parked requests all count.
    const auto queued = std::count_if(m_Request_List.begin(), m_Request_List.end(), [](const RequestData& r) {
        return r.endpoint.find("login") == std::string::npos;
    });
    return static_cast<int>(queued + m_Parked_List.size());
}
