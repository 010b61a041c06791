// Sections: file helpers · opening (state, journal, bound) · appending · batches and acknowledgement
// · syncing and rewriting.
#include "sdk/varnel/VarnelJournal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

void SyncDirectory(const std::string& dir) {
    const int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d >= 0) {
        ::fsync(d);
        ::close(d);
    }
}

// Writes `text` to path.tmp, flushes it and renames it over `path`.
bool ReplaceFile(const std::string& path, std::string_view text) {
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = WriteAll(fd, text) && ::fdatasync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncDirectory(fs::path(path).parent_path().string());
    return true;
}

std::string NewInstallId() {
    std::random_device device;
    std::string id;
    char hex[9];
    for (int i = 0; i < 4; ++i) {
        std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(device()));
        id += hex;
    }
    return id;
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The sequence number of a whole report line, or 0 when the line is not one.
uint64_t SeqOf(std::string_view line) {
    const json doc = json::parse(line.begin(), line.end(), nullptr, false);
    if (!doc.is_object() || !doc.contains("seq") || !doc["seq"].is_number_unsigned() || !doc.contains("kind") ||
        !doc["kind"].is_string())
        return 0;
    return doc["seq"].get<uint64_t>();
}

}  // namespace

VarnelJournal::VarnelJournal(std::string dir, size_t maxRecords)
    : directory(std::move(dir)),
      journalPath((fs::path(directory) / "journal.jsonl").string()),
      statePath((fs::path(directory) / "state.json").string()),
      maxRecords(maxRecords > 0 ? maxRecords : 1) {}

VarnelJournal::~VarnelJournal() {
    if (fd >= 0)
        ::close(fd);
    if (lockFd >= 0)
        ::close(lockFd);
}

// ---- opening ----

