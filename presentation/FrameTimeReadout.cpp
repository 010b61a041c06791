#include "presentation/FrameTimeReadout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

std::string_view FrameTimeReadout::Text() {
    return Format(deltaTime, buffer);
}

std::string_view FrameTimeReadout::Format(float seconds, std::array<char, 48>& out) {
    // In double, rounded half away from zero to the shown digits, as "0.0" and "0." do.
    const double milliseconds = std::round(static_cast<double>(seconds) * 1000.0 * 10.0) / 10.0;
    const double fps = seconds > 0.0f ? std::round(1.0 / static_cast<double>(seconds)) : 0.0;
    const int n = std::snprintf(out.data(), out.size(), "%.1f ms (%.0f fps)", milliseconds, fps);
    return {out.data(), n > 0 ? std::min(static_cast<size_t>(n), out.size() - 1) : 0};
}
