/*
 * Measures how hard each level is by letting a bot play it many times and counting the wins. Main
 * lists the runs, forks worker processes that play them, waits, and reads their JSON lines back
 * from a scratch folder; Tally then condenses the lines into one row per level for the table, the
 * CSV and the curve. The processes share no memory after the fork, so a run's position in the list
 * is its identity on both sides: the list must be complete before the fork and keep its order
 * afterwards. A run without a result does not stop the others, but it counts as not won and makes
 * the exit code 1.
 */
#include "app/BalanceTool.h"

#include <stb/stb_image_write.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/HeadlessRunner.h"
#include "app/OutputFiles.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Run::skill is an index into this list, and Tally maps 0 to the expert column, 1 to novice and
// the rest to forward. Reordering the names without changing Tally and PlayOne would put figures
// under the wrong skill.
const char* const kSkills[] = {"random", "novice", "forward"};  // the expert plays varied
constexpr int kSkillCount = 3;

struct Run {
    int level = 0;
    int seed = 0;
    int skill = 0;
};

// The whole text must be a number: "12x" stops before the end and "" has no digits, so both fail.
// A leading '+' fails too, and so does a value that does not fit an int.
bool ParseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

// One run in this process: its own data folder with the level stored, the bot of its skill, the
// summary line back (or an empty object when the run failed).
json PlayOne(const Run& run, const fs::path& folder, const fs::path& contentRoot, double seconds) {
    // A worker reuses one folder for all its runs, so what the previous run stored has to go
    // before the next starts.
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the run below starts.
    std::ofstream(folder / "prefs.json") << json{{"LevelTemporary", run.level}}.dump() << "\n";
    HeadlessOptions o;
    o.dataDir = folder.string();
    o.seconds = seconds;
    o.autoplay = true;
    o.autoplaySkill = kSkills[run.skill];
    // Index 0 is "random", the varied expert; without the variation its seeds would not be games
    // of their own.
    o.autoplayRandom = run.skill == 0;
    o.seed = static_cast<uint64_t>(run.seed);
    o.seedGiven = true;
    o.stopAtEnd = true;
    std::ostringstream out, err;
    if (HeadlessRunner::Run(o, contentRoot, out, err) != 0)
        return json::object();
    // The run may print several lines; the last one that starts with '{' is taken as the summary,
    // and other text is ignored.
    std::istringstream lines(out.str());
    std::string line, last;
    while (std::getline(lines, line)) {
        if (!line.empty() && line[0] == '{')
            last = line;
    }
    // With exceptions off, bad text gives a discarded value instead of a throw. That includes an
    // empty string, when the run printed no JSON line; Work turns the discarded value into an
    // empty object.
    return json::parse(last, nullptr, false);
}

// Worker w plays runs w, w + jobs, ... and writes one JSON line per run to its file.
void Work(int w, int jobs, const std::vector<Run>& runs, const fs::path& scratch, const fs::path& contentRoot,
          double seconds) {
    // Each run logs its quit step as info: hundreds of such lines would bury a warning or an error.
    Log::SetConsoleLevel(LogLevel::Warning);
    // One file per worker, so that processes writing at the same time cannot mix their lines.
    std::ofstream file(scratch / ("worker" + std::to_string(w) + ".jsonl"));
    // With 4 jobs, worker 1 plays runs 1, 5, 9 and so on. Striding spreads the levels over the
    // workers, where contiguous blocks would give one worker just the late levels.
    for (size_t i = static_cast<size_t>(w); i < runs.size(); i += static_cast<size_t>(jobs)) {
        json r = PlayOne(runs[i], scratch / ("data" + std::to_string(w)), contentRoot, seconds);
        if (r.is_discarded())
            r = json::object();
        // The index ties the line to its run, since Main reads the files worker by worker and not
        // in run order. A failed run still writes a line, holding the index alone.
        r["index"] = i;
        // Flushing after each run keeps the finished results if the process dies in a later one.
        file << r.dump() << "\n" << std::flush;
    }
}

