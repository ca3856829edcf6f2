// Animator controllers: any text either builds a controller or is refused naming the file.
#include <stdexcept>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Assets.h"
#include "engine/core/JsonReader.h"
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool rooted = [] {
        engine::Assets::SetRoot(std::string(SOARY_SOURCE_DIR) + "/assets");  // sprites resolve
        return true;
    }();
    (void)rooted;
    nlohmann::ordered_json json;
    engine::JsonProblem problem;
    if (!engine::ParseJson(fuzz::Text(data, size), json, problem)) return 0;
    std::string error;
    auto controller = engine::AnimatorController::FromJson("fuzz", json, "fuzz.json", error);
    if (!controller && error.rfind("fuzz.json: ", 0) != 0)
        throw std::logic_error("error without the file name: " + error);
    return 0;
}
