#pragma once
// Stored preferences: integer, float and text values by key, kept in memory and written to
// <data dir>/prefs.json by Save(). Save takes a copy of the values and leaves the write to a thread
// of its own (DurableFileWriter.h), so that the frame that saves does not wait for the disk; saves
// reach the disk in order, a failed one is logged at the next frame, and the system waits for them
// when it goes (at quit). SaveNow writes on the spot, for callers that must know the outcome. The
// write is atomic (temporary file, flushed to disk, renamed): a crash during a save leaves the old
// file or the new one, never a torn one. A file that cannot be
// read is kept aside as prefs.json.unreadable-<n> with a warning, and play goes on from defaults;
// only regular files up to 1 MiB are read. A single key whose value is of no type here (a list, an
// object, true, null, a text that is not valid UTF-8: PrefsFileScan.h) reads as its default with a
// warning naming it, and the other keys are kept. A whole number reads as an integer (5.0 as 5), and
// one beyond the int range as its nearest end, with a warning when it is read. A value read as another type than it
// has reads as the caller's default, with a warning naming the key and what was expected (an int
// reads as a float, a whole float as an int); one warning per key for the life of the system. Until
// the game writes a key (Set, Remove), a save writes back the value's text as the file had it, read
// or not. Temporary files left by a killed save are removed when the prefs are loaded.
//
// The static readers use the current engine's PlayerPrefs system; without one they read defaults and
// writes are dropped.
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/prefs/DurableFileWriter.h"

using PrefValue = std::variant<int, float, std::string>;

class PlayerPrefs final : public EngineSystem {
public:
    // Loads dataDir/prefs.json (the directory is created on the first save).
    explicit PlayerPrefs(std::string dataDir);
    ~PlayerPrefs() override;  // waits for the queued saves

    // $XDG_DATA_HOME/boomblade, else $HOME/.local/share/boomblade, else ./boomblade-data.
    static std::string DefaultDataDir();
    static PlayerPrefs* Get();

    static int GetInt(std::string_view key, int defaultValue = 0);
    // The stored value when it lies in least … most, else defaultValue with a warning naming the key.
    static int GetInt(std::string_view key, int defaultValue, int least, int most);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Queues a write of the values (see above); false without a prefs system.
    static bool Save();
    // Writes the values now, after the queued saves; false (with an error in the log) when that
    // failed, and the file on disk is then what it was before.
    static bool SaveNow();
    // True when every queued save is on disk (or failed); true without a prefs system. For those
    // that must not act before the values are stored, without stalling a frame for it.
    static bool SavesWritten();

    // Instance access, for tools and tests.
    const std::map<std::string, PrefValue, std::less<>>& Values() const { return values; }
    void Set(std::string_view key, PrefValue value);
    bool Remove(std::string_view key);
    bool Write();  // SaveNow on this instance
    // Waits for the queued saves; false (with the errors in the log) when one failed.
    bool WaitForSaves();
    // Logs the errors of saves finished since the last frame.
    void ReadInput() override;
    const std::string& FilePath() const { return filePath; }
    // True once any save has failed (after waiting for the queued ones): progress of this run may be lost.
    bool SaveFailed() {
        WaitForSaves();
        return saveFailed;
    }
    const std::string& DataDir() const { return dataDir; }
    // Told of every change: (key, new value); a deleted key gives nullptr.
    using Listener = std::function<void(const std::string& key, const PrefValue* value)>;
    void AddListener(Listener listener) { listeners.push_back(std::move(listener)); }

private:
    void Load();
    void RemoveStaleTemporaries();
    bool WriteFile();
    // The file's text (the values as nlohmann's dump(2) writes them, the texts kept from the file as
    // they were), made in a buffer kept for the next.
    const std::string& Serialized() const;
    void Report(const std::vector<std::string>& errors);
    void Notify(const std::string& key, const PrefValue* value);
    // The key is the game's now: its text from the file and its warning go.
    void Forget(std::string_view key);
    // "<file>: /<key>: <what>; it reads as <readsAs>", once per key.
    void Warn(std::string_view key, const std::string& what, const std::string& readsAs);
    // The warning for a value read as an int whose number in the file is beyond the int range.
    void WarnIfSaturated(std::string_view key, int value);
    // The stored value as a warning names it: its text in the file, else as a save would write it.
    std::string Shown(std::string_view key, const PrefValue& value) const;
    // The current system (nullptr without one), and in value what it holds for key (else nullptr).
    static PlayerPrefs* Holding(std::string_view key, const PrefValue*& value);
    // The value of key as an integer; nullopt when there is none or (with a warning) it is not one.
    static std::optional<int> ReadInt(std::string_view key, int defaultValue);

    std::string dataDir;
    std::string filePath;
    std::map<std::string, PrefValue, std::less<>> values;
    // Keys loaded from the file and not written by the game since → their value's text in the file.
    std::map<std::string, std::string, std::less<>> inFile;
    std::set<std::string, std::less<>> warned;  // keys warned about since the load
    std::set<std::string, std::less<>> saturated;  // keys whose whole number in the file is beyond an int
    std::vector<Listener> listeners;
    bool saveFailed = false;
    mutable std::string serialized;
    DurableFileWriter writer;  // last: it finishes the queued saves before the rest goes
};
