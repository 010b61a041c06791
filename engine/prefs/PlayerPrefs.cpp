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

constexpr int kLeast = std::numeric_limits<int>::min(), kMost = std::numeric_limits<int>::max();

// One stored value, or nullopt (with why) when it has none of the three types. A whole number reads
// as an integer, 5.0 as 5 (hand edits and other writers often put the fraction), and one beyond the
// int range as its nearest end, with beyond set: the game's own counts saturate the same way, and a
// level or a coin count above them is not worth less than one at them.
std::optional<PrefValue> ReadValue(const nlohmann::json& v, bool& beyond, std::string& why) {
    if (v.is_string())
        return v.get<std::string>();
    if (!v.is_number()) {
        why = "expected an integer, a number or a text, not " + std::string(v.type_name()) + "; it reads as its default";
        return std::nullopt;
    }
    const double d = v.get<double>();  // exact within the int range, and a number beyond it still beyond
    if (std::trunc(d) != d)
        return static_cast<float>(d);  // a fraction: always well within a float's range
    beyond = d < kLeast || d > kMost;
    return d < kLeast ? kLeast : d > kMost ? kMost : static_cast<int>(d);
}

// How a default is named in a warning: as the file would have it.
std::string Named(int value) { return std::to_string(value); }
std::string Named(float value) {
    std::string out;
    JsonText::AppendFloat(out, value);
    return out;
}
std::string Named(std::string_view value) {
    std::string out;
    JsonText::AppendString(out, value, JsonText::BadUtf8::Replace);
    return out;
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
                const auto token = scan.stored.find(item.key());
                std::string text = token != scan.stored.end() ? token->second : item.value().dump();
                const auto setAside = scan.unreadable.find(item.key());
                std::string why = setAside != scan.unreadable.end() ? setAside->second + "; it reads as its default" : "";
                bool beyond = false;
                std::optional<PrefValue> value = why.empty() ? ReadValue(item.value(), beyond, why) : std::nullopt;
                if (value)
                    loaded[item.key()] = std::move(*value);
                if (beyond)
                    saturated.insert(item.key());
                if (!why.empty()) {
                    Log::Warning(filePath + ": /" + item.key() + ": " + why);
                    warned.insert(item.key());
                }
                // Until the game writes the key, a save writes back what the file held: a value this
                // build cannot read may be one a newer build or a hand edit meant, and is not ours to drop.
                inFile[item.key()] = std::move(text);
            }
        } catch (const std::exception& e) {
            problem = e.what();
        }
    }
    if (problem.empty()) {
        values = std::move(loaded);
        return;
    }
    inFile.clear();
    warned.clear();
    saturated.clear();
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
    // Keys in the maps' order, which is the order a JSON object keeps them in: the values, merged
    // with the texts of the keys the game has not written since the load (which win for a key in both).
    std::string& out = serialized;
    out.clear();
    const bool empty = values.empty() && inFile.empty();
    out += empty ? "{}" : "{\n";
    auto v = values.begin();
    auto f = inFile.begin();
    while (v != values.end() || f != inFile.end()) {
        const bool fromFile = v == values.end() || (f != inFile.end() && f->first <= v->first);
        out += v == values.begin() && f == inFile.begin() ? "  " : ",\n  ";
        JsonText::AppendString(out, fromFile ? f->first : v->first);
        out += ": ";
        if (fromFile) {
            out += f->second;
            if (v != values.end() && v->first == f->first)
                ++v;
            ++f;
            continue;
        }
        if (const int* i = std::get_if<int>(&v->second))
            JsonText::AppendInt(out, *i);
        else if (const float* x = std::get_if<float>(&v->second))
            JsonText::AppendFloat(out, *x);
        else
            JsonText::AppendString(out, std::get<std::string>(v->second));
        ++v;
    }
    out += empty ? "\n" : "\n}\n";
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
    Forget(key);
    auto it = values.find(key);
    if (it == values.end())
        it = values.emplace(std::string(key), value).first;
    else
        it->second = value;
    Notify(it->first, &it->second);
}

bool PlayerPrefs::Remove(std::string_view key) {
    Forget(key);
    const auto it = values.find(key);
    if (it == values.end())
        return false;
    const std::string k = it->first;
    values.erase(it);
    Notify(k, nullptr);
    return true;
}

