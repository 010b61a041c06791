#pragma once
// The analytics SDK's durable journal: <dir>/journal.jsonl holds the reports, <dir>/state.json what
// became of them. docs/analytics.md describes both files.
//
// journal.jsonl: one report a line, a JSON object that starts with its sequence number ("seq"),
// which never repeats on this install. A report is appended with a single write() when it is made,
// so a crash or a kill loses at most the line being written; Sync() (on the SDK's worker thread)
// then flushes it to the disk. Open() reads the file back: a last line that lacks its newline or is
// not a whole report is a torn write and is dropped; a damaged line before it is dropped with a
// warning. The file's contents never make Open() fail.
//
// state.json, replaced atomically: the install id, the first sequence number still kept (every
// earlier report was delivered or dropped), how many reports the bound dropped, and the batch in
// flight, so that a batch whose answer was lost goes out again under the same id.
//
// At most maxRecords undelivered reports are kept: the oldest are dropped first and counted.
// Delivered and dropped lines stay in the file until it is rewritten: at Open(), and by Sync() once
// it holds more than maxRecords of them. The rewrite goes to a temporary file that replaces the
// journal; the game thread waits only while the last few lines are copied and the file renamed.
//
// Thread-safe: the game thread appends; the worker thread takes batches, acknowledges and syncs.
#include <cstdint>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class VarnelJournal {
public:
    struct OpenResult {
        bool ok = false;           // false: the folder or file cannot be used (see error)
        std::string error;
        size_t kept = 0;           // undelivered reports read back
        size_t torn = 0;           // a torn last line dropped (0 or 1)
        size_t damaged = 0;        // damaged lines dropped before the last
        size_t overflow = 0;       // dropped now by the bound
    };
    struct Record {
        uint64_t seq = 0;
        std::string line;  // the JSON object, without the newline
    };
    struct Batch {
        std::string id;  // "<install>-<first seq>-<last seq>", the same for every resend
        uint64_t first = 0, last = 0;
        std::vector<Record> records;
    };

    explicit VarnelJournal(std::string directory, size_t maxRecords = 5000);
    ~VarnelJournal();
    VarnelJournal(const VarnelJournal&) = delete;
    VarnelJournal& operator=(const VarnelJournal&) = delete;

    // Takes the folder's lock first: a second running copy of the game gets ok == false.
    OpenResult Open();
    bool IsOpen() const;

    // Appends a report given as a JSON object ("{...}", at least one member); returns its sequence
    // number. Kept in memory even when the disk refuses it (with one warning).
    uint64_t Append(std::string_view reportObject);

    // The batch to send next, oldest reports first: the one in flight if any of it is left, else a
    // new one of at most maxReports, recorded as in flight. Nothing when no report waits.
    std::optional<Batch> NextBatch(size_t maxReports);
    // The server took every report up to `lastSeq`.
    void Acknowledge(uint64_t lastSeq);
    // Flushes appended lines to the disk, stores a changed state, rewrites a file full of dead lines.
    void Sync();

    size_t Pending() const;
    uint64_t Dropped() const;
    uint64_t FirstKept() const;
    const std::string& InstallId() const { return installId; }
    std::vector<Record> PendingRecords() const;
    const std::string& JournalPath() const { return journalPath; }

private:
    // The undelivered records, oldest first: a vector whose front moves on and is closed up now and
    // then, so that appending and dropping reuse its room (a deque takes a new block every dozen
    // reports). The lines of dropped records are kept for the next appends.
    class Records {
    public:
        void push_back(Record r) { items.push_back(std::move(r)); }
        const Record& front() const { return items[head]; }
        // Drops the oldest; its line's buffer goes to spare when there is room for it there.
        void pop_front(std::vector<std::string>& spare);
        const Record& operator[](size_t i) const { return items[head + i]; }
        size_t size() const { return items.size() - head; }
        bool empty() const { return size() == 0; }
        auto begin() const { return items.begin() + static_cast<std::ptrdiff_t>(head); }
        auto end() const { return items.end(); }
        void reserve(size_t n) { items.reserve(head + n); }
        size_t Room() const { return items.capacity() - items.size(); }

    private:
        std::vector<Record> items;
        size_t head = 0;
    };
    struct State {
        std::string install;
        uint64_t firstKept = 1;
        uint64_t dropped = 0;
        std::optional<std::pair<uint64_t, uint64_t>> inFlight;
    };
    void LoadState();
    void ReadJournal(OpenResult& result);
    void DropOverflow();
    bool WriteState();
    bool Compact();
    State SnapshotState() const;
    void KeepRoomAhead();
    static std::string StateText(const State& s);

    const std::string directory;
    const std::string journalPath;
    const std::string statePath;
    const size_t maxRecords;
    std::string installId;
    std::string stateRead;  // state.json as found at Open

    mutable std::mutex mutex;
    int fd = -1;
    int lockFd = -1;  // holds the folder's lock while open
    Records live;
    std::vector<std::string> spareLines;  // buffers of dropped or delivered lines, for the next ones
    uint64_t nextSeq = 1;
    uint64_t firstKept = 1;
    uint64_t dropped = 0;
    std::optional<std::pair<uint64_t, uint64_t>> inFlight;
    size_t fileLines = 0;  // lines in the file, live and dead
    bool stateDirty = false;
    bool unsynced = false;
    bool writeWarned = false;
    std::mutex stateMutex;  // one writer of state.json at a time
};
