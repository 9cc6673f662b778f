#pragma once
// The journal: the user's entries, saved whole and identified by their creation time
// `created` (a save whose `created` names a stored entry changes that entry), listed back
// with every status, and deleted softly. Built once by Service; handlers run on worker
// threads inside the request's transaction.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "service/Call.hpp"
#include "service/ServiceContext.hpp"

namespace wisp::service {

class JournalApi {
  public:
    explicit JournalApi(ServiceContext& context);
    const std::vector<Route>& routes() const { return routes_; }

  private:
    Reply list(Call& call);
    // A checked entry to save, as stored.
    struct Entry {
        std::string status;
        std::int64_t ticks = 0;
        std::string text;
    };
    // The entry of a save's body, or the refusal of a body that is not one.
    static std::variant<Entry, Reply> entryOf(const Json& body);
    // The same for a call, taken from what the route's prepare made of it when it did.
    static std::variant<Entry, Reply> entryOf(Call& call);
    Reply save(Call& call);
    // The same save in one statement (PostgreSQL's); none for a body that is refused.
    std::optional<OneTripWrite> saveInOneTrip(Call& call);
    Reply remove(Call& call);

    ServiceContext& ctx_;
    std::vector<Route> routes_;
};

}  // namespace wisp::service
