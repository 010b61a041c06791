/*
 * Checks an endpoint text with libcurl's URL parser and splits it into the full URL for sending, a
 * shorter form for display and a flag for plain http to another machine. Parse gives either a
 * complete endpoint or nothing plus a reason.
 */
#include "sdk/varnel/VarnelEndpoint.h"

#include <memory>

#include "sdk/varnel/CurlLibrary.h"

namespace {

// Both deleters use Loaded, which is valid here because Parse creates no handle until Get has
// succeeded.
struct UrlDeleter {
    void operator()(CURLU* u) const { CurlLibrary::Loaded().url_cleanup(u); }
};
struct PartDeleter {
    void operator()(char* p) const { CurlLibrary::Loaded().free(p); }
};

// A part that is absent or cannot be read comes back as an empty string; Parse relies on this for
// the host and port.
std::string Part(CURLU* u, CURLUPart what) {
    char* raw = nullptr;
    if (CurlLibrary::Loaded().url_get(u, what, &raw, 0) != CURLUE_OK || !raw)
        return "";
    const std::unique_ptr<char, PartDeleter> owned(raw);
    return raw;
}

bool IsLoopback(const std::string& host) {
    return host == "localhost" || host == "[::1]" || host == "::1" || host.rfind("127.", 0) == 0;
}

}  // namespace

std::optional<VarnelEndpoint> VarnelEndpoint::Parse(const std::string& text, std::string& error) {
    std::string why;
    const CurlLibrary* curl = CurlLibrary::Get(why);
    if (!curl) {
        error = "cannot be checked: " + why;
        return std::nullopt;
    }
    const std::unique_ptr<CURLU, UrlDeleter> u(curl->url());
    if (!u || curl->url_set(u.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
        error = "not a URL";
        return std::nullopt;
    }
    const std::string scheme = Part(u.get(), CURLUPART_SCHEME);
    if (scheme != "http" && scheme != "https") {
        error = "only http:// and https:// are accepted, not " + scheme + "://";
        return std::nullopt;
    }
    const std::string host = Part(u.get(), CURLUPART_HOST);
    if (host.empty()) {
        error = "no host";
        return std::nullopt;
    }
    VarnelEndpoint e;
    e.url = Part(u.get(), CURLUPART_URL);
    const std::string port = Part(u.get(), CURLUPART_PORT);
    // Made of scheme, host, port and path only, so a user name, password or query in the URL is
    // not shown.
    e.display = scheme + "://" + host + (port.empty() ? "" : ":" + port) + Part(u.get(), CURLUPART_PATH);
    e.unencryptedRemote = scheme == "http" && !IsLoopback(host);
    return e;
}
