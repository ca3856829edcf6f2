// Makes sure the analytics SDK's dependencies are available, checking once a `callRate` for at
// most `maxTime` checks, and once they are, starts remote configuration.
#pragma once

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "services/analytics/AnalyticsSdk.h"

class BeaconManager : public engine::Behaviour {
    ENGINE_TYPE("BeaconManager")

  public:
    static engine::Handle<BeaconManager> instance;
    // Starts remote configuration once the dependencies are available; false when there is
    // none to start. The remote configuration control sets it while it lives.
    static std::function<bool()> startRemoteConfig;

    services::analytics::DependencyStatus dependencyStatus =
        services::analytics::DependencyStatus::UnavailableOther;
    bool isInitialized = false;
    float callRate = 1.0f;
    float maxTime = 60.0f;
    float time = 0.0f;

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    engine::Routine CheckDependencies();
    void OnDependencyCheck(services::analytics::DependencyStatus status);
};