VarnelJournal::OpenResult VarnelJournal::Open() {
    OpenResult result;
    std::error_code ec;
    fs::create_directories(directory, ec);
    // One running copy of the game owns the folder; the lock goes with the process, however it ends.
    lockFd = ::open((fs::path(directory) / "journal.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd < 0 || ::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        result.error = directory + (lockFd < 0 ? std::string(": cannot be written (") + std::strerror(errno) + ")"
                                               : std::string(": in use by another running copy of the game"));
        if (lockFd >= 0)
            ::close(lockFd);
        lockFd = -1;
        return result;
    }
    // Left by a rewrite that a crash cut short; the file it was to replace is still whole.
    fs::remove(journalPath + ".tmp", ec);
    fs::remove(statePath + ".tmp", ec);
    LoadState();
    ReadJournal(result);
    {
        std::lock_guard lock(mutex);
        // A batch may have left before a power cut took its lines: never number a report like it.
        if (inFlight)
            nextSeq = std::max(nextSeq, inFlight->second + 1);
        result.overflow = live.size() > maxRecords ? live.size() - maxRecords : 0;
        DropOverflow();
        result.kept = live.size();
    }
    KeepRoomAhead();
    const bool rewrite = result.torn + result.damaged + result.overflow > 0 || fileLines != live.size();
    if (rewrite) {
        Compact();
    } else {
        fd = ::open(journalPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    }
    // Rewritten (and synced) only when it changes: a start with nothing to correct writes nothing.
    stateDirty = StateText(SnapshotState()) != stateRead;
    WriteState();
    result.ok = fd >= 0;
    if (!result.ok)
        result.error = journalPath + ": cannot be written (" + std::strerror(errno) + ")";
    return result;
}

bool VarnelJournal::IsOpen() const {
    std::lock_guard lock(mutex);
    return fd >= 0;
}

void VarnelJournal::LoadState() {
    const std::string text = ReadWhole(statePath);
    stateRead = text;
    const json doc = json::parse(text, nullptr, false);
    if (!text.empty() && (!doc.is_object() || !doc.contains("install") || !doc["install"].is_string()))
        Log::Warning(statePath + ": unreadable; reports already sent may be sent again");
    if (doc.is_object()) {
        if (doc.contains("install") && doc["install"].is_string())
            installId = doc["install"].get<std::string>();
        if (doc.contains("firstKept") && doc["firstKept"].is_number_unsigned())
            firstKept = std::max<uint64_t>(1, doc["firstKept"].get<uint64_t>());
        if (doc.contains("dropped") && doc["dropped"].is_number_unsigned())
            dropped = doc["dropped"].get<uint64_t>();
        const json& flight = doc.contains("inFlight") ? doc["inFlight"] : json();
        if (flight.is_array() && flight.size() == 2 && flight[0].is_number_unsigned() &&
            flight[1].is_number_unsigned() && flight[0] <= flight[1])
            inFlight = std::make_pair(flight[0].get<uint64_t>(), flight[1].get<uint64_t>());
    }
    if (installId.empty())
        installId = NewInstallId();
    nextSeq = firstKept;
}

void VarnelJournal::ReadJournal(OpenResult& result) {
    const std::string text = ReadWhole(journalPath);
    size_t lineNumber = 0;
    uint64_t previous = 0;
    for (size_t begin = 0; begin < text.size();) {
        const size_t end = text.find('\n', begin);
        const bool whole = end != std::string::npos;
        const std::string_view line(text.data() + begin, (whole ? end : text.size()) - begin);
        begin = whole ? end + 1 : text.size();
        ++lineNumber;
        const bool last = begin >= text.size();
        const uint64_t seq = whole ? SeqOf(line) : 0;
        if (seq <= previous) {
            if (last) {
                ++result.torn;
            } else {
                ++result.damaged;
                Log::Warning(journalPath + ": line " + std::to_string(lineNumber) +
                             ": not a whole report; dropped");
            }
            continue;
        }
        ++fileLines;
        previous = seq;
        nextSeq = std::max(nextSeq, seq + 1);
        if (seq >= firstKept)
            live.push_back({seq, std::string(line)});
    }
    // Lines that were read but dropped count as dead lines of the file.
    fileLines += result.torn + result.damaged;
}

void VarnelJournal::DropOverflow() {
    while (live.size() > maxRecords) {
        firstKept = live.front().seq + 1;
        live.pop_front(spareLines);
        ++dropped;
        stateDirty = true;
    }
}

// ---- appending ----

uint64_t VarnelJournal::Append(std::string_view reportObject) {
    std::lock_guard lock(mutex);
    const uint64_t seq = nextSeq++;
    std::string line;
    if (!spareLines.empty()) {
        line = std::move(spareLines.back());
        spareLines.pop_back();
    }
    // Built in place: a kept buffer is long enough for the next line, so appending allocates nothing.
    char number[24];
    const auto written = std::to_chars(number, number + sizeof number, seq);
    line.assign("{\"seq\":");
    line.append(number, written.ptr);
    line += ',';
    line.append(reportObject.substr(1));
    line += '\n';
    if (fd >= 0 && !WriteAll(fd, line) && !writeWarned) {
        writeWarned = true;
        Log::Warning(journalPath + ": an analytics report could not be stored (" + std::strerror(errno) + ")");
    }
    line.pop_back();
    live.push_back({seq, std::move(line)});
    ++fileLines;
    unsynced = true;
    DropOverflow();
    return seq;
}

void VarnelJournal::Records::pop_front(std::vector<std::string>& spare) {
    // Kept only within the room reserved at Open, so that keeping one never allocates either.
    if (spare.size() < spare.capacity())
        spare.push_back(std::move(items[head].line));
    ++head;
    // Closed up once the dropped front is as long as the rest: moving strings allocates nothing.
    if (head == items.size()) {
        items.clear();
        head = 0;
    } else if (head >= items.size() - head) {
        items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(head));
        head = 0;
    }
}

// ---- batches and acknowledgement ----

std::optional<VarnelJournal::Batch> VarnelJournal::NextBatch(size_t maxReports) {
    Batch batch;
    {
        std::lock_guard lock(mutex);
        if (live.empty())
            return std::nullopt;
        if (!inFlight || inFlight->second < live.front().seq) {
            const size_t n = std::min(std::max<size_t>(maxReports, 1), live.size());
            inFlight = std::make_pair(live.front().seq, live[n - 1].seq);
            stateDirty = true;
        }
        batch.first = inFlight->first;
        batch.last = inFlight->second;
        for (const Record& r : live) {
            if (r.seq > batch.last)
                break;
            batch.records.push_back(r);
        }
        batch.id = installId + "-" + std::to_string(batch.first) + "-" + std::to_string(batch.last);
    }
    // Recorded before it is sent, so that a restart resends it under the same id.
    WriteState();
    return batch;
}

void VarnelJournal::Acknowledge(uint64_t lastSeq) {
    {
        std::lock_guard lock(mutex);
        firstKept = std::max(firstKept, lastSeq + 1);
        while (!live.empty() && live.front().seq <= lastSeq)
            live.pop_front(spareLines);
        if (inFlight && inFlight->second <= lastSeq)
            inFlight.reset();
        stateDirty = true;
    }
    WriteState();
}

