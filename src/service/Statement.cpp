#include "service/Statement.hpp"

#include "service/DatabaseSession.hpp"

namespace wisp::service {

Statement::Statement(DatabaseSession& session, std::string_view sql)
    : session_(&session), sql_(sql) {}

Statement::~Statement() = default;

void Statement::set(int index, SqlValue value) {
    if (index < 1) throw DatabaseError("bind: no parameter " + std::to_string(index));
    if (params_.size() < static_cast<size_t>(index)) params_.resize(static_cast<size_t>(index));
    params_[static_cast<size_t>(index - 1)] = std::move(value);
}

bool Statement::step() {
    if (!cursor_) cursor_ = session_->run(sql_, params_);
    return cursor_->next();
}

}  // namespace wisp::service
