/*
 * Sends the journal's reports to an HTTP endpoint from one worker thread. Run syncs the journal,
 * takes the next batch and hands it to Post, which builds the body, drives one libcurl request
 * through Perform and turns the answer into a result. A 2xx answer acknowledges the batch; a
 * failure leaves it in flight, and Run waits before sending it again under the same id. The
 * setters only change fields under the mutex and wake the thread, and Run releases that mutex
 * around disk and network work.
 */
#include "sdk/varnel/VarnelUploader.h"

#include <mutex>
#include <random>

#include <nlohmann/json.hpp>

#include "sdk/varnel/CurlLibrary.h"

namespace {

using Clock = std::chrono::steady_clock;

// Returning the full count tells libcurl the data was taken; a smaller number would abort the
// transfer with a write error.
size_t Discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

struct EasyDeleter {
    void operator()(CURL* e) const { CurlLibrary::Loaded().easy_cleanup(e); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { CurlLibrary::Loaded().slist_free_all(l); }
};

}  // namespace

// libcurl is loaded, and the multi handle made, at the first report sent (Post, on the thread).
VarnelUploader::VarnelUploader(VarnelJournal& j, VarnelUploadOptions o) : journal(j), options(o) {
    // Started in the body, when the members are initialized, because Run reads them at once.
    thread = std::thread([this] { Run(); });
}

VarnelUploader::~VarnelUploader() {
    void* sending = nullptr;
    {
        std::lock_guard lock(mutex);
        stopping = true;
        sending = multi;
    }
    wake.notify_all();
    // The condition variable cannot reach a thread blocked in multi_poll, so that one is woken
    // through libcurl. The handle is freed only after the join, so the copied pointer is still
    // valid here.
    if (sending)
        CurlLibrary::Loaded().multi_wakeup(static_cast<CURLM*>(sending));
    thread.join();
    if (multi)
        CurlLibrary::Loaded().multi_cleanup(static_cast<CURLM*>(multi));
}

void VarnelUploader::SetEndpoint(std::string url) {
    {
        std::lock_guard lock(mutex);
        if (url == endpoint)
            return;
        endpoint = std::move(url);
        // The back-off belonged to the old address, so the new one is tried at once.
        delay = std::chrono::milliseconds(0);
        nextAttempt = Clock::now();
        woken = true;
    }
    wake.notify_all();
}

void VarnelUploader::SetEnabled(bool on) {
    {
        std::lock_guard lock(mutex);
        enabled = on;
        woken = true;
    }
    wake.notify_all();
}

void VarnelUploader::Wake() {
    {
        std::lock_guard lock(mutex);
        woken = true;
    }
    wake.notify_all();
}

// Called with the mutex held.
bool VarnelUploader::ShouldSend(Clock::time_point now) const {
    return enabled && !endpoint.empty() && now >= nextAttempt && journal.Pending() > 0;
}

void VarnelUploader::Run() {
    std::unique_lock lock(mutex);
    while (!stopping) {
        // Cleared before the sync, so that a Wake arriving during it still ends the wait below at
        // once.
        woken = false;
        lock.unlock();
        journal.Sync();
        lock.lock();
        if (stopping)
            break;
        if (!ShouldSend(Clock::now())) {
            const bool waitingToRetry = enabled && !endpoint.empty() && journal.Pending() > 0;
            const auto ready = [this] { return woken || stopping; };
            if (waitingToRetry)
                wake.wait_until(lock, nextAttempt, ready);
            else
                wake.wait(lock, ready);
            continue;
        }
        // Copied because SetEndpoint may replace the string while the mutex is released.
        const std::string url = endpoint;
        ++attempts;
        lock.unlock();
        const std::optional<VarnelJournal::Batch> batch = journal.NextBatch(options.batchSize);
        const PostResult result = batch ? Post(url, *batch) : PostResult::Delivered;
        if (batch && result == PostResult::Delivered)
            journal.Acknowledge(batch->last);
        lock.lock();
        // Stopped matches neither branch: the batch stays in flight in the journal and goes out
        // under the same id after a restart.
        if (result == PostResult::Delivered) {
            delay = std::chrono::milliseconds(0);
            failuresInARow = 0;
        } else if (result == PostResult::Failed) {
            Failed();
        }
    }
}

// Called with the mutex held. The delay doubles up to retryMax and is then shortened at random by
// up to a quarter, so that many clients do not retry in step: with retryFirst at 1 s, the third
// failure in a row gives a delay of 4 s and a wait of 3 to 4 s. A longer serverDelay wins, and
// counts for one wait only.
void VarnelUploader::Failed() {
    ++failures;
    ++failuresInARow;
    delay = delay.count() == 0 ? options.retryFirst : std::min(delay * 2, options.retryMax);
    static thread_local std::minstd_rand jitter{std::random_device{}()};
    const double keep = 0.75 + 0.25 * std::uniform_real_distribution<double>(0.0, 1.0)(jitter);
    const auto wait = std::max(std::chrono::duration_cast<Clock::duration>(delay * keep),
                               std::chrono::duration_cast<Clock::duration>(serverDelay));
    serverDelay = std::chrono::milliseconds(0);
    nextAttempt = Clock::now() + wait;
}

std::string VarnelUploader::Body(const VarnelJournal::Batch& batch) const {
    const nlohmann::json head = {{"format", "boomblade-analytics"}, {"version", 1}, {"batch", batch.id},
                                 {"install", journal.InstallId()},   {"dropped", journal.Dropped()}};
    std::string body = head.dump();
    body.pop_back();  // the closing brace: the reports go in as they were journaled
    body += ",\"reports\":[";
    for (size_t i = 0; i < batch.records.size(); ++i) {
        if (i > 0)
            body += ',';
        body += batch.records[i].line;
    }
    body += "]}";
    return body;
}

void VarnelUploader::Configure(void* handle, const std::string& url, const std::string& body,
                               const void* headers) const {
    CURL* e = static_cast<CURL*>(handle);
    const auto setopt = CurlLibrary::Loaded().easy_setopt;
    setopt(e, CURLOPT_URL, url.c_str());
    setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    // Timeouts must work without signals, since requests run outside the main thread.
    setopt(e, CURLOPT_NOSIGNAL, 1L);
    setopt(e, CURLOPT_USERAGENT, "Boomblade-Varnel/1");
    setopt(e, CURLOPT_HTTPHEADER, static_cast<const curl_slist*>(headers));
    // libcurl keeps only the pointer, to the body as to the header list, so Post holds both until
    // Perform returns.
    setopt(e, CURLOPT_POSTFIELDS, body.c_str());
    // The option is read as a variable argument, so the cast must give exactly the type libcurl
    // expects.
    setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()));
    setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(options.requestTimeout.count()));
    setopt(e, CURLOPT_WRITEFUNCTION, Discard);
}

