#pragma once
// A real HTTP server on 127.0.0.1 (cpp-httplib) that takes analytics batches the way a collector
// that keeps batch ids would: every request is recorded, a batch id already taken is answered 200
// and not counted again. Answers can be scripted: a status, or a hang longer than the client waits
// (the batch is taken, the answer is lost). With Tls::SelfSigned it speaks HTTPS with a freshly made
// certificate for 127.0.0.1 that no authority signed.
#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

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
        int retryAfter = 0;  // seconds, sent as Retry-After when above 0
    };

    enum class Tls { None, SelfSigned };

    explicit AnalyticsServer(Tls tls = Tls::None) : https(tls == Tls::SelfSigned), server(MakeServer(tls)) {
        server->Post("/collect", [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
        port = server->bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server->listen_after_bind(); });
        while (!server->is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~AnalyticsServer() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        server->stop();
        thread.join();
    }

    std::string Url() const {
        return std::string(https ? "https" : "http") + "://127.0.0.1:" + std::to_string(port) + "/collect";
    }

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
    std::vector<std::chrono::steady_clock::time_point> Arrivals() {
        std::lock_guard lock(mutex);
        return arrivals;
    }

private:
    static std::unique_ptr<httplib::Server> MakeServer(Tls tls) {
        if (tls == Tls::None)
            return std::make_unique<httplib::Server>();
        EVP_PKEY* key = EVP_EC_gen("P-256");
        X509* cert = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                                   -1, -1, 0);
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1");
        X509_add_ext(cert, san, -1);
        X509_EXTENSION_free(san);
        X509_sign(cert, key, EVP_sha256());
        auto made = std::make_unique<httplib::SSLServer>(cert, key);
        X509_free(cert);
        EVP_PKEY_free(key);
        return made;
    }

    void Handle(const httplib::Request& req, httplib::Response& res) {
        std::unique_lock lock(mutex);
        const Answer answer = script.empty() ? Answer{} : script.front();
        if (!script.empty())
            script.pop_front();
        nlohmann::json body = nlohmann::json::parse(req.body, nullptr, false);
        requests.push_back(body);
        arrivals.push_back(std::chrono::steady_clock::now());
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
        if (answer.retryAfter > 0)
            res.set_header("Retry-After", std::to_string(answer.retryAfter));
        res.set_content("{}", "application/json");
    }

    bool https = false;
    std::unique_ptr<httplib::Server> server;
    int port = 0;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable changed;
    bool stopping = false;
    std::deque<Answer> script;
    std::vector<nlohmann::json> requests;
    std::vector<std::string> keys;
    std::vector<std::chrono::steady_clock::time_point> arrivals;
    std::set<std::string> takenIds;
    std::vector<uint64_t> counted;
};
