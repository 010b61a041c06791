/*
 * Acquire opens the lock file and tries to lock it without waiting; the open descriptor is the
 * lock's only holder, and closing it lets go.
 */
#include "engine/prefs/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

DataFolderLock::~DataFolderLock() {
    if (fd >= 0)
        ::close(fd);
}

bool DataFolderLock::Acquire(const std::string& dataDir, std::string& why) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        why = dataDir + ": cannot create the data folder (" + ec.message() + ")";
        return false;
    }
    const std::string file = (std::filesystem::path(dataDir) / ".lock").string();
    const int opened = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (opened < 0) {
        why = file + ": cannot be opened (" + std::strerror(errno) + ")";
        return false;
    }
    if (::flock(opened, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close may overwrite errno.
        const int err = errno;
        ::close(opened);
        why = err == EWOULDBLOCK ? dataDir + ": in use by another Boomblade (one game per data folder)"
                                 : file + ": cannot be locked (" + std::strerror(err) + ")";
        return false;
    }
    // The earlier descriptor is closed only once the new lock is held, so a failed Acquire leaves
    // the old lock in place.
    if (fd >= 0)
        ::close(fd);
    fd = opened;
    return true;
}
