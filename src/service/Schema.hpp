#pragma once
// The database's tables, as numbered migrations written once for both backends; the few
// words the two spell differently are filled in per backend. A migration, once released,
// never changes: a change of the schema is a new migration. Used by Database::migrate().

#include <cstdint>
#include <string>
#include <vector>

#include "service/Database.hpp"

namespace wisp::service {

class Schema {
  public:
    struct Migration {
        std::int64_t version;
        std::string sql;
    };

    explicit Schema(Database::Backend backend);
    const std::vector<Migration>& migrations() const { return migrations_; }

  private:
    std::vector<Migration> migrations_;
};

}  // namespace wisp::service
