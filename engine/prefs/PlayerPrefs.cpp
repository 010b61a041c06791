#include "engine/prefs/PlayerPrefs.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/BoundedRead.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/JsonText.h"
#include "engine/prefs/PrefsFileScan.h"

namespace fs = std::filesystem;

namespace {

// A stored file is a few hundred bytes; anything far larger is not ours.
constexpr size_t kMaxBytes = 1u << 20;
constexpr size_t kMaxDepth = 64;

// One stored value, or nullopt (with why) when it has none of the three types or does not fit one.
std::optional<PrefValue> ReadValue(const nlohmann::json& v, std::string& why) {
    if (v.is_number_unsigned()) {
        if (v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max()))
            return static_cast<int>(v.get<uint64_t>());
    } else if (v.is_number_integer()) {
        const int64_t i = v.get<int64_t>();
        if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max())
            return static_cast<int>(i);
    } else if (v.is_number_float()) {
        if (std::abs(v.get<double>()) <= std::numeric_limits<float>::max())
            return static_cast<float>(v.get<double>());
    } else if (v.is_string()) {
        return v.get<std::string>();
    }
    why = v.is_number_integer() ? v.dump() + " is outside -2147483648 … 2147483647"
          : v.is_number()       ? v.dump() + " is beyond the range of a stored number"
                                : "expected an integer, a number or a text, not " + std::string(v.type_name());
    return std::nullopt;
}

}  // namespace

PlayerPrefs::PlayerPrefs(std::string dir)
    : dataDir(std::move(dir)), filePath((fs::path(dataDir) / "prefs.json").string()) {
    RemoveStaleTemporaries();
    Load();
    // The text a save is made in, and the writer's copies of it, with room to grow: a stored file
    // is a few hundred bytes.
    const size_t room = std::max<size_t>(1024, 2 * Serialized().size());
    serialized.reserve(room);
    writer.Prepare(dataDir, filePath, room);
}

PlayerPrefs::~PlayerPrefs() {
    WaitForSaves();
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

// A save writes prefs.json.tmp-<pid> and renames it; one left by a process that is gone (killed
// mid-save) is of no use to anyone.
void PlayerPrefs::RemoveStaleTemporaries() {
    std::error_code ec;
    const std::string prefix = fs::path(filePath).filename().string() + ".tmp-";
    for (fs::directory_iterator it(dataDir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix))
            continue;
        const std::string digits = name.substr(prefix.size());
        char* stop = nullptr;
        const long pid = std::strtol(digits.c_str(), &stop, 10);
        const bool ours = pid == ::getpid();
        const bool alive = !digits.empty() && *stop == '\0' && pid > 0 && pid <= std::numeric_limits<pid_t>::max() &&
                           (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH);
        std::error_code removeError;
        if (!ours && !alive && fs::remove(it->path(), removeError))
            Log::Info(it->path().string() + ": removed, left by an interrupted save");
    }
}

void PlayerPrefs::Load() {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(filePath, ec)))
        return;
    std::string text, problem;
    std::map<std::string, PrefValue, std::less<>> loaded;
    const bool read = BoundedRead::File(filePath, kMaxBytes, text, problem);  // else problem says why
    // Values the parser would refuse the whole file for are set aside key by key first.
    const PrefsFileScan scan = read ? PrefsFileScan::Of(text) : PrefsFileScan{};
    if (read && BoundedRead::JsonDepth(scan.text) > kMaxDepth) {
        problem = "expected one object of keys and plain values";
    } else if (read) {
        try {
            const nlohmann::json doc = nlohmann::json::parse(scan.text);
            if (!doc.is_object())
                throw std::runtime_error("the top level is not an object");
            // A key that cannot be read falls back to its default alone; the others are kept.
            for (const auto& item : doc.items()) {
                const auto setAside = scan.unreadable.find(item.key());
                std::string why = setAside != scan.unreadable.end() ? setAside->second : "";
                std::optional<PrefValue> value = why.empty() ? ReadValue(item.value(), why) : std::nullopt;
                if (value)
                    loaded[item.key()] = std::move(*value);
                else
                    Log::Warning(filePath + ": /" + item.key() + ": " + why + "; it reads as its default");
            }
        } catch (const std::exception& e) {
            problem = e.what();
        }
    }
    if (problem.empty()) {
        values = std::move(loaded);
        return;
    }
    // Keep the unreadable file for inspection; never overwrite an earlier one.
    std::string aside;
    for (int n = 1;; ++n) {
        aside = filePath + ".unreadable-" + std::to_string(n);
        if (!fs::exists(fs::symlink_status(aside, ec)))
            break;
    }
    fs::rename(filePath, aside, ec);
    Log::Warning(filePath + ": cannot be read (" + problem + "); kept as " + aside +
                 ", starting from defaults");
}

bool PlayerPrefs::Write() {
    const bool ok = WriteFile();
    saveFailed |= !ok;
    return ok;
}

const std::string& PlayerPrefs::Serialized() const {
    // Keys in the map's order, which is the order a JSON object keeps them in.
    std::string& out = serialized;
    out.clear();
    out += values.empty() ? "{}" : "{\n";
    bool first = true;
    for (const auto& [key, value] : values) {
        out += first ? "  " : ",\n  ";
        first = false;
        JsonText::AppendString(out, key);
        out += ": ";
        if (const int* i = std::get_if<int>(&value))
            JsonText::AppendInt(out, *i);
        else if (const float* f = std::get_if<float>(&value))
            JsonText::AppendFloat(out, *f);
        else
            JsonText::AppendString(out, std::get<std::string>(value));
    }
    out += values.empty() ? "\n" : "\n}\n";
    return out;
}

bool PlayerPrefs::WriteFile() {
    const bool queuedOk = WaitForSaves();
    std::string error;
    if (!DurableFileWriter::WriteNow(dataDir, filePath, Serialized(), error)) {
        Log::Error(error);
        return false;
    }
    return queuedOk;
}

void PlayerPrefs::Report(const std::vector<std::string>& errors) {
    for (const std::string& e : errors)
        Log::Error(e);
    saveFailed |= !errors.empty();
}

bool PlayerPrefs::WaitForSaves() {
    std::vector<std::string> errors;
    writer.Wait(errors);
    Report(errors);
    return errors.empty();
}

void PlayerPrefs::ReadInput() {
    Report(writer.TakeErrors());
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

int PlayerPrefs::GetInt(std::string_view key, int def, int least, int most) {
    const int* v = Stored<int>(key);
    if (!v)
        return def;
    if (*v >= least && *v <= most)
        return *v;
    const PlayerPrefs* p = Get();
    Log::Warning(p->filePath + ": /" + std::string(key) + ": " + std::to_string(*v) + " is outside " +
                 std::to_string(least) + " … " + std::to_string(most) + "; it reads as " + std::to_string(def));
    return def;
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
    if (!p)
        return false;
    p->writer.Write(p->dataDir, p->filePath, p->Serialized());
    return true;
}
bool PlayerPrefs::SavesWritten() {
    PlayerPrefs* p = Get();
    return !p || p->writer.Idle();
}
bool PlayerPrefs::SaveNow() {
    PlayerPrefs* p = Get();
    return p && p->Write();
}
