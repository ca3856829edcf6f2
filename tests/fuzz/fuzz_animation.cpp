// Animator controllers: any text either builds a controller or is refused naming the file.
#include <stdexcept>

#include "engine/anim/AnimatorController.h"
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nlohmann::ordered_json json;
    if (!fuzz::ShippedJson(data, size, json)) return 0;
    std::string error;
    auto controller = engine::AnimatorController::FromJson("fuzz", json, "fuzz.json", error);
    if (!controller && error.rfind("fuzz.json: ", 0) != 0)
        throw std::logic_error("error without the file name: " + error);
    return 0;
}
