#pragma once
// The user's progress across the map: module states with their counters and badge ladders,
// module unlocks, meditation results and the activity tracking log. Built once by Service;
// its handlers run on the server's worker threads inside the request's transaction.

#include <cstdint>
#include <vector>

#include "service/Call.hpp"
#include "service/ServiceContext.hpp"

namespace wisp::service {

class ProgressApi {
  public:
    explicit ProgressApi(ServiceContext& context);
    const std::vector<Route>& routes() const { return routes_; }

    // The five module records of a user, counters worked out from the stored activity.
    static Json modules(const ServiceContext& ctx, Database::Transaction& tx, std::int64_t userId);

  private:
    Reply listModules(Call& call);
    Reply unlockModule(Call& call);
    Reply saveMeditation(Call& call);
    Reply saveTrackingLog(Call& call);

    ServiceContext& ctx_;
    std::vector<Route> routes_;
};

}  // namespace wisp::service
