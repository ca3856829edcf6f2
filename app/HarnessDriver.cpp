/*
 * Feeds due script commands, then the built-in player's moves, into the world at each input phase.
 * Input compares each command's time with the world's clock and hands the due ones to Fire. Fire
 * applies pause, resume and quit to the world itself and sends the rest through the script target.
 * A command that cannot be delivered is logged and the run goes on.
 */
#include "app/HarnessDriver.h"

#include <cstdio>

#include "engine/core/Log.h"

namespace {

// Simulated time is a sum of 1/60 s steps; a command at 1.0 s must fire on frame 60.
constexpr double kTimeTolerance = 1e-6;

std::string Describe(const ScriptCommand& c) {
    std::string text = "Script line " + std::to_string(c.line) + ": " + ScriptCommandName(c.kind);
    if (c.kind == ScriptCommand::Kind::Click) text += " " + c.name;
    if (c.kind == ScriptCommand::Kind::Drag) {
        char items[32];
        std::snprintf(items, sizeof items, " %g", static_cast<double>(c.items));
        text += items;
    }
    return text;
}

}  // namespace

void HarnessDriver::Input() {
    engine::World& world = engine::World::Get();
    // fired_ runs parallel to commands_. The first call creates the flags, and later calls leave
    // them as they are.
    fired_.resize(commands_.size(), false);
    const double now = world.realTime();
    // Every due command, in file order.
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        // The flag keeps a command from firing twice. With the tolerance, a clock at 0.9999999
        // already fires a command set for 1.0.
        if (fired_[i] || commands_[i].seconds > now + kTimeTolerance) continue;
        fired_[i] = true;
        Fire(commands_[i]);
    }
    if (autoplayer_) autoplayer_->Play(world);
}

void HarnessDriver::Fire(const ScriptCommand& c) {
    engine::World& world = engine::World::Get();
    const std::string what = Describe(c);
    engine::Log::Info(what);
    using Kind = ScriptCommand::Kind;
    // These three need no input target, so they work even when none was set.
    switch (c.kind) {
        case Kind::Pause:
            world.SetApplicationPaused(true);
            return;
        case Kind::Resume:
            world.SetApplicationPaused(false);
            return;
        case Kind::Quit:
            world.Quit();
            return;
        default:
            break;
    }
    ScriptTarget* target = target_.get();
    if (target == nullptr) {
        engine::Log::Error(what + ": no input module to deliver it to");
        return;
    }
    std::string error;
    switch (c.kind) {
        case Kind::Tap:
            error = target->Tap();
            break;
        case Kind::Click:
            error = target->Click(c.name);
            break;
        case Kind::Drag:
            error = target->Drag(c.items);
            break;
        case Kind::Back:
            error = target->Back();
            break;
        case Kind::Shake:
            error = target->Shake();
            break;
        default:
            break;
    }
    if (!error.empty()) engine::Log::Error(what + ": " + error);
}
