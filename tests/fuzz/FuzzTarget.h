// Every fuzz target defines LLVMFuzzerTestOneInput. Built with the `fuzz` preset it is linked
// with libFuzzer; otherwise with ReplayMain.cpp, which runs each file of the corpus folders
// given on its command line once (the regression run of CI).
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

inline std::string Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Parses the input as JSON; false when it is not. The first call points the assets at the
// shipped ones (so sprite and clip names resolve) and quiets the console.
inline bool ShippedJson(const std::uint8_t* data, std::size_t size, nlohmann::ordered_json& json) {
    static const bool rooted = [] {
        engine::Log::SetConsole(false);
        engine::Assets::SetRoot(std::string(SOARY_SOURCE_DIR) + "/assets");
        return true;
    }();
    (void)rooted;
    engine::JsonProblem problem;
    return engine::ParseJson(Text(data, size), json, problem);
}

}  // namespace fuzz
