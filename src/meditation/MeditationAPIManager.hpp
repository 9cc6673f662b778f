#pragma once
// MeditationAPIManager: what the meditation scene tells the service. It builds and sends the
// meditation result ("user/saveMeditation"), sends the feeling words picked after it as a
// painting record ("user/save/painting", stage "after_meditation"), opens the Journal (or the
// Shrine) on the phone, and can send a module unlock. Offline, the result and the words are
// queued for the loader instead. A refused result takes the meditation back off the module's
// total. Its requester sits on its own node and has one response slot: the result and the
// words replace it, an unlock adds to it. Found by Instance(); main thread only.

#include <string>

#include "engine/core/Controller.hpp"
#include "engine/data/DateTime.hpp"
#include "meditation/MeditationData.hpp"

class RequestAPI;
struct CompletedRequest;

class MeditationAPIManager : public engine::core::Controller {
public:
    static MeditationAPIManager* Instance();

    RequestAPI* _mRequestAPI = nullptr;

    static constexpr const char* kSaveMeditationEndpoint = "user/saveMeditation";
    static constexpr const char* kSavePaintingEndpoint = "user/save/painting";
    static constexpr const char* kUnlockEndpoint = "user/module/unlock";

    // The local time in ISO 8601 form with exactly seven fraction digits and the offset from
    // UTC, e.g. 2026-03-05T18:04:09.1234567+05:30.
    static std::string Timestamp(engine::data::DateTime localTime);
    // The result of the meditation just completed (raises the meditation total by one).
    static MeditationData BuildMeditationData();

    void SaveMeditationAPI();
    void SaveMeditationWordsRequest();
    void UnlockJournal();
    void UnlockShrine();
    void UnlockModuleAPIHit(const std::string& moduleName);
    void OnSaveMeditationResponseReceived(const CompletedRequest& request);
    void OnSaveMedWordsResponseReceived(const CompletedRequest& request);
    void OnUnlockModuleResponseReceived(const CompletedRequest& request);

    void on_enable() override;

private:
    void QueueWords();
};
