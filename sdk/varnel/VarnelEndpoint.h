#pragma once
// Where the SDK sends its reports: a URL from BOOMBLADE_ANALYTICS_URL or the stored preference
// "AnalyticsUrl" (the environment wins). Only http and https are accepted; an http URL to another
// host than this machine is accepted with a warning, since the reports then travel unencrypted.
// Display() is the URL without user, password, query or fragment: the form that may be logged.
#include <optional>
#include <string>

class VarnelEndpoint {
public:
    static constexpr const char* kEnvironmentVariable = "BOOMBLADE_ANALYTICS_URL";
    static constexpr const char* kPreferenceKey = "AnalyticsUrl";

    // The endpoint, or nothing (with the reason in `error`) when the text is not an http(s) URL.
    static std::optional<VarnelEndpoint> Parse(const std::string& url, std::string& error);

    const std::string& Url() const { return url; }
    const std::string& Display() const { return display; }
    // Plain http to a host other than loopback.
    bool IsUnencryptedRemote() const { return unencryptedRemote; }

private:
    std::string url;
    std::string display;
    bool unencryptedRemote = false;
};
