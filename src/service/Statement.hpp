#pragma once
// One statement of a transaction, owned by whoever asked the transaction for it. Values only
// ever reach SQL through bind() ("?" marks them in the text), never through the statement's
// text. It runs at the first step(). Use it on the thread that holds the transaction.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "service/Cursor.hpp"

namespace wisp::service {

class DatabaseSession;

class Statement {
  public:
    Statement(DatabaseSession& session, std::string_view sql);
    Statement(Statement&& other) noexcept = default;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;
    ~Statement();

    void bind(int index, std::int64_t value) { set(index, value); }
    void bind(int index, int value) { set(index, static_cast<std::int64_t>(value)); }
    void bind(int index, double value) { set(index, value); }
    void bind(int index, std::string_view value) { set(index, std::string(value)); }
    void bind(int index, const std::string& value) { set(index, value); }
    void bind(int index, const char* value) { set(index, std::string(value)); }
    void bind(int index, std::nullptr_t) { set(index, nullptr); }
    void bind(int index, const Blob& value) { set(index, value); }
    void bind(int index, const std::optional<std::int64_t>& value) {
        if (value) set(index, *value);
        else set(index, nullptr);
    }
    void bind(int index, const std::optional<std::string>& value) {
        if (value)
            set(index, *value);
        else
            set(index, nullptr);
    }

    template <class... A>
    void bindAll(const A&... args) {
        int i = 0;
        (bind(++i, args), ...);
    }

    // Advances to the next row; false when there is none.
    bool step();

    std::int64_t integer(int column) const { return cursor_->integer(column); }
    double real(int column) const { return cursor_->real(column); }
    std::string text(int column) const { return cursor_->text(column); }
    std::string blob(int column) const { return cursor_->blob(column); }
    bool isNull(int column) const { return cursor_->isNull(column); }

  private:
    void set(int index, SqlValue value);

    DatabaseSession* session_;
    std::string sql_;
    std::vector<SqlValue> params_;
    std::unique_ptr<Cursor> cursor_;
};

}  // namespace wisp::service
