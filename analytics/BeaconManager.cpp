/*
 * Polls the analytics SDK until its dependencies are available, then starts remote configuration.
 * Start launches the CheckDependencies routine, each pass of which requests an asynchronous check;
 * OnDependencyCheck receives the answer and sets isInitialized, which ends the loop. Awake keeps
 * one instance alive across scenes.
 */
#include "analytics/BeaconManager.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "services/Services.h"

ENGINE_REGISTER(BeaconManager);

using services::analytics::DependencyStatus;

engine::Handle<BeaconManager> BeaconManager::instance;
std::function<bool()> BeaconManager::startRemoteConfig;

void BeaconManager::VisitFields(engine::FieldVisitor& v) {
    v.Field("isInitialized", isInitialized);
    v.Field("callRate", callRate);
    v.Field("maxTime", maxTime);
}

void BeaconManager::Awake() {
    if (instance && instance.get() != this) {
        engine::World::Get().Destroy(&entity());
        return;
    }
    instance = this;
    engine::World::Get().DontDestroyOnLoad(entity());
}

void BeaconManager::OnDestroy() {
    if (instance.get() == this) instance.Reset();
}

void BeaconManager::Start() {
    StartRoutine(CheckDependencies());
}

engine::Routine BeaconManager::CheckDependencies() {
    // `time` counts checks, not seconds: it grows by one per pass whatever callRate is. With
    // maxTime 60 and callRate 0.5 there are at most 60 checks, over about 30 seconds, the first
    // without a wait.
    while (!isInitialized && time < maxTime) {
        time += 1.0f;
        engine::Handle<BeaconManager> self(this);
        // A check still running when the routine ends completes all the same.
        services::Analytics().CheckAndFixDependenciesAsync([self](DependencyStatus status) {
            if (self) self->OnDependencyCheck(status);
        });
        co_await engine::WaitForSeconds{callRate};
    }
}

void BeaconManager::OnDependencyCheck(DependencyStatus status) {
    dependencyStatus = status;
    if (status != DependencyStatus::Available) {
        engine::Log::Info(std::string("OrbitBeacon Could not resolve all Beacon dependencies: ") +
                          services::analytics::DependencyStatusName(status));
        return;
    }
    engine::Log::Info("OrbitBeacon is ready!");
    isInitialized = true;
    services::Analytics().DefaultInstance();
    // The empty test comes first because calling an empty std::function throws. A false result is
    // only logged: isInitialized is already set, so the polling does not try again.
    if (!startRemoteConfig || !startRemoteConfig()) {
        engine::Log::Error("OrbitBeacon: no remote configuration to start");
    }
}
