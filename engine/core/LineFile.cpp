/*
 * Writes lines to one stdio file and remembers the first errno that went wrong. WriteLine reports
 * nothing itself, so a caller learns of lost lines from Close.
 */
#include "engine/core/LineFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace engine {

bool LineFile::Open(const std::string& path) {
    UniqueFile file = OpenUniqueFile(path, "w");
    if (!file) return false;
    file_ = std::move(file);
    path_ = path;
    writeErrno_ = 0;
    return true;
}

bool LineFile::Close(std::string& error) {
    if (!file_) return true;
    const bool closed = CloseUniqueFile(std::move(file_));
    // An earlier write's error wins over the close's. EIO replaces an errno of 0, because 0 here
    // means no failure.
    if (writeErrno_ == 0 && !closed) writeErrno_ = errno != 0 ? errno : EIO;
    if (writeErrno_ == 0) return true;
    error = "writing " + path_ + " failed: " + std::strerror(writeErrno_);
    return false;
}

void LineFile::WriteLine(std::string_view text) {
    if (!file_) return;
    errno = 0;
    const bool ok = std::fwrite(text.data(), 1, text.size(), file_.get()) == text.size() &&
                    std::fputc('\n', file_.get()) != EOF && std::fflush(file_.get()) == 0;
    if (!ok && writeErrno_ == 0) writeErrno_ = errno != 0 ? errno : EIO;
}

}  // namespace engine
