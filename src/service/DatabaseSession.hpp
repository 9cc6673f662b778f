#pragma once
// One open transaction on a database backend, as Database::Transaction drives it. Made by
// the backend's Database; used by one thread at a time. Destroying it without commit()
// undoes what it did.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "service/Cursor.hpp"

namespace wisp::service {

class DatabaseSession {
  public:
    virtual ~DatabaseSession() = default;
    // Runs one statement with "?" parameters.
    virtual std::unique_ptr<Cursor> run(std::string_view sql,
                                        const std::vector<SqlValue>& params) = 0;
    // Runs statements without parameters, separated by ";".
    virtual void script(std::string_view sql) = 0;
    // Rows changed by the last statement that ran.
    virtual int changes() const = 0;
    // Makes the work durable; returns once it is on disk.
    virtual void commit() = 0;
    // Holds every other transaction that asks for the same key until this one ends (for
    // backends where transactions run side by side).
    virtual void lock(std::int64_t key) = 0;
};

}  // namespace wisp::service