// Gives the bossInterval of the first LevelManager component found in the game scene. An
// unreadable scene, no such component or no such field gives 0, which Tally takes as "no boss
// levels".
int BossInterval(const fs::path& contentRoot) {
    std::ifstream in(contentRoot / "scenes" / "Game.scene.json");
    const json scene = json::parse(in, nullptr, false);
    if (scene.is_discarded())
        return 0;
    for (const json& object : scene.value("objects", json::array())) {
        for (const json& c : object.value("components", json::array())) {
            if (c.value("type", "") == "LevelManager")
                return c.value("bossInterval", 0);
        }
    }
    return 0;
}

// Takes its vector by value because it sorts it. An odd count gives the middle element, an even
// count the mean of the middle two: 10, 20, 30, 40 gives 25. No wins at all gives 0.
double Median(std::vector<double> v) {
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

std::vector<BalanceRow> Tally(const BalanceOptions& o, const std::vector<Run>& runs, const std::vector<json>& results,
                              int bossInterval) {
    std::vector<BalanceRow> rows;
    for (int level = o.firstLevel; level <= o.lastLevel; ++level) {
        BalanceRow row;
        row.level = level;
        // With an interval of 5, levels 5, 10 and 15 are boss levels. The test for a positive
        // interval comes first, as a modulo by 0 is undefined.
        row.boss = bossInterval > 0 && level % bossInterval == 0;
        for (int skill = 0; skill < kSkillCount; ++skill) {
            BalanceRow::Skill& s = skill == 0 ? row.expert : skill == 1 ? row.novice : row.forward;
            std::vector<double> times;
            for (size_t i = 0; i < runs.size(); ++i) {
                if (runs[i].level != level || runs[i].skill != skill)
                    continue;
                // runs and results are parallel: the same index means the same run.
                const json& r = results[i];
                // Counted before the result is looked at, so a lost run and one without a result
                // both lower the win rate.
                ++s.runs;
                if (r.value("result", "") != "won")
                    continue;
                ++s.wins;
                // The runs keep the default frame time of 1/60 s, so 5400 frames are 90 seconds of
                // play. A different frame time in PlayOne would need a different divisor here.
                times.push_back(r.value("frames", 0) / 60.0);
                s.stars += r.value("stars", 0);
                s.kills += r.value("kills", 0);
                s.throws += r.value("throws", 0);
                s.shots += r.contains("stats") ? r["stats"].value("shots", 0) : 0;
            }
            // Up to here the fields hold sums over the wins; now they become means. Without a win
            // they stay 0 and the division is skipped.
            if (s.wins) {
                s.stars /= s.wins;
                s.kills /= s.wins;
                s.throws /= s.wins;
                s.shots /= s.wins;
            }
            s.medianWinSeconds = Median(times);
        }
        rows.push_back(row);
    }
    return rows;
}

void PrintTable(const std::vector<BalanceRow>& rows, std::ostream& out) {
    out << "level boss | expert win%  time  stars kills throws shots | novice win%  time  stars kills throws shots"
           " | forward win%\n";
    out << std::fixed;
    for (const BalanceRow& r : rows) {
        out << std::setw(5) << r.level << (r.boss ? "  yes" : "     ");
        // The widths here match the header text above, so a change to one needs the same change in
        // the other. Rates have no decimals, the other figures one.
        for (const BalanceRow::Skill* s : {&r.expert, &r.novice}) {
            out << " | " << std::setprecision(0) << std::setw(11) << s->WinRate() << std::setprecision(1)
                << std::setw(6) << s->medianWinSeconds << std::setw(7) << s->stars << std::setw(6) << s->kills
                << std::setw(7) << s->throws << std::setw(6) << s->shots;
        }
        out << " | " << std::setprecision(0) << std::setw(12) << r.forward.WinRate() << "\n";
    }
}

// --- the curve ------------------------------------------------------------------------------

struct Canvas {
    int w, h;
    std::vector<unsigned char> px;
    // Three bytes per pixel, red, green and blue, row after row from the top, all starting at 255,
    // which is white.
    Canvas(int width, int height) : w(width), h(height), px(static_cast<size_t>(width * height * 3), 255) {}
    void Dot(int x, int y, std::array<unsigned char, 3> c, int r) {
        for (int dy = -r; dy <= r; ++dy) {
            for (int dx = -r; dx <= r; ++dx) {
                const int X = x + dx, Y = y + dy;
                // Pixels outside the canvas are skipped, so callers may draw over the edge. The
                // second test cuts the square down to a disc; a radius of 0 leaves the single
                // centre pixel.
                if (X < 0 || Y < 0 || X >= w || Y >= h || dx * dx + dy * dy > r * r)
                    continue;
                std::copy(c.begin(), c.end(), px.begin() + (Y * w + X) * 3);
            }
        }
    }
    void Line(int x0, int y0, int x1, int y1, std::array<unsigned char, 3> c, int r) {
        // One step per pixel of the longer axis leaves no gaps. The minimum of 1 avoids dividing
        // by 0 when both ends are the same point.
        const int steps = std::max({std::abs(x1 - x0), std::abs(y1 - y0), 1});
        for (int i = 0; i <= steps; ++i)
            Dot(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, c, r);
    }
    // x1 and y1 are exclusive, unlike the ends of Line, and the bounds are clipped to the canvas
    // before the loops.
    void Rect(int x0, int y0, int x1, int y1, std::array<unsigned char, 3> c) {
        for (int y = std::max(y0, 0); y < std::min(y1, h); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, w); ++x) std::copy(c.begin(), c.end(), px.begin() + (y * w + x) * 3);
    }
};

}  // namespace

