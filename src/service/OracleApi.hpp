#pragma once
// The Oracle's questions and answers: what is waiting for the user, the intake survey, the
// weekly question (or the age and gender request, id -1), saving answers with the brush
// they award, and the profile update. Built once by Service; handlers run on worker threads.

#include <vector>

#include "service/Call.hpp"
#include "service/ServiceContext.hpp"

namespace wisp::service {

class OracleApi {
  public:
    explicit OracleApi(ServiceContext& context);
    const std::vector<Route>& routes() const { return routes_; }

  private:
    struct State {
        bool surveyDone = false;
        bool profileComplete = false;
        bool weeklyDue = false;
        std::int64_t weeklyAnswers = 0;
    };
    State state(Database::Transaction& tx, std::int64_t userId) const;

    Reply availability(Call& call);
    Reply survey(Call& call);
    Reply weeklyQuestion(Call& call);
    Reply saveSurvey(Call& call);
    Reply saveAssessment(Call& call);
    Reply updateProfile(Call& call);

    // Unlocks the brush named in the answers' `module` and returns its key ("" for none).
    std::string awardBrush(Call& call, const std::string& key);

    ServiceContext& ctx_;
    std::vector<Route> routes_;
};

}  // namespace wisp::service
