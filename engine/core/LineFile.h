// A text file written a line at a time, flushed per line so that a crash keeps everything
// written before it: the file behind the --log and --events options.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/UniqueFile.h"

namespace engine {

class LineFile {
  public:
    // Starts PATH afresh; on failure the file already open (if any) stays in use.
    bool Open(const std::string& path);
    // Closes the file; false with ERROR set when a write since Open failed (a full disk) or the
    // close did. True when no file was open.
    bool Close(std::string& error);
    bool IsOpen() const { return file_ != nullptr; }
    // Writes TEXT and a newline; nothing when no file is open.
    void WriteLine(std::string_view text);

  private:
    UniqueFile file_;
    std::string path_;
    int writeErrno_ = 0;  // the first failed write's errno, 0 when every write succeeded
};

}  // namespace engine