std::optional<BalanceOptions> BalanceTool::Parse(const std::vector<std::string>& args, std::string& error) {
    BalanceOptions o;
    const auto fail = [&](const std::string& what) {
        error = "balance: " + what;
        return std::nullopt;
    };
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& option = args[i];
        // Every option here takes a value, so this one check serves them all, unknown names
        // included. An option given twice is allowed, and the later value wins.
        if (i + 1 >= args.size() || args[i + 1].empty())
            return fail(option + " needs a value");
        const std::string& value = args[++i];
        if (option == "--levels") {
            // "5-12" gives levels 5 to 12, and "7" has no dash and means 7 to 7. "-3" fails
            // because the part before its dash is empty.
            const size_t dash = value.find('-');
            int a = 0, b = 0;
            bool ok = ParseInt(value.substr(0, dash), a);
            b = a;
            if (dash != std::string::npos)
                ok = ok && ParseInt(value.substr(dash + 1), b);
            if (!ok || a < 1 || b < a)
                return fail("--levels expects A-B with 1 <= A <= B, not '" + value + "'");
            o.firstLevel = a;
            o.lastLevel = b;
        } else if (option == "--seeds" || option == "--jobs") {
            int n = 0;
            // 0 is refused, so "as many jobs as cores" is asked for by leaving --jobs out.
            if (!ParseInt(value, n) || n < 1 || n > 1000)
                return fail(option + " expects a whole number 1 … 1000, not '" + value + "'");
            (option == "--seeds" ? o.seeds : o.jobs) = n;
        } else if (option == "--csv") {
            o.csvFile = value;
        } else if (option == "--png") {
            o.pngFile = value;
        } else {
            return fail("unknown option '" + option + "'");
        }
    }
    // Two outputs on the same file would overwrite each other; with one of them absent there is
    // nothing to compare.
    if (!o.csvFile.empty() && !o.pngFile.empty()) {
        if (const std::string clash = OutputFiles::Clash({}, {{"--csv", o.csvFile}, {"--png", o.pngFile}});
            !clash.empty())
            return fail(clash);
    }
    return o;
}

