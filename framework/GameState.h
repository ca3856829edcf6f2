// The state of one play, shared by every game controller.
#pragma once

#include <cstdint>
#include <string_view>

enum class GameState : std::int32_t {
    IDLE = 0,
    PLAYING = 1,
    SUCCESS = 2,
    FAIL = 3,
    DONE = 4,
};

// The enum's own name, as state dumps and logs print it.
constexpr std::string_view GameStateName(GameState state) {
    switch (state) {
        case GameState::IDLE:
            return "IDLE";
        case GameState::PLAYING:
            return "PLAYING";
        case GameState::SUCCESS:
            return "SUCCESS";
        case GameState::FAIL:
            return "FAIL";
        case GameState::DONE:
            return "DONE";
    }
    return "UNKNOWN";
}
