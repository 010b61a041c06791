#pragma once
// One running game per data folder: an exclusive lock (flock) on <data dir>/.lock, held while the
// object lives and dropped by the kernel when the process ends, however it ends. Two instances on
// one folder would each save their own progress over the other's.
#include <string>

class DataFolderLock {
public:
    DataFolderLock() = default;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    ~DataFolderLock();

    // Creates the folder when needed and takes the lock; false with why ("<dir>: in use by another
    // Boomblade", or the reason the folder cannot be used).
    bool Acquire(const std::string& dataDir, std::string& why);

private:
    int fd = -1;
};
