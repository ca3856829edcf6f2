#include "engine/core/UniqueFile.h"

namespace engine {

// The C library hands out and takes back FILE pointers; UniqueFile is the one owner in
// between, so these three calls are the only places that see the raw resource.
void FileCloser::operator()(std::FILE* file) const noexcept {
    std::fclose(file);  // NOLINT(cppcoreguidelines-owning-memory): the owner is this deleter
}

UniqueFile OpenUniqueFile(const std::string& path, const char* mode) {
    // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): ownership goes straight to UniqueFile
    return UniqueFile(std::fopen(path.c_str(), mode));
}

bool CloseUniqueFile(UniqueFile file) {
    if (!file) return false;
    // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): released from its only owner here
    return std::fclose(file.release()) == 0;
}

}  // namespace engine