// The column names and the values below are written by separate loops and have to keep the same
// order. Forward has a win rate alone, as the last column.
std::string BalanceTool::Csv(const std::vector<BalanceRow>& rows) {
    std::ostringstream s;
    s << "level,boss";
    for (const char* skill : {"expert", "novice"}) {
        for (const char* f : {"win_rate", "median_win_s", "stars", "kills", "throws", "shots"})
            s << "," << skill << "_" << f;
    }
    s << ",forward_win_rate\n" << std::fixed;
    for (const BalanceRow& r : rows) {
        s << r.level << "," << (r.boss ? 1 : 0);
        for (const BalanceRow::Skill* k : {&r.expert, &r.novice}) {
            s << std::setprecision(1) << "," << k->WinRate() << "," << k->medianWinSeconds << "," << k->stars << ","
              << k->kills << "," << k->throws << "," << k->shots;
        }
        s << "," << r.forward.WinRate() << "\n";
    }
    return s.str();
}

// Win rate (0 at the bottom, 100 % at the top) against the level: the expert blue, the novice orange,
// forward-only red; boss levels shaded, grid lines every 10 % and every sixth level.
bool BalanceTool::WritePng(const std::vector<BalanceRow>& rows, const std::string& file, std::string& error) {
    const int n = static_cast<int>(rows.size());
    const int left = 40, right = 20, top = 20, bottom = 30, step = 28;
    // Thirty levels give 40 + 20 + 29 * 28 = 872 pixels by 350. The minimum of one step keeps some
    // plot width for a single level.
    Canvas c(left + right + std::max(n - 1, 1) * step, top + bottom + 300);
    const int plotH = 300;
    const auto X = [&](int i) { return left + i * step; };
    // Image rows count downwards, so the rate is inverted: 100 % is row 20, 50 % row 170 and 0 %
    // row 320.
    const auto Y = [&](double rate) { return top + static_cast<int>(std::lround(plotH * (1.0 - rate / 100.0))); };
    for (int i = 0; i < n; ++i) {
        // Boss bands reach half a step to each side of their level. They are painted first because
        // later drawing covers earlier drawing.
        if (rows[static_cast<size_t>(i)].boss)
            c.Rect(X(i) - step / 2, top, X(i) + step / 2, top + plotH + 1, {236, 226, 250});
    }
    for (int p = 0; p <= 100; p += 10)
        c.Line(left, Y(p), X(n - 1), Y(p), p == 40 || p == 60 ? std::array<unsigned char, 3>{200, 230, 200}
                                                              : std::array<unsigned char, 3>{225, 225, 225}, 0);
    for (int i = 0; i < n; ++i) {
        c.Line(X(i), top + plotH, X(i), top + plotH + (rows[static_cast<size_t>(i)].level % 6 == 0 ? 12 : 5), {90, 90, 90}, 0);
    }
    c.Line(left, top, left, top + plotH, {90, 90, 90}, 0);
    c.Line(left, top + plotH, X(n - 1), top + plotH, {90, 90, 90}, 0);
    const auto series = [&](auto rate, std::array<unsigned char, 3> colour, bool joined) {
        for (int i = 0; i < n; ++i) {
            const int y = Y(rate(rows[static_cast<size_t>(i)]));
            if (joined && i > 0)
                c.Line(X(i - 1), Y(rate(rows[static_cast<size_t>(i - 1)])), X(i), y, colour, 1);
            c.Dot(X(i), y, colour, joined ? 3 : 4);
        }
    };
    // Forward is drawn first, as loose and slightly larger dots, so the two joined curves stay
    // visible where they meet it.
    series([](const BalanceRow& r) { return r.forward.WinRate(); }, {220, 50, 50}, false);
    series([](const BalanceRow& r) { return r.expert.WinRate(); }, {40, 90, 220}, true);
    series([](const BalanceRow& r) { return r.novice.WinRate(); }, {240, 140, 30}, true);
    if (!stbi_write_png(file.c_str(), c.w, c.h, 3, c.px.data(), c.w * 3)) {
        error = file + ": cannot be written";
        return false;
    }
    return true;
}

