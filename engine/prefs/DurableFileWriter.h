#pragma once
// Whole-file writes that are atomic and durable (a temporary file beside the target, flushed to
// disk, renamed over it, the folder flushed), done on a thread of their own so that a save never
// stalls a frame: fsync can take milliseconds. Writes happen in the order they were queued; a queued
// write not yet started is replaced by a newer one for the same file (the newer holds everything
// the older did). A crash at any moment leaves each file as it was before a write or after it.
// Errors are kept for the owner's thread to report (TakeErrors, Wait); the destructor waits for
// everything queued.
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class DurableFileWriter {
public:
    DurableFileWriter() = default;
    ~DurableFileWriter();
    DurableFileWriter(const DurableFileWriter&) = delete;
    DurableFileWriter& operator=(const DurableFileWriter&) = delete;

    // Queues text as the new content of path (its folder dir is created if missing). The texts are
    // copied into the buffers of jobs written before, so a steady stream of saves allocates nothing.
    void Write(std::string_view dir, std::string_view path, std::string_view text);
    // Makes ready ahead of the first save what a save of path needs (the thread, a job with the
    // file names built and room for textBytes of text), so that the first save of play allocates
    // nothing on either thread.
    void Prepare(std::string_view dir, std::string_view path, size_t textBytes);
    // Waits until every queued write is done; false if any write failed since the errors were last
    // taken (they are appended to errors).
    bool Wait(std::vector<std::string>& errors);
    // The errors of writes finished since the last call (no waiting).
    std::vector<std::string> TakeErrors();
    // True when every queued write is done (no waiting).
    bool Idle();

    // The same write, on the caller's thread: false with error when the file was left as it was.
    static bool WriteNow(const std::string& dir, const std::string& path, const std::string& text,
                         std::string& error);

private:
    struct Job {
        std::string dir;
        std::string path;
        std::string temporary;  // the file written first, renamed over path: built with path
        std::string text;
    };
    // A job for path at the back of the queue (a written one's buffers if there is one).
    Job& QueueJob(std::string_view dir, std::string_view path);
    void StartThread();
    void Run();
    static std::string TemporaryOf(const std::string& path);
    static bool WriteFile(const std::string& dir, const std::string& path, const std::string& temporary,
                          const std::string& text, std::string& error);

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Job> queue;  // oldest first; a few at most, since writes to one file merge
    std::vector<Job> spare;  // written jobs, kept for their buffers
    bool busy = false;  // the thread is writing a job taken off the queue
    bool stopping = false;
    std::vector<std::string> errors;
    std::thread thread;
};