// Runs the request on the multi handle until it ends or the uploader stops; false when stopped.
bool VarnelUploader::Perform(void* handle, int& curlResult) {
    CURL* e = static_cast<CURL*>(handle);
    CURLM* m = static_cast<CURLM*>(multi);
    const CurlLibrary& curl = CurlLibrary::Loaded();
    if (!m || curl.multi_add_handle(m, e) != CURLM_OK) {
        // Reported as a failed request, not as a stop, so that Run backs off and tries again.
        curlResult = CURLE_FAILED_INIT;
        return true;
    }
    bool finished = false;
    curlResult = CURLE_FAILED_INIT;
    while (!finished) {
        {
            std::lock_guard lock(mutex);
            if (stopping)
                break;
        }
        int running = 0;
        if (curl.multi_perform(m, &running) != CURLM_OK)
            break;
        int left = 0;
        while (CURLMsg* msg = curl.multi_info_read(m, &left)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == e) {
                curlResult = msg->data.result;
                finished = true;
            }
        }
        // Sleeps until there is socket activity, a multi_wakeup or one second has passed; then
        // stopping is checked again.
        if (!finished)
            curl.multi_poll(m, nullptr, 0, 1000, nullptr);
    }
    // Must come before Post cleans up the easy handle; it also ends a transfer that stopping cut
    // short.
    curl.multi_remove_handle(m, e);
    std::lock_guard lock(mutex);
    return !stopping;
}

VarnelUploader::PostResult VarnelUploader::Post(const std::string& url, const VarnelJournal::Batch& batch) {
    std::string why;
    const CurlLibrary* curl = CurlLibrary::Get(why);
    if (!curl)
        return PostResult::Failed;  // the reports wait in the journal, retried with the back-off
    {
        std::lock_guard lock(mutex);  // the destructor reads it to wake a request under way
        if (!multi)
            multi = curl->multi_init();
    }
    const std::unique_ptr<CURL, EasyDeleter> easy(curl->easy_init());
    if (!easy)
        return PostResult::Failed;
    const std::string body = Body(batch);
    const std::string idHeader = "Idempotency-Key: " + batch.id;
    curl_slist* raw = curl->slist_append(nullptr, "Content-Type: application/json");
    raw = curl->slist_append(raw, idHeader.c_str());
    const std::unique_ptr<curl_slist, ListDeleter> headers(raw);
    Configure(easy.get(), url, body, headers.get());
    int done = CURLE_OK;
    if (!Perform(easy.get(), done))
        return PostResult::Stopped;
    long status = 0;
    curl->easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
    if (done == CURLE_OK && status >= 200 && status < 300)
        return PostResult::Delivered;
    // A server that says when to come back (429, 503) is believed, within the longest back-off.
    curl_off_t retryAfter = 0;
    // Zero when the answer names no delay. A request for 3600 s with retryMax at 600 s is cut to
    // 600 s.
    if (done == CURLE_OK && curl->easy_getinfo(easy.get(), CURLINFO_RETRY_AFTER, &retryAfter) == CURLE_OK &&
        retryAfter > 0) {
        std::lock_guard lock(mutex);
        serverDelay = std::min<std::chrono::milliseconds>(std::chrono::seconds(retryAfter), options.retryMax);
    }
    return PostResult::Failed;
}
