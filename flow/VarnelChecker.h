#pragma once
// Reports the application's sessions to the analytics SDK: the first launch ever ("GameLaunched"),
// the start of a session with the whole minutes the player was away ("Session:1:Started"), and its
// end with the whole seconds played ("Session:1:Played"). The quit moment is stored under
// "ClosingTime" for the next launch's time away.
//
// Only the checker alive when the SDK first becomes initialised handles that notification; the
// checkers of later scene loads find the SDK initialised and only report at quit, with the time
// since the SDK's session began.
//
// "ClosingTime" holds the decimal text of the quit moment in the packed local-date form: the local
// time in ticks of 100 ns since 0001-01-01 minus the local UTC offset at that moment (UTC ticks),
// plus 2^62 when negative, with bit 63 set (so the number is negative). It is read back with the
// local offset of the stored moment.
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/UtcTime.h"

class VarnelChecker final : public Component {
public:
    static Ref<VarnelChecker> Instance;

    static constexpr std::string_view kLaunchedKey = "GameAlreadyLaunched";
    static constexpr std::string_view kClosingTimeKey = "ClosingTime";
    static constexpr std::string_view kSessionKey = "Session";

    int32_t currentSession = 1;
    int32_t offlineTime = 0;  // kept for the scene format; nothing reads it
    bool isInitialized = false;
    // When the application last quit (now, on a first launch), and when this session's start was
    // handled. Moments on the UTC line; LocalClosingTime() gives the local wall-clock view.
    std::optional<UtcTime> closingTime;
    std::optional<UtcTime> startingTime;

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void OnDisable() override;
    void OnApplicationQuit() override;

    void OnInitialized();
    void LoadClosingTime();
    void SaveClosingTime();
    std::optional<LocalTime> LocalClosingTime() const;

    // The packed local-date form of a local moment whose UTC offset is `offset`.
    static int64_t PackLocalDate(LocalTime local, std::chrono::seconds offset);
    // The UTC moment of a packed local date, or nothing when `packed` is not one.
    static std::optional<UtcTime> UnpackLocalDate(int64_t packed);
    // Whole minutes from `from` to `to` (0 when `to` is earlier); likewise whole seconds.
    static int WholeMinutes(UtcTime from, UtcTime to);
    static int WholeSeconds(UtcTime from, UtcTime to);

private:
    std::optional<UtcTime> ReadClosingTime() const;
};
