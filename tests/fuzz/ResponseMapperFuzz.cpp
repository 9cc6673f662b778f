// The JSON object mapper against every record the app reads from the service or keeps on disk,
// and the date-time parser. The first byte picks the record (or the date-time), the rest is the
// body text. Checks: mapping never throws or crashes; a response record's `code` is always the
// exchange's status; what the writer makes of a mapped record maps back to a record that is
// written the same (the writer's text is a fixed point); a parsed date-time written as ISO text
// parses back to the same instant and kind.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <tuple>

#include "FuzzCheck.hpp"
#include "account/ClinicInfoData.hpp"
#include "account/LoginData.hpp"
#include "account/OracleAvailabilityData.hpp"
#include "account/RegisterData.hpp"
#include "account/ResendVerifyMailData.hpp"
#include "account/ResetPasswordOTPData.hpp"
#include "account/UpdatePasswordData.hpp"
#include "account/VerifyOTPData.hpp"
#include "core/net/MissedAPIs.hpp"
#include "core/net/RecordRequester.hpp"
#include "core/state/Log.hpp"
#include "core/state/User.hpp"
#include "engine/data/DateTime.hpp"
#include "engine/data/Json.hpp"
#include "journal/EntriesData.hpp"
#include "journal/Journal.hpp"
#include "map/Badge.hpp"
#include "map/BrushData.hpp"
#include "map/LogoutData.hpp"
#include "map/ModuleAvailabilityData.hpp"
#include "map/UnlockModuleData.hpp"
#include "meditation/Meditation.hpp"
#include "meditation/MeditationData.hpp"
#include "meditation/WordData.hpp"
#include "oracle/OracleAssessmentData.hpp"
#include "oracle/OracleSurveyData.hpp"
#include "oracle/QuestionsResultJson.hpp"
#include "oracle/ServerData.hpp"
#include "painting/Painting.hpp"
#include "painting/PaintingInfo.hpp"
#include "painting/PaintingSaveData.hpp"

namespace {

using engine::data::DateTime;

using Records = std::tuple<
    // Answers of the service.
    ClinicInfoData, LoginData, OracleAvailabilityData, RegisterData, ResendVerifyMailData,
    ResetPasswordOTPData, UpdatePasswordData, VerifyOTPData, LogoutData, ModuleAvailabilityData,
    UnlockModuleData, OracleAssessmentData, OracleSurveyData, ServerData, EntriesData,
    PaintingSaveData, MeditationSaveData,
    // Records kept on the phone or sent as bodies.
    User, MissedAPIs, RequestData, Entry, Journal, Painting, PaintingInfo, Meditation,
    MeditationData, WordData, Word, Badge, BrushData, QuestionsResultJson, ActivityLog, EventLog>;

constexpr std::size_t kRecordCount = std::tuple_size_v<Records>;

template <class T>
void CheckRecord(std::string_view body) {
    const std::string first = engine::json::to_text(engine::json::from_text<T>(body));
    const std::string second = engine::json::to_text(engine::json::from_text<T>(first));
    FUZZ_CHECK(first == second, "written: %s\nrewritten: %s", first.c_str(), second.c_str());
    if constexpr (std::is_base_of_v<Response, T>) {
        CompletedRequest exchange;
        exchange.bodyText = std::string(body);
        exchange.statusCode = static_cast<std::int64_t>(body.size()) - 7;
        FUZZ_CHECK(MapResponse<T>(exchange).code == exchange.statusCode, "code taken from the body");
    }
}

template <std::size_t... I>
void CheckRecordAt(std::size_t index, std::string_view body, std::index_sequence<I...>) {
    ((index == I ? CheckRecord<std::tuple_element_t<I, Records>>(body) : void()), ...);
}

void CheckDateTime(std::string_view text) {
    auto parsed = DateTime::Parse(text);
    if (!parsed) return;
    const std::string iso = parsed->ToIsoString();
    auto again = DateTime::Parse(iso);
    FUZZ_CHECK(again.ok(), "%s does not parse back", iso.c_str());
    FUZZ_CHECK(again->Ticks() == parsed->Ticks() && again->Kind() == parsed->Kind(),
               "%s reads back as %s", iso.c_str(), again->ToIsoString().c_str());
    FUZZ_CHECK(again->ToIsoString() == iso, "%s is written as %s the second time", iso.c_str(),
               again->ToIsoString().c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Local times are written with the zone's offset; a fixed zone keeps findings repeatable.
    ::setenv("TZ", "UTC", 1);
    DateTime::RefreshTimeZone();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t pick = data[0] % (kRecordCount + 1);
    if (pick == kRecordCount)
        CheckDateTime(body);
    else
        CheckRecordAt(pick, body, std::make_index_sequence<kRecordCount>{});
    return 0;
}
