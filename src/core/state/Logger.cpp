/*
 * Times the run and the open module as activity records and hands them on for sending. A start
 * operation opens a record in memory; EndModule() stamps and sends the module's, whereas
 * EndApplication() only writes the open records to disk, where the next run's StartApplication()
 * finds and submits them. Module records and visits take the application record's start as their
 * session_id, which ties them to one run. The statics hold at most one record of each kind, so
 * opening a module replaces the one before it.
 */
#include "core/state/Logger.hpp"

#include <filesystem>

#include "core/net/Internet.hpp"
#include "core/net/InternetReachability.hpp"
#include "core/net/Services.hpp"
#include "core/state/AppUtility.hpp"
#include "engine/data/AtomicFile.hpp"
#include "engine/data/Console.hpp"
#include "engine/data/Json.hpp"
#include "engine/platform/DeviceInfo.hpp"

using engine::data::AtomicFile;
using engine::data::Console;
using engine::data::DateTime;

namespace {

// Asked once per run: neither changes while the app runs.
std::optional<std::string> g_deviceId;
std::optional<std::string> g_timeZone;

std::filesystem::path FileInUserDirectory(const std::string& name) {
    return std::filesystem::path(AppUtility::GetUserDirectory()) / name;
}

// The record a saved file holds; nullopt when the file is absent or unreadable, with
// `unreadable` telling the two apart.
std::optional<ActivityLog> ReadSaved(const std::filesystem::path& path, bool& unreadable) {
    unreadable = false;
    auto text = AtomicFile::read_file(path);
    // A failed read leaves `unreadable` false, so the caller keeps the path as it is; only text
    // that does not give a record leads to deletion.
    if (!text) return std::nullopt;
    auto json = engine::json::parse(*text);
    ActivityLog log;
    // The order matters: `json` may be used only after the parse is known to have worked. Valid
    // JSON that is not an object, such as a list, also counts as unreadable.
    if (!json || !json->is_object() || !engine::json::read(*json, log)) {
        unreadable = true;
        return std::nullopt;
    }
    return log;
}

}  // namespace

std::string Log::ToString() const { return engine::json::dump(engine::json::write(*this)); }

void ActivityLog::SetEndTimestamp() {
    end_timestamp = DateTime::Now();
    // A start at 10:00:00.0 stamped at 10:01:30.5 gives 90.5. Stamping again overwrites both
    // values, so a record saved at a background can still grow.
    duration = engine::data::TotalSeconds(end_timestamp - start_timestamp);
}

// Each kind writes its own type, whatever the member holds.
std::string ActivityLog::ToString() const {
    ActivityLog copy = *this;
    copy.type = 0;
    return engine::json::dump(engine::json::write(copy));
}

std::string EventLog::ToString() const {
    EventLog copy = *this;
    copy.type = 1;
    return engine::json::dump(engine::json::write(copy));
}

void Logger::FillDevice(Log& log) {
    // Both values are fetched for the first record and reused until Reset() clears them.
    if (!g_deviceId)
        g_deviceId = engine::platform::DeviceInfo::unique_id(Services::Get().dataDirectory);
    if (!g_timeZone) g_timeZone = engine::platform::DeviceInfo::time_zone_name();
    log.device_id = *g_deviceId;
    log.timezone = *g_timeZone;
    log.latitude = latitude;
    log.longitude = longitude;
}

ActivityLog Logger::NewActivityLog() {
    ActivityLog log;
    FillDevice(log);
    log.type = 0;
    log.code = code;
    log.id = "ls_activity_" + code;
    log.start_timestamp = DateTime::Now();
    // With no application record to refer to, a record is its own session; StartModule()
    // overwrites this with the application's start when there is one.
    log.session_id = log.start_timestamp;
    return log;
}

void Logger::InstallApplicationEndHook() {
    InternetReachability::onApplicationEnd = [] { Logger::EndApplication(); };
}

void Logger::StartApplication() {
    InstallApplicationEndHook();
    if (!shouldRecord) return;
    // This must come before the new record is opened and later saved: both runs use the same file
    // names, so the next EndApplication() would overwrite what the previous run left.
    GetSavedActivityAndSubmit();
    shouldRecord = false;
    // The record takes the current code, which is "application" until StartModule() changes it, so
    // this has to run before the first module starts.
    applicationLog = NewActivityLog();
}

void Logger::StartModule(const char* moduleCode) {
    InstallApplicationEndHook();
    code = moduleCode;
    // A record still open is replaced and never sent.
    moduleLog = NewActivityLog();
    if (applicationLog) moduleLog->session_id = applicationLog->start_timestamp;
}

void Logger::StartMapModule() { StartModule("map"); }
void Logger::StartOracleModule() { StartModule("oracle"); }
void Logger::StartMeditationModule() { StartModule("meditation"); }
void Logger::StartPaintingModule() { StartModule("painting"); }
void Logger::StartShrineModule() { StartModule("shrine"); }
void Logger::StartShrineMeditationModule() { StartModule("shrine_meditation_hall"); }
void Logger::StartShrineHallModule() { StartModule("shrine_hall_of_enlightenment"); }
void Logger::StartJournalModule() { StartModule("journal"); }
void Logger::StartCredentialsModule() { StartModule("credentials"); }

