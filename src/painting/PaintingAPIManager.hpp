#pragma once
// PaintingAPIManager: the painting module's service calls: the painting save request
// "user/save/painting" (sent, or queued when offline or when the network fails) and the module
// unlock request. After every save request ends or is queued it runs the post-save callbacks
// with the stage. The requesters sit on its node; found by Instance(). Main thread only.

#include <string>

#include "core/net/APIData.hpp"
#include "engine/core/Controller.hpp"
#include "engine/ui/Event.hpp"

class RequestAPI;
class UnlockModuleRequestAPI;
struct UnlockModuleData;

class PaintingAPIManager : public engine::core::Controller {
public:
    static constexpr const char* kSavePaintingEndpoint = "user/save/painting";

    static PaintingAPIManager* Instance();

    RequestAPI* _mRequestAPI = nullptr;
    UnlockModuleRequestAPI* _mUnlockModuleRequestAPI = nullptr;
    engine::ui::Event<std::string> postSaveWordsAPI;

    void SavePaintingRequest();
    void OnSavePaintingResponseReceived(const CompletedRequest& request);
    void UnlockModuleAPIHit(const std::string& moduleName);
    void OnUnlockModuleResponseReceived(const UnlockModuleData& response);

    void on_enable() override;

private:
    static void Queue(const std::string& json);
    static void AfterSave();
    int unlockListener_ = 0;
};
