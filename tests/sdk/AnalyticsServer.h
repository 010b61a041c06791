#pragma once
// A real HTTP server on 127.0.0.1 (cpp-httplib) that takes analytics batches the way a collector
// that keeps batch ids would: every request is recorded, a batch id already taken is answered 200
// and not counted again. Answers can be scripted: a status, or a hang longer than the client waits
// (the batch is taken, the answer is lost).
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

class AnalyticsServer {
public:
    struct Answer {
        int status = 200;
        bool hang = false;  // take the batch, then answer only after the client gave up
    };

    AnalyticsServer() {
        server.Post("/collect", [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~AnalyticsServer() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        server.stop();
        thread.join();
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/collect"; }

    void Script(std::vector<Answer> answers) {
        std::lock_guard lock(mutex);
        script.assign(answers.begin(), answers.end());
    }
    // Waits until `n` distinct reports were counted (or the time is up); the count.
    size_t WaitForReports(size_t n, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, limit, [&] { return counted.size() >= n; });
        return counted.size();
    }
    // Every request as it came, and the names of the reports counted, in order of arrival.
    std::vector<nlohmann::json> Requests() {
        std::lock_guard lock(mutex);
        return requests;
    }
    std::vector<uint64_t> Counted() {
        std::lock_guard lock(mutex);
        return counted;
    }
    std::vector<std::string> IdempotencyKeys() {
        std::lock_guard lock(mutex);
        return keys;
    }

private:
    void Handle(const httplib::Request& req, httplib::Response& res) {
        std::unique_lock lock(mutex);
        const Answer answer = script.empty() ? Answer{} : script.front();
        if (!script.empty())
            script.pop_front();
        nlohmann::json body = nlohmann::json::parse(req.body, nullptr, false);
        requests.push_back(body);
        keys.push_back(req.get_header_value("Idempotency-Key"));
        if (answer.status / 100 == 2 && body.is_object() && body.contains("batch")) {
            if (takenIds.insert(body["batch"].get<std::string>()).second) {
                for (const auto& r : body["reports"])
                    counted.push_back(r["seq"].get<uint64_t>());
            }
        }
        changed.notify_all();
        if (answer.hang)
            changed.wait_for(lock, std::chrono::seconds(3), [&] { return stopping; });
        res.status = answer.status;
        res.set_content("{}", "application/json");
    }

    httplib::Server server;
    int port = 0;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable changed;
    bool stopping = false;
    std::deque<Answer> script;
    std::vector<nlohmann::json> requests;
    std::vector<std::string> keys;
    std::set<std::string> takenIds;
    std::vector<uint64_t> counted;
};
