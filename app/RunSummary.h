#pragma once
// The JSON summary a headless run prints as its last line on stdout:
//   {"frames":600,"level":3,"result":"won","kills":21,"enemies":21,"coins":140,"coinsWon":14,"stars":3,"throws":9,
//    "stats":{"shots":4,"reflected":1,"blasts":2}}
// coins is the coin total as stored at the end of the play, coinsWon the coins picked up in it; stats
// counts the armed enemies' fight: projectiles they launched, bullets the saber sent back, missile blasts;
// throws the player's saber throws.
// The game fills it through a provider set at start-up (app/Registration.cpp); without one the run
// reports level 0, result "none" and zeros.
#include <cstdint>
#include <functional>
#include <string>

class Engine;

struct RunSummary {
    uint64_t frames = 0;
    int level = 0;
    std::string result = "none";  // "won", "lost" or "none"
    int kills = 0;
    int enemies = 0;
    int coins = 0;
    int coinsWon = 0;
    int stars = 0;
    int throws = 0;  // saber throws
    struct Stats {
        int shots = 0;
        int reflected = 0;
        int blasts = 0;
    } stats;

    std::string ToJson() const;

    // Called after the last frame, before the quit step, while the game scene still exists.
    using Provider = std::function<void(Engine& engine, RunSummary& summary)>;
    static void SetProvider(Provider provider);
    static const Provider& GetProvider();
};
