#pragma once
// `boomblade balance [--levels A-B] [--seeds N] [--csv FILE] [--png FILE] [--jobs N]`: plays every level
// of the range headless with the bot's skills over N seeds and reports, per level, the win rate of
// each skill, the median time to a win, and the mean stars, kills, throws and enemy shots of the wins
// (docs/balance.md). The expert plays varied (`--autoplay random`) so that each seed is its own game;
// the novice is varied anyway; `forward` only holds the joystick forward. The runs are shared out
// among N worker processes (default: the machine's cores), each playing its runs one after the other
// on a data folder of its own. --png draws the curve: win rates per level, boss levels shaded.
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

struct BalanceOptions {
    int firstLevel = 1;
    int lastLevel = 30;
    int seeds = 10;
    int jobs = 0;  // 0: the machine's cores
    double seconds = 150.0;
    std::string csvFile;
    std::string pngFile;
};

// One level's figures.
struct BalanceRow {
    int level = 0;
    bool boss = false;
    struct Skill {
        int runs = 0;
        int wins = 0;
        double medianWinSeconds = 0.0;
        double stars = 0.0, kills = 0.0, throws = 0.0, shots = 0.0;  // means over the wins
        double WinRate() const { return runs ? 100.0 * wins / runs : 0.0; }
    } expert, novice, forward;
};

class BalanceTool {
public:
    // args start with "balance". Exit 0 when every run ran, 1 when a run or an output failed (an
    // output that cannot be written before the first run), 2 for a bad command line.
    static int Main(const std::vector<std::string>& args, const std::filesystem::path& contentRoot,
                    std::ostream& out, std::ostream& err);
    static std::optional<BalanceOptions> Parse(const std::vector<std::string>& args, std::string& error);
    static std::string Csv(const std::vector<BalanceRow>& rows);
    static bool WritePng(const std::vector<BalanceRow>& rows, const std::string& file, std::string& error);
};
