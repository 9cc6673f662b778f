#pragma once
// The offline queue: requests waiting to be replayed by the loader, in replay order, always
// opened by a sign-in request so that a replay first gets a fresh token. Held and persisted by
// UserData; nothing here writes the file except UpdateJournalEntry. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "core/net/RequestData.hpp"
#include "journal/Entry.hpp"
#include "engine/data/Fields.hpp"

class MissedAPIs {
public:
    std::vector<RequestData> m_Request_List;
    std::int32_t _mCounter = 0;
    // Requests the service refused again and again, kept on the device rather than deleted.
    std::vector<RequestData> m_Parked_List;

    // Replays at which the service refused one request before it is parked.
    static constexpr int kRefusalsBeforeParking = 3;

    // True when requests wait; an empty queue also resets the counter to 0.
    bool HasRequestsToSubmit();
    int Count() const { return static_cast<int>(m_Request_List.size()); }
    // The first request; only on a non-empty queue.
    const RequestData& GetRequestData() const { return m_Request_List.front(); }
    // Whether the first request is a sign-in; only on a non-empty queue.
    bool IsLoginAPIPresent() const;
    // Builds the sign-in request with id `i` and puts it in front.
    void AddLoginAPI(int i);
    void InsertLoginAPI() { AddLoginAPI(1); }
    void AddRequest(RequestData requestData);
    void RemoveTopRequest();
    // Moves the first request to the parked list.
    void ParkTopRequest();
    // A successful sign-in: every parked request goes back into the queue, its refusals
    // forgotten, to be tried again with the fresh token. False when none was parked.
    bool RestoreParked();
    // The user's work that has not reached the service: queued requests other than the
    // sign-ins the queue opens with, and parked ones. A sign-out now would lose it.
    int UnsentCount() const;
    // An entry edited (or deleted) while its save still waits: every queued save of the entry
    // with the same creation time is rewritten to carry `entry`, and the file is saved at once.
    // False when no queued save holds it; the caller then sends the save itself.
    bool UpdateJournalEntry(Entry entry, bool shouldDelete);

    static constexpr const char* kJournalSaveEndpoint = "user/journal/save";

    // The sign-in request as it is stored (the password member empty).
    static RequestData MakeLoginRequest(int id);
    static std::string NewIdempotencyKey();

    WISP_FIELDS(m_Request_List, _mCounter, m_Parked_List)
};
