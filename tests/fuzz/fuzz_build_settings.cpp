// The build-settings file: any text either loads or is refused naming the file and key, and
// never shows a value.
#include <stdexcept>

#include "services/BuildSettings.h"
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    if (!services::LoadBuildSettingsText(fuzz::Text(data, size), "build_settings.json", error) &&
        error.rfind("build_settings.json: ", 0) != 0) {
        throw std::logic_error("error without the file name");
    }
    return 0;
}
