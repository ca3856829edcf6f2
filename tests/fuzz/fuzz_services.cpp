// The --services file: any text either loads or is refused naming the file.
#include <stdexcept>

#include "services/Settings.h"
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    services::ResetSettings();
    std::string error;
    if (!services::LoadSettingsText(fuzz::Text(data, size), "services.json", error) &&
        error.rfind("services.json: ", 0) != 0) {
        throw std::logic_error("error without the file name");
    }
    return 0;
}
