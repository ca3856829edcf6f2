// A small headless world over a temporary assets directory, for the framework and game tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/World.h"

namespace testing_support {

// A test writes its scenes and templates first, then calls StartWorld, then steps with Frames.
// Nothing runs between those calls, so a test decides exactly how many frames have passed before
// it looks.
class WorldFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart, and the counter keeps the
        // runs within one process apart.
        dir_ = std::filesystem::temp_directory_path() /
               ("soary_fw_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
        std::filesystem::create_directories(dir_ / "scenes");
        std::filesystem::create_directories(dir_ / "templates");
        engine::Prefs::OpenInMemory();
        engine::Log::SetConsole(false);
        // The sink holds a pointer to this fixture, so TearDown must take it out before the
        // fixture is gone.
        logSink_ = engine::Log::AddSink(
            [this](double, engine::LogLevel, std::string_view text) { log_.emplace_back(text); });
    }
    void TearDown() override {
        // The world goes first, while its folder and the log sink are still there, so whatever it
        // logs on the way out is still collected.
        world_.reset();
        engine::Log::RemoveSink(logSink_);
        // With an error code the removal reports a failure instead of throwing, so a leftover
        // folder does not fail a test.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Writes assets/scenes/NAME.json; call before StartWorld so the build list holds it.
    void WriteScene(const std::string& name, const engine::Json& entities) {
        // The order of the calls is the order of the build list, and the first name is the scene
        // that StartWorld opens.
        sceneNames_.push_back(name);
        std::ofstream(dir_ / "scenes" / (name + ".json"))
            << engine::Json{{"entities", entities}}.dump(2);
    }
    void WriteTemplate(const std::string& name, const engine::Json& entity) {
        std::ofstream(dir_ / "templates" / (name + ".json"))
            << engine::Json{{"entity", entity}}.dump(2);
    }

    // Starts the world; the first written scene opens first.
    engine::World& StartWorld() {
        std::ofstream(dir_ / "scenes" / "build.json")
            << engine::Json{{"scenes", sceneNames_}}.dump();
        engine::WorldConfig config;
        config.headless = true;
        config.assetsDir = dir_.string();
        world_ = std::make_unique<engine::World>(config);
        if (!sceneNames_.empty()) world_->LoadSceneAdditive(sceneNames_.front());
        return *world_;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world_->Frame();
    }

    // A fresh assets folder and no world, for the next case of a table.
    void NewRun() {
        // Collected log lines are kept, so Logged also finds those of earlier runs.
        TearDown();
        sceneNames_.clear();
        SetUp();
    }

    bool Logged(const std::string& text) const {
        for (auto& line : log_) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    // Gives null when no entity has that name. The world keeps ownership of what is returned, so
    // the pointer must not be used after TearDown or NewRun.
    template <class T>
    T* Find(const std::string& entityName) const {
        engine::Entity* e = world_->FindEntity(entityName);
        return e != nullptr ? e->GetBehaviour<T>() : nullptr;
    }

    // Valid only after StartWorld, as there is no world to refer to before it.
    engine::World& world() { return *world_; }

    std::filesystem::path dir_;
    std::unique_ptr<engine::World> world_;
    std::vector<std::string> sceneNames_;
    std::vector<std::string> log_;
    int logSink_ = 0;
    static inline int counter_ = 0;
};

}  // namespace testing_support
