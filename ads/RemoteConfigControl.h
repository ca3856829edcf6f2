// Seven integer settings that tune the ads and the splash delay: cached in the preference
// store between launches and refreshed from the remote-configuration service once a launch.
#pragma once

#include <functional>

#include "engine/core/Behaviour.h"
#include "services/remoteconfig/RemoteConfigSdk.h"

class RemoteConfigControl : public engine::Behaviour {
    ENGINE_TYPE("RemoteConfigControl")

  public:
    // The latest created controller.
    static engine::Handle<RemoteConfigControl> instance;
    // The splash delay before any value is cached or fetched; the splash also waits this
    // long when no controller exists.
    static constexpr int kDefaultTimeLoadStartapp = 6;

    int appOpenAds = 1;
    int appOpenAds_ios = 0;
    int time_load_startapp = kDefaultTimeLoadStartapp;
    int capping_ads = 15;
    int ads_interval_ios = 15;
    int ads_start_game_ios = 0;
    int ads_start_game = 0;
    bool isDataFetched = false;
    // Runs after every fetch, whatever its outcome.
    std::function<void()> OnFetchDone;

    void VisitFields(engine::FieldVisitor& v) override;
    void VisitOperations(engine::OperationVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

    void InitializeBeacon();
    void FetchDataAsync();
    void FetchComplete(const services::remoteconfig::FetchTask& task);
    void RefrectProperties();
    void LoadData();
    void SaveData();
};
