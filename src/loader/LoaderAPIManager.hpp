#pragma once
// The replay of the offline queue, the loader scene's service side. When the scene opens it
// sends the queued requests one at a time, each from the previous answer's handler, after a
// fresh sign-in that opens the queue. It ends by loading the remembered scene (queue emptied)
// or "MapScene" (offline, or a request failed and stays for the next replay).
//
// Refusals: a request the service refuses with a 4xx status that retrying cannot mend
// (not 401, 408 or 429) counts a refusal; at the third replay that is refused it is moved to
// the parked list in MissedAPI.dat, so it no longer holds up every request behind it, and the
// user is told. A sign-in refused so three times is dropped, like one answered 401, so it
// cannot hold the queue either. A request answered 401 is never retried, as the service asks,
// but it is parked in the same way rather than deleted: only the sign-in the loader itself put
// in front is dropped. Nothing the service has not acknowledged is deleted, and the user hears
// of parked work once a replay. Parked work goes back into the queue at the next successful
// sign-in, and a sign-out counts it with the queue and asks before it is lost. A replay that
// stops with requests left holds further replays from the map for a growing delay
// (AppUtility::HoldReplay).
//
// Answered requests leave the file in batches: MissedAPI.dat is written when the replay ends,
// stops or parks one, and when the scene goes, not after every answer. After a crash the
// answered ones still listed are sent again, which their idempotency keys make harmless.

#include <string>

#include "core/net/APIData.hpp"
#include "engine/core/Controller.hpp"

class LoaderUIManager;
class PostMissedUpdatesRequestAPI;

class LoaderAPIManager : public engine::core::Controller {
public:
    void start() override;
    void on_destroy() override;
    void on_application_pause(bool paused) override;
    void on_application_quit() override;

    static bool IsRefusal(std::int64_t status);

private:
    void SendNextRequest();
    void OnReplayAnswer(const CompletedRequest& request);
    void Continue();
    // `failed`: a request was tried and failed (the next retry waits longer), not offline.
    void Stop(bool failed = true);
    // Moves the front request to the parked list, tells the user (once a replay), goes on.
    void ParkAndContinue();
    // Writes the queue if answered requests left it since the last write.
    void SaveAnswered();

    LoaderUIManager* ui_ = nullptr;
    PostMissedUpdatesRequestAPI* requester_ = nullptr;
    bool userToldOfParking_ = false;
    bool answeredUnsaved_ = false;
};
