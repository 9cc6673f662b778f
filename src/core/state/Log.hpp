#pragma once
// Log, ActivityLog and EventLog: the tracking records Logger makes, writes to the user's
// directory and sends to the service. Plain data; Logger owns the live records and only the
// main thread touches them.
//
// Every member is written to JSON under its own name, base members first. Logger fills the
// ids, codes, clock values and device details when it makes a record; a default-constructed
// record holds zero times so that one read back from a file carries only what the file says.
// The three record operations are virtual, so a record handed on as a Log still sends as what
// it is.

#include <cstdint>
#include <string>

#include "engine/data/DateTime.hpp"
#include "engine/data/Fields.hpp"

struct Log {
    std::string id;
    std::int32_t type = 0;  // 0 for an activity record, 1 for a visit event
    std::string timezone;
    float latitude = 0;  // no position is taken
    float longitude = 0;
    engine::data::DateTime session_id;  // start of the run's application record
    std::string code;
    std::string device_id;

    Log() = default;
    Log(const Log&) = default;
    Log& operator=(const Log&) = default;
    virtual ~Log() = default;

    // Whether the record is a visit event.
    virtual bool IsEvent() const { return false; }
    // Nothing for a plain record; see ActivityLog.
    virtual void SetEndTimestamp() {}
    // The record as JSON, every member under its own name.
    virtual std::string ToString() const;

    bool operator==(const Log&) const = default;
    WISP_FIELDS(id, type, timezone, latitude, longitude, session_id, code, device_id)
};

struct ActivityLog : Log {
    engine::data::DateTime start_timestamp;
    engine::data::DateTime end_timestamp;
    double duration = 0;  // seconds from start to end, fraction included

    // The current local time becomes the end, and the seconds since the start the duration.
    void SetEndTimestamp() override;
    std::string ToString() const override;

    bool operator==(const ActivityLog&) const = default;
    WISP_FIELDS_DERIVED(Log, start_timestamp, end_timestamp, duration)
};

struct EventLog : Log {
    EventLog() { type = 1; }

    engine::data::DateTime start_timestamp;
    double duration = 0;  // a visit has no length

    bool IsEvent() const override { return true; }
    std::string ToString() const override;

    bool operator==(const EventLog&) const = default;
    WISP_FIELDS_DERIVED(Log, start_timestamp, duration)
};
