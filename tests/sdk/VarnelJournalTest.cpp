// The analytics journal: torn and damaged files, the bound, sequence numbers across restarts, the
// batch in flight, and a writer killed with SIGKILL hundreds of times at random moments.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestFolder.h"
#include "engine/core/Log.h"
#include "sdk/varnel/VarnelJournal.h"

namespace fs = std::filesystem;

namespace {

class VarnelJournalTest : public ::testing::Test {
protected:
    std::string JournalFile() const { return (dir / "journal.jsonl").string(); }
    void WriteJournal(const std::string& text) const { std::ofstream(JournalFile(), std::ios::binary) << text; }
    std::string ReadJournal() const {
        std::ifstream in(JournalFile(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static std::string Report(const std::string& name) { return R"({"kind":"design","name":")" + name + R"(","value":0})"; }
    static std::vector<uint64_t> Seqs(const VarnelJournal& j) {
        std::vector<uint64_t> out;
        for (const auto& r : j.PendingRecords())
            out.push_back(r.seq);
        return out;
    }

    TestFolder folder{"boomblade-journal"};
    const fs::path& dir = folder.path;
};

}  // namespace

TEST_F(VarnelJournalTest, TornOrDamagedLinesAreDroppedAndTheRestKept) {
    const std::string a = R"({"seq":1,"kind":"design","name":"A","value":0})";
    const std::string b = R"({"seq":2,"kind":"design","name":"B","value":0})";
    const std::string c = R"({"seq":3,"kind":"design","name":"C","value":0})";
    struct Case {
        const char* name;
        std::string file;
        std::vector<uint64_t> kept;
        size_t torn, damaged;
        uint64_t next;  // the number of the next report
    };
    const std::vector<Case> cases = {
        {"whole", a + "\n" + b + "\n", {1, 2}, 0, 0, 3},
        {"last line cut short", a + "\n" + b + "\n" + c.substr(0, 20), {1, 2}, 1, 0, 3},
        {"last line whole but no newline", a + "\n" + c, {1}, 1, 0, 2},
        {"zeros after a power cut", a + "\n" + std::string(64, '\0'), {1}, 1, 0, 2},
        {"damaged middle line", a + "\n{\"seq\":2,\"ki\n" + c + "\n", {1, 3}, 0, 1, 4},
        {"a number going back", b + "\n" + a + "\n" + c + "\n", {2, 3}, 0, 1, 4},
        {"empty", "", {}, 0, 0, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        folder.Clear();
        WriteJournal(k.file);
        MemoryLogSink log;
        {
            VarnelJournal j(dir.string());
            const VarnelJournal::OpenResult r = j.Open();
            ASSERT_TRUE(r.ok) << r.error;
            EXPECT_EQ(r.torn, k.torn);
            EXPECT_EQ(r.damaged, k.damaged);
            EXPECT_EQ(Seqs(j), k.kept);
            EXPECT_EQ(log.Contains(LogLevel::Warning, "not a whole report"), k.damaged > 0);
            // The next report goes on a line of its own after the kept ones.
            EXPECT_EQ(j.Append(Report("D")), k.next);
        }
        VarnelJournal again(dir.string());
        ASSERT_TRUE(again.Open().ok);
        std::vector<uint64_t> expected = k.kept;
        expected.push_back(k.next);
        EXPECT_EQ(Seqs(again), expected) << ReadJournal();
    }
}

TEST_F(VarnelJournalTest, TheBoundDropsTheOldestAndCountsThemAcrossRestarts) {
    {
        VarnelJournal j(dir.string(), 5);
        ASSERT_TRUE(j.Open().ok);
        for (int i = 1; i <= 8; ++i)
            j.Append(Report("R" + std::to_string(i)));
        EXPECT_EQ(Seqs(j), (std::vector<uint64_t>{4, 5, 6, 7, 8}));
        EXPECT_EQ(j.Dropped(), 3u);
        j.Sync();
    }
    {
        // A smaller bound at the next start drops two more; the count goes on.
        VarnelJournal j(dir.string(), 3);
        const VarnelJournal::OpenResult r = j.Open();
        EXPECT_EQ(r.overflow, 2u);
        EXPECT_EQ(Seqs(j), (std::vector<uint64_t>{6, 7, 8}));
        EXPECT_EQ(j.Dropped(), 5u);
    }
    VarnelJournal j(dir.string(), 3);
    j.Open();
    EXPECT_EQ(j.Dropped(), 5u);
    EXPECT_EQ(j.Append(Report("R9")), 9u);
}

TEST_F(VarnelJournalTest, DeliveredReportsGoAndNumbersNeverRepeat) {
    std::string install;
    {
        VarnelJournal j(dir.string(), 4);
        ASSERT_TRUE(j.Open().ok);
        install = j.InstallId();
        EXPECT_EQ(install.size(), 32u);
        for (int i = 0; i < 6; ++i)
            j.Append(Report("R"));
        // Batches are the oldest first; one stays in flight until it is answered.
        const auto batch = j.NextBatch(3);
        ASSERT_TRUE(batch);
        EXPECT_EQ(batch->first, 3u);
        EXPECT_EQ(batch->last, 5u);
        EXPECT_EQ(batch->id, install + "-3-5");
        EXPECT_EQ(j.NextBatch(10)->id, batch->id) << "the same batch until it is answered";
        j.Acknowledge(batch->last);
        EXPECT_EQ(Seqs(j), (std::vector<uint64_t>{6}));
        // Ten more delivered one by one: the file is rewritten once dead lines pass the bound.
        for (int i = 0; i < 10; ++i) {
            j.Append(Report("R"));
            j.Acknowledge(j.NextBatch(1)->last);
            j.Sync();
        }
        EXPECT_EQ(Seqs(j), (std::vector<uint64_t>{16}));
        const std::string file = ReadJournal();
        EXPECT_LT(std::count(file.begin(), file.end(), '\n'), 10);
        j.Acknowledge(16);
        j.Sync();
    }
    VarnelJournal j(dir.string(), 4);
    ASSERT_TRUE(j.Open().ok);
    EXPECT_EQ(j.InstallId(), install);
    EXPECT_EQ(j.Pending(), 0u);
    EXPECT_EQ(ReadJournal(), "");
    EXPECT_EQ(j.Append(Report("R")), 17u);
}

TEST_F(VarnelJournalTest, ABatchInFlightAtACrashGoesOutAgainUnderItsId) {
    std::string id;
    {
        VarnelJournal j(dir.string());
        ASSERT_TRUE(j.Open().ok);
        for (int i = 0; i < 5; ++i)
            j.Append(Report("R"));
        id = j.NextBatch(2)->id;
        // No answer: the process ends here.
    }
    VarnelJournal j(dir.string());
    ASSERT_TRUE(j.Open().ok);
    const auto again = j.NextBatch(100);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->id, id);
    EXPECT_EQ(again->records.size(), 2u);
    j.Acknowledge(again->last);
    EXPECT_EQ(j.NextBatch(100)->first, 3u);
}

// A start with nothing to correct writes nothing (each write is synced, on the way to the first frame);
// a state file that is missing, damaged or behind the journal is written again.
TEST_F(VarnelJournalTest, StateIsRewrittenAtOpenOnlyWhenItChanges) {
    const fs::path state = dir / "state.json";
    const auto inode = [&] {
        struct stat st {};
        return ::stat(state.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    std::string install;
    {
        VarnelJournal j(dir.string(), 3);
        ASSERT_TRUE(j.Open().ok);
        install = j.InstallId();
        for (int i = 0; i < 3; ++i)
            j.Append(Report("R"));
        j.Sync();
    }
    ASSERT_NE(inode(), 0u) << "a first start writes its install id";
    const auto written = inode();
    {
        VarnelJournal j(dir.string(), 3);
        ASSERT_TRUE(j.Open().ok);
        EXPECT_EQ(j.InstallId(), install);
    }
    EXPECT_EQ(inode(), written) << "unchanged: left as it was";
    {
        VarnelJournal j(dir.string(), 2);  // a smaller bound drops one: the count changes
        ASSERT_TRUE(j.Open().ok);
    }
    EXPECT_NE(inode(), written);
    std::ofstream(state, std::ios::binary) << "{not json";
    {
        VarnelJournal j(dir.string(), 2);
        ASSERT_TRUE(j.Open().ok);
    }
    std::ifstream in(state);
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(doc.is_object()) << "a damaged state is written again";
    EXPECT_TRUE(doc["install"].is_string());
}

TEST_F(VarnelJournalTest, ASecondRunningCopyIsKeptOut) {
    auto first = std::make_unique<VarnelJournal>(dir.string());
    ASSERT_TRUE(first->Open().ok);
    first->Append(Report("A"));
    VarnelJournal second(dir.string());
    const VarnelJournal::OpenResult refused = second.Open();
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.error.find("in use"), std::string::npos) << refused.error;
    second.Append(Report("B"));  // kept in memory, never written
    first.reset();
    VarnelJournal third(dir.string());
    ASSERT_TRUE(third.Open().ok);
    EXPECT_EQ(Seqs(third), (std::vector<uint64_t>{1}));
}

// A child process appends reports as fast as it can and tells the parent through a pipe which of
// its appends returned; the parent kills it with SIGKILL after a random moment. Each child starts by
// rewriting a journal of about a thousand lines (the parent delivers two reports after every run),
// so that many kills land in the middle of a rewrite. After every kill the journal must open, every
// line must be a whole report with its payload intact, numbers must rise and never be given twice,
// and the last append the child saw return must be there.
TEST_F(VarnelJournalTest, SurvivesHundredsOfKillsAtRandomMoments) {
    constexpr int kRuns = 300;
    constexpr size_t kBound = 1500;
    constexpr int kPrefilled = 1000;  // written by "run 999" before the kills begin
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> waitMicros(0, 12000);
    std::unordered_map<uint64_t, std::string> seen;  // every number with its report, over all runs
    size_t tornSeen = 0, recordsChecked = 0, appendsConfirmed = 0, rewritesCutShort = 0;
    const auto payload = [](int run, int i) {
        return "run" + std::to_string(run) + "-" + std::to_string(i) + "-" + std::string((run * 31 + i) % 300, 'x');
    };
    {
        VarnelJournal j(dir.string(), kBound);
        ASSERT_TRUE(j.Open().ok);
        for (int i = 0; i < kPrefilled; ++i)
            j.Append(R"({"kind":"design","name":")" + payload(999, i) + R"(","value":)" + std::to_string(i) + "}");
        j.Sync();
    }
    for (int run = 0; run < kRuns; ++run) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            VarnelJournal j(dir.string(), kBound);
            if (!j.Open().ok)
                ::_exit(3);
            for (int i = 0;; ++i) {
                const uint64_t seq = j.Append(R"({"kind":"design","name":")" + payload(run, i) + R"(","value":)" +
                                              std::to_string(i) + "}");
                const uint64_t told[2] = {seq, static_cast<uint64_t>(i)};
                if (::write(fds[1], told, sizeof told) != sizeof told)
                    ::_exit(4);
                if (i % 7 == 6) {
                    if (const auto batch = j.NextBatch(5))
                        j.Acknowledge(batch->last);
                }
                j.Sync();
            }
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(waitMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "run " << run << ": the writer stopped by itself, status " << status;
        uint64_t told[2] = {0, 0}, lastSeq = 0;
        while (::read(fds[0], told, sizeof told) == sizeof told) {
            lastSeq = told[0];
            ++appendsConfirmed;
        }
        ::close(fds[0]);

        rewritesCutShort += fs::exists(dir / "journal.jsonl.tmp");
        VarnelJournal j(dir.string(), kBound);
        const VarnelJournal::OpenResult opened = j.Open();
        ASSERT_TRUE(opened.ok) << "run " << run << ": " << opened.error;
        ASSERT_EQ(opened.damaged, 0u) << "run " << run;
        tornSeen += opened.torn;
        uint64_t previous = 0;
        bool lastFound = false;
        for (const auto& r : j.PendingRecords()) {
            const nlohmann::json doc = nlohmann::json::parse(r.line);
            ASSERT_GT(r.seq, previous);
            previous = r.seq;
            const std::string name = doc["name"];
            const int written = doc["value"];
            const int writtenBy = std::stoi(name.substr(3));
            EXPECT_EQ(name, payload(writtenBy, written)) << "run " << run << ", seq " << r.seq;
            const auto [at, inserted] = seen.emplace(r.seq, name);
            EXPECT_EQ(at->second, name) << "run " << run << ": number " << r.seq << " was given twice";
            lastFound |= r.seq == lastSeq;
            ++recordsChecked;
        }
        if (lastSeq > 0) {
            EXPECT_TRUE(lastFound || j.FirstKept() > lastSeq)
                << "run " << run << ": append " << lastSeq << " returned but is gone";
        }
        // Two delivered: the next child starts by rewriting the whole file.
        if (const auto batch = j.NextBatch(2))
            j.Acknowledge(batch->last);
    }
    std::printf("%d kills: %zu appends confirmed, %zu reports checked after the kills, %zu torn lines dropped, "
                "%zu rewrites cut short\n",
                kRuns, appendsConfirmed, recordsChecked, tornSeen, rewritesCutShort);
}

// The kept records through a long mix of appends (lines of many lengths, in reused buffers),
// deliveries of a few and the bound dropping the oldest: always the model's records, in order,
// each with its own line, and the same again after a restart.
TEST_F(VarnelJournalTest, KeptRecordsFollowAppendsDeliveriesAndTheBoundInOrder) {
    struct Kept {
        uint64_t seq;
        std::string line;
    };
    std::deque<Kept> model;
    const size_t bound = 40;
    std::mt19937 random(11);
    {
        VarnelJournal j(dir.string(), bound);
        ASSERT_TRUE(j.Open().ok);
        for (int step = 0; step < 3000; ++step) {
            if (random() % 3 != 0 || model.empty()) {
                const std::string name(1 + random() % 300, static_cast<char>('a' + random() % 26));
                const uint64_t seq = j.Append(Report(name));
                model.push_back({seq, "{\"seq\":" + std::to_string(seq) + "," + Report(name).substr(1)});
                while (model.size() > bound)
                    model.pop_front();
            } else {
                const auto batch = j.NextBatch(1 + random() % 5);
                ASSERT_TRUE(batch);
                j.Acknowledge(batch->last);
                while (!model.empty() && model.front().seq <= batch->last)
                    model.pop_front();
            }
            if (step % 97 == 0)
                j.Sync();
            const std::vector<VarnelJournal::Record> kept = j.PendingRecords();
            ASSERT_EQ(kept.size(), model.size()) << "step " << step;
            for (size_t i = 0; i < kept.size(); ++i) {
                ASSERT_EQ(kept[i].seq, model[i].seq) << "step " << step;
                ASSERT_EQ(kept[i].line, model[i].line) << "step " << step;
            }
        }
        j.Sync();
    }
    VarnelJournal again(dir.string(), bound);
    ASSERT_TRUE(again.Open().ok);
    const std::vector<VarnelJournal::Record> kept = again.PendingRecords();
    ASSERT_EQ(kept.size(), model.size());
    for (size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(kept[i].line, model[i].line);
}