void Logger::EndModule() {
    if (!moduleLog) return;
    moduleLog->SetEndTimestamp();
    if (applicationLog) moduleLog->session_id = applicationLog->start_timestamp;
    // Sent (or queued) before the saved copy goes, so a kill in between cannot lose it.
    if (Send(*moduleLog)) DeleteFileIfExists(*moduleLog);
    // If Send() returned false, a copy saved earlier by EndActivity() stays on disk for a later
    // submit, until another module record overwrites it.
    moduleLog.reset();
}

void Logger::RegisterEvent(const std::string& eventCode) {
    EventLog visit;
    FillDevice(visit);
    visit.type = 1;
    visit.id = "visit";
    visit.code = eventCode;
    visit.start_timestamp = DateTime::Now();
    visit.duration = 0;
    // A visit made before any application record is open uses its own time as the session.
    visit.session_id = applicationLog ? applicationLog->start_timestamp : visit.start_timestamp;
    Send(visit);
}

void Logger::EndActivity() {
    if (!moduleLog) return;
    moduleLog->SetEndTimestamp();
    SaveModuleLog();
}

void Logger::EndApplication() {
    if (!applicationLog) return;
    // Each call stamps and writes afresh from the records in memory: going to the background after
    // 30 seconds and again after 80 leaves a file that says 80, not two records.
    applicationLog->SetEndTimestamp();
    EndActivity();
    SaveApplicationLog();
}

void Logger::GetSavedActivityAndSubmit() {
    for (const std::string* name : {&APPLICATION_LOG_FILE_NAME, &MODULE_LOG_FILE_NAME}) {
        const auto path = FileInUserDirectory(*name);
        bool unreadable = false;
        auto saved = ReadSaved(path, unreadable);
        if (unreadable) {
            // It would never read; keeping it would only hold the other file back each run.
            Console::warning("Activity log " + *name + " is not a record; deleted");
            (void)AtomicFile::remove(path);
            continue;
        }
        // A record that is not accepted keeps its file, so the next call tries it again.
        if (saved && Send(*saved)) (void)AtomicFile::remove(path);
    }
}

void Logger::SubmitBeforeSignOut() {
    // Going through the files means that a record Send() does not accept is still on disk
    // afterwards.
    EndApplication();
    GetSavedActivityAndSubmit();
    // Restarting at the present moment keeps time already submitted from being counted twice: a
    // module open for 60 seconds here and 20 more until EndModule() is reported as 60 and then 20.
    for (std::optional<ActivityLog>* record : {&applicationLog, &moduleLog}) {
        if (!*record) continue;
        (*record)->start_timestamp = DateTime::Now();
        (*record)->end_timestamp = DateTime{};
        (*record)->duration = 0;
    }
}

void Logger::SignOut() {
    applicationLog.reset();
    moduleLog.reset();
    // The next StartApplication() builds its record from this code, so the last module's code must
    // not linger.
    code = "application";
    shouldRecord = true;
}

bool Logger::SaveRecord(const std::string& fileName, const ActivityLog& log) {
    AppUtility::CreateUserDirectory();
    auto written = AtomicFile::replace(FileInUserDirectory(fileName), log.ToString());
    if (!written) Console::error("Activity log " + fileName + " not written");
    return written.ok();
}

bool Logger::SaveApplicationLog() {
    // False means either that no record is open or that the write failed.
    return applicationLog && SaveRecord(APPLICATION_LOG_FILE_NAME, *applicationLog);
}

bool Logger::SaveModuleLog() { return moduleLog && SaveRecord(MODULE_LOG_FILE_NAME, *moduleLog); }

void Logger::DeleteFileIfExists(const ActivityLog& al) {
    const auto path = FileInUserDirectory(MODULE_LOG_FILE_NAME);
    bool unreadable = false;
    // A missing or unreadable file gives no record and is left alone here. A file holding another
    // module's record fails the comparison below and survives to be submitted.
    auto saved = ReadSaved(path, unreadable);
    if (saved && saved->code == al.code && saved->start_timestamp.Ticks() == al.start_timestamp.Ticks())
        (void)AtomicFile::remove(path);
}

// What is sent is the record's JSON as it is now, so later changes to the live record do not
// change it.
bool Logger::Send(const Log& log) {
    // True is what lets callers delete the saved file, so it must mean that the record was sent or
    // queued.
    if (Internet* internet = Internet::Instance()) return internet->SubmitLog(log);
    return Internet::SubmitLogJson(nullptr, log.ToString());
}

// Files on disk and the installed application-end hook are not touched, so the next
// StartApplication() picks up saved records as a new process would.
void Logger::Reset() {
    code = "application";
    applicationLog.reset();
    moduleLog.reset();
    latitude = 0;
    longitude = 0;
    shouldRecord = true;
    g_deviceId.reset();
    g_timeZone.reset();
}
