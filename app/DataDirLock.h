// One game at a time per data directory: a second copy opened on the same preference store
// would keep its own copy of it and overwrite the first one's best scores.
#pragma once

#include <string>

class DataDirLock {
  public:
    DataDirLock() = default;
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    // Takes the lock beside the store at PREFSPATH (PREFSPATH.lock). False with ERROR set when
    // another running game holds it or the lock file cannot be made. The kernel lets go of the
    // lock when the process ends, however it ends.
    bool Acquire(const std::string& prefsPath, std::string& error);

  private:
    int fd_ = -1;
};
