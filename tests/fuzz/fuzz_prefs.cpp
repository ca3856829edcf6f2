// The preference store: any file content opens (good keys kept, the rest set aside), and a
// value written afterwards reads back after reopening.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "tests/fuzz/FuzzTarget.h"

// Writes the input as a preference file, opens the store on it, stores a new value and reopens the
// file to see whether that value returns. A mismatch throws out of the target, which ends the run
// as a failure.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path dir = [] {
        engine::Log::SetConsole(false);
        // The process id keeps fuzzers running side by side out of each other's folder.
        auto d = std::filesystem::temp_directory_path() /
                 ("soary-fuzz-prefs-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    std::error_code ec;
    // Clears whatever the input before left here, so each one starts from its own bytes alone.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        std::filesystem::remove(entry.path(), ec);
    const std::string path = (dir / "prefs.json").string();
    {
        // The enclosing block closes the stream, so the bytes are written out before Open reads
        // them.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::Prefs::Open(path);
    const int before = engine::Prefs::GetInt("PREF_SOARY_BIRD_HS", 0);
    // One more than what was read, so an old value cannot pass for the stored one: a missing key
    // reads 0 and 1 is stored.
    engine::Prefs::SetInt("PREF_SOARY_BIRD_HS", before + 1);
    engine::Prefs::Open(path);
    if (engine::Prefs::GetInt("PREF_SOARY_BIRD_HS", 0) != before + 1)
        throw std::logic_error("a stored value did not read back");
    engine::Prefs::OpenInMemory();
    return 0;
}
