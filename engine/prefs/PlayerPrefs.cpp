#include "engine/prefs/PlayerPrefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace {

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

void SyncDirectory(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

PlayerPrefs::PlayerPrefs(std::string dir)
    : dataDir(std::move(dir)), filePath((fs::path(dataDir) / "prefs.json").string()) {
    Load();
}

std::string PlayerPrefs::DefaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute())
        return (fs::path(xdg) / "boomblade").string();
    const char* home = std::getenv("HOME");
    if (home && *home)
        return (fs::path(home) / ".local" / "share" / "boomblade").string();
    return "boomblade-data";
}

PlayerPrefs* PlayerPrefs::Get() {
    Engine* e = Engine::Current();
    return e ? e->GetSystem<PlayerPrefs>() : nullptr;
}

void PlayerPrefs::Load() {
    std::error_code ec;
    if (!fs::exists(filePath, ec))
        return;
    std::ifstream in(filePath, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string problem;
    std::map<std::string, PrefValue, std::less<>> loaded;
    try {
        const nlohmann::json doc = nlohmann::json::parse(ss.str());
        if (!doc.is_object())
            throw std::runtime_error("the top level is not an object");
        for (const auto& [key, v] : doc.items()) {
            if (v.is_number_integer() && v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX) {
                loaded[key] = static_cast<int>(v.get<int64_t>());
            } else if (v.is_number_float() && std::isfinite(v.get<double>())) {
                loaded[key] = v.get<float>();
            } else if (v.is_string()) {
                loaded[key] = v.get<std::string>();
            } else {
                throw std::runtime_error("/" + key + ": expected an integer, a number or a text");
            }
        }
    } catch (const std::exception& e) {
        problem = e.what();
    }
    if (problem.empty()) {
        values = std::move(loaded);
        return;
    }
    // Keep the unreadable file for inspection; never overwrite an earlier one.
    std::string aside;
    for (int n = 1;; ++n) {
        aside = filePath + ".unreadable-" + std::to_string(n);
        if (!fs::exists(aside, ec))
            break;
    }
    fs::rename(filePath, aside, ec);
    Log::Warning(filePath + ": cannot be read (" + problem + "); kept as " + aside +
                 ", starting from defaults");
}

bool PlayerPrefs::Write() {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, v] : values) {
        std::visit([&](const auto& x) { doc[key] = x; }, v);
    }
    const std::string text = doc.dump(2) + "\n";
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        Log::Error(dataDir + ": cannot create the data directory (" + ec.message() + ")");
        return false;
    }
    const std::string tmp = filePath + ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log::Error(tmp + ": cannot be written (" + std::strerror(errno) + ")");
        return false;
    }
    const bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    const int err = errno;
    ::close(fd);
    if (!ok || ::rename(tmp.c_str(), filePath.c_str()) != 0) {
        Log::Error(filePath + ": saving failed (" + std::strerror(ok ? errno : err) +
                   "); the stored file is unchanged");
        ::unlink(tmp.c_str());
        return false;
    }
    SyncDirectory(dataDir);
    return true;
}

void PlayerPrefs::Notify(const std::string& key, const PrefValue* value) {
    for (const auto& l : listeners)
        l(key, value);
}

void PlayerPrefs::Set(std::string_view key, PrefValue value) {
    auto it = values.find(key);
    if (it == values.end())
        it = values.emplace(std::string(key), value).first;
    else
        it->second = value;
    Notify(it->first, &it->second);
}

bool PlayerPrefs::Remove(std::string_view key) {
    const auto it = values.find(key);
    if (it == values.end())
        return false;
    const std::string k = it->first;
    values.erase(it);
    Notify(k, nullptr);
    return true;
}

namespace {
// The stored value of key when it has type T, else nullptr (no prefs system, no key, other type).
template <class T>
const T* Stored(std::string_view key) {
    const PlayerPrefs* p = PlayerPrefs::Get();
    if (!p)
        return nullptr;
    const auto it = p->Values().find(key);
    return it == p->Values().end() ? nullptr : std::get_if<T>(&it->second);
}
}  // namespace

int PlayerPrefs::GetInt(std::string_view key, int def) {
    const int* v = Stored<int>(key);
    return v ? *v : def;
}

float PlayerPrefs::GetFloat(std::string_view key, float def) {
    const float* v = Stored<float>(key);
    return v ? *v : def;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view def) {
    const std::string* v = Stored<std::string>(key);
    return v ? *v : std::string(def);
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    if (PlayerPrefs* p = Get())
        p->Set(key, value);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
    if (PlayerPrefs* p = Get())
        p->Set(key, value);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    if (PlayerPrefs* p = Get())
        p->Set(key, std::string(value));
}
bool PlayerPrefs::HasKey(std::string_view key) {
    const PlayerPrefs* p = Get();
    return p && p->values.find(key) != p->values.end();
}
void PlayerPrefs::DeleteKey(std::string_view key) {
    if (PlayerPrefs* p = Get())
        p->Remove(key);
}
void PlayerPrefs::DeleteAll() {
    PlayerPrefs* p = Get();
    if (!p)
        return;
    while (!p->values.empty())
        p->Remove(p->values.begin()->first);
}
bool PlayerPrefs::Save() {
    PlayerPrefs* p = Get();
    return p && p->Write();
}
