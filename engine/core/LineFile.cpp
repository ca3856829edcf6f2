#include "engine/core/LineFile.h"

#include <cstdio>
#include <utility>

namespace engine {

bool LineFile::Open(const std::string& path) {
    UniqueFile file = OpenUniqueFile(path, "w");
    if (!file) return false;
    file_ = std::move(file);
    return true;
}

void LineFile::Close() {
    file_.reset();
}

void LineFile::WriteLine(std::string_view text) {
    if (!file_) return;
    std::fwrite(text.data(), 1, text.size(), file_.get());
    std::fputc('\n', file_.get());
    std::fflush(file_.get());
}

}  // namespace engine
