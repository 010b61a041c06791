#pragma once
// The SDK's worker thread: flushes the journal to the disk and, while an endpoint is set and
// analytics are on, sends the undelivered reports in batches as JSON over HTTP(S) (libcurl).
//
// A batch answered with a 2xx status is delivered. Anything else (no connection, a timeout, another
// status) is retried with the same batch and id after a back-off that doubles from retryFirst up to
// retryMax, with up to a quarter taken off at random so that many players do not retry in step;
// a Retry-After from the server (429, 503) is waited out, within retryMax. Nothing is
// dropped for failing: only the journal's bound drops reports. HTTPS certificates and host names
// are always checked; redirects are not followed. docs/analytics.md gives the wire format.
//
// The game thread only calls the setters and Wake(); nothing here ever blocks it on the network.
// The worker never writes to the log (its sinks belong to the game thread).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "sdk/varnel/VarnelJournal.h"

struct VarnelUploadOptions {
    std::chrono::milliseconds retryFirst{2000};
    std::chrono::milliseconds retryMax{std::chrono::minutes(10)};
    std::chrono::milliseconds connectTimeout{10000};
    std::chrono::milliseconds requestTimeout{30000};
    size_t batchSize = 100;
};

class VarnelUploader {
public:
    VarnelUploader(VarnelJournal& journal, VarnelUploadOptions options);
    ~VarnelUploader();  // stops the thread, cutting a request short
    VarnelUploader(const VarnelUploader&) = delete;
    VarnelUploader& operator=(const VarnelUploader&) = delete;

    // An empty URL means: send nothing. The URL must have been checked (VarnelEndpoint).
    void SetEndpoint(std::string url);
    void SetEnabled(bool enabled);
    // A report was appended: flush it, and send it when sending is possible.
    void Wake();

    // Counters, readable from any thread without waiting (the SDK logs from the game thread).
    uint64_t Attempts() const { return attempts.load(); }
    uint64_t Failures() const { return failures.load(); }
    // Failed attempts since the last delivery.
    uint64_t FailuresInARow() const { return failuresInARow.load(); }

private:
    enum class PostResult { Delivered, Failed, Stopped };
    void Run();
    bool ShouldSend(std::chrono::steady_clock::time_point now) const;
    PostResult Post(const std::string& url, const VarnelJournal::Batch& batch);
    void Configure(void* easy, const std::string& url, const std::string& body, const void* headers) const;
    bool Perform(void* easy, int& curlResult);
    std::string Body(const VarnelJournal::Batch& batch) const;
    void Failed();

    VarnelJournal& journal;
    const VarnelUploadOptions options;

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::string endpoint;
    bool enabled = true;
    bool woken = false;
    bool stopping = false;
    std::chrono::steady_clock::time_point nextAttempt{};
    std::chrono::milliseconds delay{0};
    std::chrono::milliseconds serverDelay{0};  // a Retry-After of the last answer
    std::atomic<uint64_t> attempts{0};
    std::atomic<uint64_t> failures{0};
    std::atomic<uint64_t> failuresInARow{0};
    void* multi = nullptr;  // the CURLM of the request under way, woken to stop
    std::thread thread;
};