size_t VarnelJournal::Pending() const {
    std::lock_guard lock(mutex);
    return live.size();
}

uint64_t VarnelJournal::Dropped() const {
    std::lock_guard lock(mutex);
    return dropped;
}

uint64_t VarnelJournal::FirstKept() const {
    std::lock_guard lock(mutex);
    return firstKept;
}

std::vector<VarnelJournal::Record> VarnelJournal::PendingRecords() const {
    std::lock_guard lock(mutex);
    return {live.begin(), live.end()};
}

// ---- syncing and rewriting ----

void VarnelJournal::Sync() {
    int toSync = -1;
    bool compact = false;
    {
        std::lock_guard lock(mutex);
        if (unsynced)
            toSync = fd;
        unsynced = false;
        compact = fileLines > live.size() + maxRecords;
    }
    // Only this thread replaces the descriptor, so it stays valid outside the lock.
    if (toSync >= 0)
        ::fdatasync(toSync);
    if (compact)
        Compact();
    WriteState();
    KeepRoomAhead();
}

// Room for the next reports, records and lines to write them in, made here (at Open, and on the
// SDK's worker thread after each append) so that the game thread's appends allocate nothing, also
// while nothing is delivered and no line comes back.
void VarnelJournal::KeepRoomAhead() {
    constexpr size_t kRecordsAhead = 64, kLines = 8, kLineBytes = 256;
    size_t missing = 0;
    {
        std::lock_guard lock(mutex);
        missing = spareLines.size() < kLines ? kLines - spareLines.size() : 0;
    }
    std::vector<std::string> made(missing);
    for (std::string& line : made)
        line.reserve(kLineBytes);
    std::lock_guard lock(mutex);
    spareLines.reserve(2 * kLines);
    for (std::string& line : made) {
        if (spareLines.size() < spareLines.capacity())
            spareLines.push_back(std::move(line));
    }
    if (live.Room() < kRecordsAhead / 2)
        live.reserve(live.size() + kRecordsAhead);
}

VarnelJournal::State VarnelJournal::SnapshotState() const {
    return {installId, firstKept, dropped, inFlight};
}

std::string VarnelJournal::StateText(const State& s) {
    json doc = {{"install", s.install}, {"firstKept", s.firstKept}, {"dropped", s.dropped}};
    if (s.inFlight)
        doc["inFlight"] = {s.inFlight->first, s.inFlight->second};
    return doc.dump() + "\n";
}

bool VarnelJournal::WriteState() {
    std::lock_guard writer(stateMutex);
    State s;
    {
        std::lock_guard lock(mutex);
        if (!stateDirty)
            return true;
        stateDirty = false;
        s = SnapshotState();
    }
    if (ReplaceFile(statePath, StateText(s)))
        return true;
    std::lock_guard lock(mutex);
    stateDirty = true;
    return false;
}

bool VarnelJournal::Compact() {
    std::vector<Record> snapshot;
    {
        std::lock_guard lock(mutex);
        snapshot.assign(live.begin(), live.end());
    }
    const std::string temporary = journalPath + ".tmp";
    const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (out < 0)
        return false;
    std::string text;
    for (const Record& r : snapshot)
        text.append(r.line).push_back('\n');
    bool ok = WriteAll(out, text) && ::fdatasync(out) == 0;
    std::lock_guard lock(mutex);
    // Reports appended meanwhile go over too, before the file takes the journal's place.
    const uint64_t copied = snapshot.empty() ? 0 : snapshot.back().seq;
    text.clear();
    size_t appended = 0;
    for (const Record& r : live) {
        if (r.seq > copied) {
            text.append(r.line).push_back('\n');
            ++appended;
        }
    }
    ok = ok && WriteAll(out, text) && (appended == 0 || ::fdatasync(out) == 0) &&
         ::rename(temporary.c_str(), journalPath.c_str()) == 0;
    if (!ok) {
        // The old file stays the journal; when opening, its torn tail rules out appending to it,
        // and the reports are kept in memory only.
        ::close(out);
        ::unlink(temporary.c_str());
        return false;
    }
    SyncDirectory(directory);
    if (fd >= 0)
        ::close(fd);
    fd = out;
    // Reports delivered or dropped meanwhile were copied: they count as dead lines.
    fileLines = snapshot.size() + appended;
    return true;
}
