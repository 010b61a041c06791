/*
 * Write queues a copy of the text and returns; a background thread running Run takes jobs in order
 * and stores each through WriteFile. WriteFile fills and syncs a temporary file, then renames it
 * over the real one, so a reader finds the old or the new contents. The mutex guards the queue,
 * the spare jobs, the errors and the busy flag, and is released during disk work. Finished jobs
 * return to the spare list, so their string buffers serve later saves.
 */
#include "engine/prefs/DurableFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// A write may take only part of the data: if 4 of 10 bytes go out, the next call starts at byte 4
// with 6 left. An interrupted call is repeated.
bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Syncing the file does not cover its name, so the folder is synced too, to make the rename last
// through a power cut. Failure here is not reported.
void SyncDirectory(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

// Run checks for stopping only through its wait and leaves once the queue is empty, so the join
// lasts until the queued saves are written.
DurableFileWriter::~DurableFileWriter() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    changed.notify_all();
    if (thread.joinable())
        thread.join();
}

// The caller must hold the mutex. The returned reference points into the queue and lasts only
// until the queue next changes.
DurableFileWriter::Job& DurableFileWriter::QueueJob(std::string_view dir, std::string_view path) {
    if (spare.empty()) {
        queue.emplace_back();
    } else {
        queue.push_back(std::move(spare.back()));
        spare.pop_back();
    }
    Job& job = queue.back();
    if (job.dir != dir)
        job.dir.assign(dir);
    // A written job of the same file keeps its names: nothing to build.
    if (job.path != path || job.temporary.empty()) {
        job.path.assign(path);
        job.temporary = TemporaryOf(job.path);
    }
    return job;
}

void DurableFileWriter::StartThread() {
    if (!thread.joinable())
        thread = std::thread([this] { Run(); });
}

// Builds the names and reserves the text buffers ahead of time, so that a later Write of the same
// file, with a text of up to textBytes, can reuse them.
void DurableFileWriter::Prepare(std::string_view dir, std::string_view path, size_t textBytes) {
    std::lock_guard lock(mutex);
    // Two jobs: a save made while the one before is still being written takes the second.
    constexpr size_t kPreparedJobs = 2;
    queue.reserve(2 * kPreparedJobs);
    spare.reserve(2 * kPreparedJobs);
    while (spare.size() < kPreparedJobs) {
        Job job;
        job.dir.assign(dir);
        job.path.assign(path);
        job.temporary = TemporaryOf(job.path);
        job.text.reserve(textBytes);
        spare.push_back(std::move(job));
    }
    StartThread();
}

void DurableFileWriter::Write(std::string_view dir, std::string_view path, std::string_view text) {
    {
        std::lock_guard lock(mutex);
        // A waiting save of the same file at the back is overwritten, so only the newest text is
        // written. Looking only at the back keeps the order: A, B, A stays three jobs.
        if (queue.empty() || queue.back().path != path)
            QueueJob(dir, path);
        queue.back().text.assign(text);
        StartThread();
    }
    changed.notify_all();
}

bool DurableFileWriter::Wait(std::vector<std::string>& out) {
    std::unique_lock lock(mutex);
    // An empty queue is not enough, since the job being written has already left it; busy covers
    // that time.
    changed.wait(lock, [&] { return queue.empty() && !busy; });
    const bool ok = errors.empty();
    out.insert(out.end(), errors.begin(), errors.end());
    errors.clear();
    return ok;
}

bool DurableFileWriter::Idle() {
    std::lock_guard lock(mutex);
    return queue.empty() && !busy;
}

std::vector<std::string> DurableFileWriter::TakeErrors() {
    std::lock_guard lock(mutex);
    std::vector<std::string> taken;
    taken.swap(errors);
    return taken;
}

void DurableFileWriter::Run() {
    std::unique_lock lock(mutex);
    while (true) {
        changed.wait(lock, [&] { return stopping || !queue.empty(); });
        if (queue.empty())
            return;  // stopping, and everything queued is written
        // Rotated rather than erased: swaps keep every job's buffers for reuse.
        std::rotate(queue.begin(), queue.begin() + 1, queue.end());
        // Moved into a local, so Write may change the queue while this job is on disk without the
        // lock.
        Job job = std::move(queue.back());
        queue.pop_back();
        busy = true;
        lock.unlock();
        std::string error;
        const bool ok = WriteFile(job.dir, job.path, job.temporary, job.text, error);
        lock.lock();
        busy = false;
        if (!ok)
            errors.push_back(std::move(error));
        spare.push_back(std::move(job));
        changed.notify_all();
    }
}

// The temporary sits beside the target, because rename replaces a file in one step only within a
// file system. The process id keeps two processes apart: save.dat becomes save.dat.tmp-4242 in
// process 4242.
std::string DurableFileWriter::TemporaryOf(const std::string& path) {
    return path + ".tmp-" + std::to_string(::getpid());
}

bool DurableFileWriter::WriteNow(const std::string& dir, const std::string& path, const std::string& text,
                                 std::string& error) {
    return WriteFile(dir, path, TemporaryOf(path), text, error);
}

bool DurableFileWriter::WriteFile(const std::string& dir, const std::string& path, const std::string& tmp,
                                  const std::string& text, std::string& error) {
    // The folder usually exists: looked at without building a path object.
    struct stat folder {};
    if (::stat(dir.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec) {
            error = dir + ": cannot create the data directory (" + ec.message() + ")";
            return false;
        }
    }
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = tmp + ": cannot be written (" + std::strerror(errno) + ")";
        return false;
    }
    // The sync must come before the rename; otherwise a crash could leave the new name on a file
    // whose data never reached the disk.
    const bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    // Kept before close can change errno; the message below uses it when writing or syncing
    // failed, and the fresh errno when the rename did.
    const int err = errno;
    ::close(fd);
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        error = path + ": saving failed (" + std::strerror(ok ? errno : err) + "); the stored file is unchanged";
        ::unlink(tmp.c_str());
        return false;
    }
    SyncDirectory(dir);
    return true;
}
