#pragma once
// ShrineAPIManager: the shrine screen's service controller. When the screen starts it sends a
// painting still waiting to be sent; at the painting-hall door it fetches the user's painting
// list, merges it into the saved paintings, downloads the image files missing on the phone
// (one at a time, with "Downloading - n/N" on the loading panel) and opens the hall; and it can
// ask the service to unlock a module. It sits on the scene's "ShrineAPIManager" node beside its
// RequestAPI. Found by Instance() (the first one in the scene wins); main thread only.
//
// Only plain file names from the list are ever fetched, and each file is written whole under
// a temporary name and renamed, so the painting directory holds complete images or none.

#include <string>
#include <vector>

#include "engine/core/Controller.hpp"
#include "engine/core/Routine.hpp"

struct CompletedRequest;
class RequestAPI;
class ShrineUIManager;

class ShrineAPIManager : public engine::core::Controller {
public:
    static ShrineAPIManager* Instance();

    static constexpr const char* kNoPaintings =
        "No paintings are available to show. Please create paintings \nor Check your internet connection to fetch old "
        "paintings if any.";

    RequestAPI* m_request = nullptr;
    ShrineUIManager* shrineUiManager = nullptr;

    void SavePaintingRequest();
    void GetPaintingNames();
    void UnlockModuleAPIHit(const std::string& moduleName);

    void OnSavePaintingResponseReceived(const CompletedRequest& request);
    void OnPaintingNamesFetched(const CompletedRequest& request);
    void OnUnlockModuleResponseReceived(const CompletedRequest& request);

    // The plain file names of the saved paintings whose file is missing, in list order.
    static std::vector<std::string> MissingFiles();
    bool IsDownloading() const { return downloading_; }

    void awake() override;
    void start() override;

private:
    engine::core::Routine DownloadPaintings();
    void QueueSavePainting();
    void ShowBusy(bool shown);
    ShrineUIManager* Ui();

    engine::core::RoutineHandle download_;
    bool downloading_ = false;
};
