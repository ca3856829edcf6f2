/*
 * Holds an exclusive flock on a side file for as long as the object keeps its descriptor open.
 */
#include "app/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

DataDirLock::~DataDirLock() {
    // Closing the descriptor releases the lock. The file stays on disk, so its presence alone does
    // not mean that a game is running.
    if (fd_ >= 0) ::close(fd_);
}

bool DataDirLock::Acquire(const std::string& prefsPath, std::string& error) {
    const std::string path = prefsPath + ".lock";
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): open(2) takes the mode as a vararg
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create the lock " + path + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // close() may change errno, so the reason is saved first.
        const int why = errno;
        ::close(fd);
        error = why == EWOULDBLOCK
                    ? "another soary is running on this data folder (" + path +
                          " is held); close it first, so neither overwrites the other's scores"
                    : "cannot lock " + path + ": " + std::strerror(why);
        return false;
    }
    fd_ = fd;
    return true;
}
