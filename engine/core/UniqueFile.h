// A C stdio file that closes itself: for the few places that write through <cstdio>.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace engine {

struct FileCloser {
    void operator()(std::FILE* file) const noexcept;
};

using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// std::fopen(path, mode); empty when the file cannot be opened (errno says why).
UniqueFile OpenUniqueFile(const std::string& path, const char* mode);

// Closes FILE now and says whether everything buffered reached it (std::fclose == 0).
bool CloseUniqueFile(UniqueFile file);

}  // namespace engine
