// The world map through its scene, against the real service: the opening, the panels, the
// unlock protocol online and offline, sign-out, and screenshots of what the user sees.

#include "map_screen/MapScreenFixture.hpp"

#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "map/ModuleMessageManager.hpp"
#include "map/PopUpHandler.hpp"

using namespace map_screen_test;

TEST_F(MapScreenTest, ANewUserSeesTheDisclaimerThenTheWelcomePanel) {
    auto t0 = std::chrono::steady_clock::now();
    auto lap = [&](const char* what) { fprintf(stderr, "LAP %s %.2f\n", what, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count()); };
    SignIn();
    lap("signin");
    OpenMap();
    lap("open");
    Screenshot("map_disclaimer");
    lap("shot");
    Seconds(7);
    lap("7s");
    Screenshot("map_new_user_welcome");
    Run("tap StartOracleJourney\nwait 1");
    Screenshot("map_new_user");
}
