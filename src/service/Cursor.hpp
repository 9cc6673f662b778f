#pragma once
// What a database backend works with: the values bound to a statement (SqlValue) and the
// rows it answers (Cursor). Implemented by the SQLite and PostgreSQL backends; used by
// Statement on the thread that holds the transaction.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace wisp::service {

// Raised for any failure of the database; the service turns it into a 500 answer.
class DatabaseError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Bytes that are bound as a binary value, not as text.
struct Blob {
    std::string bytes;
};

using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string, Blob>;

class Cursor {
  public:
    virtual ~Cursor() = default;
    virtual bool next() = 0;  // false when there is no further row
    virtual std::int64_t integer(int column) const = 0;
    virtual double real(int column) const = 0;
    virtual std::string text(int column) const = 0;
    virtual std::string blob(int column) const = 0;
    virtual bool isNull(int column) const = 0;
};

}  // namespace wisp::service
