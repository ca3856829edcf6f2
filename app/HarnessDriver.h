// Plays the harness script and the built-in player at the input phase of each frame. It is
// installed before the other modules so what it injects is read in the same frame.
#pragma once

#include <memory>
#include <vector>

#include "app/Script.h"
#include "app/ScriptTarget.h"
#include "engine/core/World.h"
#include "framework/Autoplayer.h"

class HarnessDriver : public engine::WorldModule {
  public:
    explicit HarnessDriver(std::vector<ScriptCommand> commands) : commands_(std::move(commands)) {}

    void SetScriptTarget(std::unique_ptr<ScriptTarget> target) { target_ = std::move(target); }
    void SetAutoplayer(std::unique_ptr<Autoplayer> player) { autoplayer_ = std::move(player); }
    void Input() override;

  private:
    void Fire(const ScriptCommand& command);

    std::vector<ScriptCommand> commands_;
    std::vector<bool> fired_;
    std::unique_ptr<ScriptTarget> target_;
    std::unique_ptr<Autoplayer> autoplayer_;
};