int BalanceTool::Main(const std::vector<std::string>& args, const fs::path& contentRoot, std::ostream& out,
                      std::ostream& err) {
    std::string error;
    const std::optional<BalanceOptions> parsed = Parse(args, error);
    if (!parsed) {
        err << "boomblade: " << error << "\n";
        return 2;
    }
    const BalanceOptions& o = *parsed;
    // The runs take minutes: a path that cannot be written is found before they start.
    for (const std::string* file : {&o.csvFile, &o.pngFile}) {
        // An empty path means the output was not asked for, and it is not checked.
        if (const std::string why = file->empty() ? "" : OutputFiles::Unwritable(*file); !why.empty()) {
            err << "boomblade: balance: " << why << "\n";
            return 1;
        }
    }
    // The nesting fixes each run's index: with 10 seeds, level 1 novice seed 1 is run 10. The
    // defaults make 30 * 3 * 10 = 900 runs.
    std::vector<Run> runs;
    for (int level = o.firstLevel; level <= o.lastLevel; ++level)
        for (int skill = 0; skill < kSkillCount; ++skill)
            for (int seed = 1; seed <= o.seeds; ++seed) runs.push_back({level, seed, skill});
    // hardware_concurrency may return 0 when the count is unknown, which the lower bound turns
    // into 1. The upper bound avoids workers with nothing to play.
    const int jobs = std::clamp(o.jobs ? o.jobs : static_cast<int>(std::thread::hardware_concurrency()), 1,
                                static_cast<int>(runs.size()));
    const fs::path scratch = fs::temp_directory_path() / ("boomblade-balance-" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    std::vector<pid_t> workers;
    // A fork copies unwritten buffers into the child, where the same text could be printed a
    // second time.
    out.flush();
    err.flush();
    for (int w = 0; w < jobs; ++w) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            Work(w, jobs, runs, scratch, contentRoot, o.seconds);
            // Ends the child at once, without running the exit handlers and static destructors it
            // inherited from the parent.
            std::_Exit(0);
        }
        // The workers already started are kept and waited for. The runs of those that were not
        // started show up as missing below.
        if (pid < 0) {
            err << "boomblade: balance: cannot start worker " << w << "\n";
            break;
        }
        workers.push_back(pid);
    }
    bool failed = workers.size() != static_cast<size_t>(jobs);
    // Each child is waited for before its file is read, so the files no longer grow.
    for (const pid_t pid : workers) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        failed |= !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    }
    std::vector<json> results(runs.size(), json::object());
    std::vector<bool> seen(runs.size(), false);
    for (int w = 0; w < jobs; ++w) {
        // A worker that never started left no file; the stream then fails to open and yields no
        // lines.
        std::ifstream in(scratch / ("worker" + std::to_string(w) + ".jsonl"));
        std::string line;
        while (std::getline(in, line)) {
            json r = json::parse(line, nullptr, false);
            // A line cut short by a crash does not parse, gets an index past the end and is
            // dropped, so its run stays unseen.
            const size_t i = r.is_object() ? r.value("index", runs.size()) : runs.size();
            if (i < runs.size()) {
                // A failed run's line has an index but no "result", so it counts as missing even
                // though a line arrived.
                seen[i] = r.contains("result");
                results[i] = std::move(r);
            }
        }
    }
    fs::remove_all(scratch);
    const size_t missing = static_cast<size_t>(std::count(seen.begin(), seen.end(), false));
    if (missing) {
        err << "boomblade: balance: " << missing << " of " << runs.size() << " runs gave no result\n";
        failed = true;
    }
    // The table and the files are produced even after failures, from whatever results there are;
    // the exit code tells that they are incomplete.
    const std::vector<BalanceRow> rows = Tally(o, runs, results, BossInterval(contentRoot));
    PrintTable(rows, out);
    if (!o.csvFile.empty()) {
        std::ofstream csv(o.csvFile, std::ios::binary | std::ios::trunc);
        csv << Csv(rows);
        if (!csv) {
            err << "boomblade: balance: " << o.csvFile << ": cannot be written\n";
            failed = true;
        }
    }
    if (!o.pngFile.empty() && !WritePng(rows, o.pngFile, error)) {
        err << "boomblade: balance: " << error << "\n";
        failed = true;
    }
    return failed ? 1 : 0;
}