void PlayerPrefs::Forget(std::string_view key) {
    if (const auto f = inFile.find(key); f != inFile.end())
        inFile.erase(f);
    if (const auto w = warned.find(key); w != warned.end())
        warned.erase(w);
    if (const auto b = saturated.find(key); b != saturated.end())
        saturated.erase(b);
}

void PlayerPrefs::WarnIfSaturated(std::string_view key, int value) {
    if (saturated.find(key) != saturated.end())
        Warn(key, Shown(key, value) + " is outside -2147483648 … 2147483647", Named(value));
}

void PlayerPrefs::Warn(std::string_view key, const std::string& what, const std::string& readsAs) {
    if (warned.find(key) != warned.end())
        return;
    warned.emplace(key);
    Log::Warning(filePath + ": /" + std::string(key) + ": " + what + "; it reads as " + readsAs);
}

std::string PlayerPrefs::Shown(std::string_view key, const PrefValue& value) const {
    constexpr size_t kLongest = 40;  // a longer text is named by its type alone, a longer number cut
    const auto f = inFile.find(key);
    const bool text = std::holds_alternative<std::string>(value);
    std::string shown = f != inFile.end()                 ? f->second
                        : std::holds_alternative<int>(value) ? Named(std::get<int>(value))
                        : text                               ? Named(std::get<std::string>(value))
                                                             : Named(std::get<float>(value));
    if (shown.size() <= kLongest)
        return shown;
    return text ? "a text" : shown.substr(0, kLongest) + "…";
}

PlayerPrefs* PlayerPrefs::Holding(std::string_view key, const PrefValue*& value) {
    value = nullptr;
    PlayerPrefs* p = Get();
    if (!p)
        return nullptr;
    if (const auto it = p->values.find(key); it != p->values.end())
        value = &it->second;
    return p;
}

std::optional<int> PlayerPrefs::ReadInt(std::string_view key, int def) {
    const PrefValue* v = nullptr;
    PlayerPrefs* p = Holding(key, v);
    if (!v)
        return std::nullopt;
    if (const int* i = std::get_if<int>(v))
        return *i;
    // A whole float the game set itself reads as it will after a save and a restart.
    const float* f = std::get_if<float>(v);
    if (f && std::trunc(*f) == *f && *f >= -2147483648.0f && *f < 2147483648.0f)
        return static_cast<int>(*f);
    p->Warn(key, "expected an integer, not " + p->Shown(key, *v), Named(def));
    return std::nullopt;
}

int PlayerPrefs::GetInt(std::string_view key, int def) {
    const std::optional<int> v = ReadInt(key, def);
    if (v)
        Get()->WarnIfSaturated(key, *v);
    return v.value_or(def);
}

int PlayerPrefs::GetInt(std::string_view key, int def, int least, int most) {
    const std::optional<int> v = ReadInt(key, def);
    if (!v)
        return def;
    PlayerPrefs* p = Get();
    if (*v >= least && *v <= most) {
        p->WarnIfSaturated(key, *v);
        return *v;
    }
    p->Warn(key, p->Shown(key, *v) + " is outside " + std::to_string(least) + " … " + std::to_string(most), Named(def));
    return def;
}

float PlayerPrefs::GetFloat(std::string_view key, float def) {
    const PrefValue* v = nullptr;
    PlayerPrefs* p = Holding(key, v);
    if (!v)
        return def;
    if (const float* f = std::get_if<float>(v))
        return *f;
    if (const int* i = std::get_if<int>(v)) {
        p->WarnIfSaturated(key, *i);
        return static_cast<float>(*i);
    }
    p->Warn(key, "expected a number, not " + p->Shown(key, *v), Named(def));
    return def;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view def) {
    const PrefValue* v = nullptr;
    PlayerPrefs* p = Holding(key, v);
    if (!v)
        return std::string(def);
    if (const std::string* s = std::get_if<std::string>(v))
        return *s;
    p->Warn(key, "expected a text, not " + p->Shown(key, *v), Named(def));
    return std::string(def);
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
    p->inFile.clear();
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
