#pragma once
// The journal: the user's entries, saved whole and identified by their creation time
// `created` (a save whose `created` names a stored entry changes that entry), listed back
// with every status, and deleted softly. Built once by Service; handlers run on worker
// threads inside the request's transaction.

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
    Reply save(Call& call);
    Reply remove(Call& call);

    ServiceContext& ctx_;
    std::vector<Route> routes_;
};

}  // namespace wisp::service
