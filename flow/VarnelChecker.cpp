/*
 * Measures two spans on the UTC line and reports them: the time away, from the stored quit moment
 * to the SDK's initialisation, and the time played, from the start to the quit. OnInitialized
 * takes the first from LoadClosingTime; OnApplicationQuit stores a new quit moment and counts up
 * to it. Between launches the moment lives in the preferences as text, written through
 * PackLocalDate and read back through UnpackLocalDate.
 */
#include "flow/VarnelChecker.h"

#include <charconv>
#include <limits>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "sdk/varnel/Varnel.h"

Ref<VarnelChecker> VarnelChecker::Instance;

namespace {
constexpr uint64_t kLocalKindBit = uint64_t{1} << 63;
// Bits 0 to 61 carry the ticks; bit 62 is masked out on reading.
constexpr uint64_t kTicksMask = (uint64_t{1} << 62) - 1;
constexpr int64_t kTicksCeiling = int64_t{1} << 62;
// 9999-12-31 23:59:59.9999999, the last representable moment.
constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;

std::string SessionEventName(int32_t session, const char* what) {
    return "Session:" + std::to_string(session) + ":" + what;
}
}  // namespace

void VarnelChecker::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("currentSession", currentSession);
    v.Field("offlineTime", offlineTime);
}

void VarnelChecker::Awake() {
    Instance = this;
    Varnel* sdk = Varnel::Get();
    // A checker that returns here never gets a startingTime, which OnApplicationQuit takes as the
    // sign to use the SDK's own start.
    if (!sdk || sdk->Initialized())
        return;
    // The handler may outlive this checker if the SDK is told later; the Ref notices.
    sdk->AddInitializedHandler(this, [self = Ref<VarnelChecker>(this)] {
        if (VarnelChecker* checker = self.Get())
            checker->OnInitialized();
    });
}

void VarnelChecker::OnDisable() {
    if (Varnel* sdk = Varnel::Get())
        sdk->RemoveInitializedHandler(this);
}

void VarnelChecker::OnInitialized() {
    isInitialized = true;
    if (!PlayerPrefs::HasKey(kLaunchedKey)) {
        // Saved at once: a crash before the next save must not report a second first launch.
        PlayerPrefs::SetInt(kLaunchedKey, 1);
        PlayerPrefs::Save();
        Varnel::DesignEvent("GameLaunched", 0.0f);
    }
    (void)PlayerPrefs::GetInt(kSessionKey, 1);  // read for the stored format; the number stays 1
    // Has to come before the event, which dereferences both moments; this call sets them.
    LoadClosingTime();
    Varnel::DesignEvent(SessionEventName(currentSession, "Started"),
                        static_cast<float>(WholeMinutes(*closingTime, *startingTime)));
}

void VarnelChecker::LoadClosingTime() {
    // One clock reading serves both moments, so with nothing usable stored the time away is
    // exactly 0.
    const UtcTime now = Clock::UtcNow();
    closingTime = ReadClosingTime().value_or(now);
    startingTime = now;
}

std::optional<UtcTime> VarnelChecker::ReadClosingTime() const {
    if (!PlayerPrefs::HasKey(kClosingTimeKey))
        return std::nullopt;
    const std::string text = PlayerPrefs::GetString(kClosingTimeKey, "");
    int64_t packed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), packed);
    std::optional<UtcTime> moment;
    // The whole text must be the number: "12x" parses as 12 but stops short of the end and is
    // refused. A number too large for 64 bits fails through ec.
    if (ec == std::errc() && end == text.data() + text.size() && !text.empty())
        moment = UnpackLocalDate(packed);
    if (!moment) {
        Log::Warning("stored preference \"ClosingTime\": \"" + text +
                     "\" is not a packed local date; the time away counts as 0");
    }
    return moment;
}

void VarnelChecker::OnApplicationQuit() {
    // Must run first: it replaces the previous quit moment in closingTime with the present one,
    // and the seconds played are counted up to that.
    SaveClosingTime();
    const Varnel* sdk = Varnel::Get();
    // A checker of a later scene load never handled the initialisation: the session began when
    // the SDK's did.
    std::optional<UtcTime> start = startingTime;
    if (!start && sdk)
        start = sdk->SessionStartedAt();
    const int played = start ? WholeSeconds(*start, *closingTime) : 0;
    Varnel::DesignEvent(SessionEventName(currentSession, "Played"), static_cast<float>(played));
    Log::Info("Game Quit");
}

void VarnelChecker::SaveClosingTime() {
    const UtcTime now = Clock::UtcNow();
    closingTime = now;
    // Taken for the same moment that is converted to local time, so that PackLocalDate's
    // subtraction gives back the UTC ticks even around a clock change.
    const std::chrono::seconds offset = Clock::LocalOffsetAt(now);
    PlayerPrefs::SetString(kClosingTimeKey, std::to_string(PackLocalDate(Clock::ToLocal(now), offset)));
    PlayerPrefs::Save();
}

std::optional<LocalTime> VarnelChecker::LocalClosingTime() const {
    if (!closingTime)
        return std::nullopt;
    return Clock::ToLocal(*closingTime);
}

int64_t VarnelChecker::PackLocalDate(LocalTime local, std::chrono::seconds offset) {
    // Local 14:00 at offset +2 h packs as the ticks of 12:00. The result is negative only at the
    // very start of the calendar: 01:00 on the first day at +2 h gives -36,000,000,000, stored as
    // 2^62 minus that amount.
    int64_t ticks = TicksSinceYearOne(local) - std::chrono::duration_cast<ClockTicks>(offset).count();
    if (ticks < 0)
        ticks += kTicksCeiling;
    return static_cast<int64_t>(static_cast<uint64_t>(ticks) | kLocalKindBit);
}

std::optional<UtcTime> VarnelChecker::UnpackLocalDate(int64_t packed) {
    const auto bits = static_cast<uint64_t>(packed);
    // Bit 63 is the sign bit, so zero and positive numbers are refused here.
    if ((bits & kLocalKindBit) == 0)
        return std::nullopt;
    auto ticks = static_cast<int64_t>(bits & kTicksMask);
    // Real dates end at kMaxTicks, well below 2^62, so a larger value can only be a wrapped
    // negative one; subtracting 2^62 restores it.
    if (ticks > kMaxTicks)
        ticks -= kTicksCeiling;
    return UtcFromTicksSinceYearOne(ticks);
}

namespace {
// Whole units from `from` to `to`; 0 when `to` is earlier (the clock was set back).
template <class Unit>
int Whole(UtcTime from, UtcTime to) {
    if (to <= from)
        return 0;
    // Part units are dropped: 119 seconds count as 1 minute. The count is capped while still 64
    // bits wide, since a span of about 68 years in seconds no longer fits an int.
    const auto count = std::chrono::floor<Unit>(to - from).count();
    return static_cast<int>(std::min<int64_t>(count, std::numeric_limits<int>::max()));
}
}  // namespace

int VarnelChecker::WholeMinutes(UtcTime from, UtcTime to) {
    return Whole<std::chrono::minutes>(from, to);
}

int VarnelChecker::WholeSeconds(UtcTime from, UtcTime to) {
    return Whole<std::chrono::seconds>(from, to);
}
