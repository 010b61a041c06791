/*
 * Observe picks the size to believe from two readings and times how long they differ, returning a
 * fix once the grace runs out.
 */
#include "engine/platform/WindowSizeTracker.h"

#include <cmath>

WindowSizeTracker::Fix WindowSizeTracker::Observe(const WindowSizeReport& report, double now) {
    if (!report.nativePoints || *report.nativePoints == report.sdlPoints) {
        points = report.sdlPoints;
        pixels = report.sdlPixels;
        disagreeingSince.reset();
        return Fix::None;
    }
    // SDL's pixels per point still hold (the density does not change with the size).
    const glm::vec2 density = report.sdlPoints.x > 0 && report.sdlPoints.y > 0
                                  ? glm::vec2(report.sdlPixels) / glm::vec2(report.sdlPoints)
                                  : glm::vec2(1.0f);
    // With 800 points shown as 1600 pixels the density is 2, so a native width of 500 gives 1000
    // pixels.
    points = *report.nativePoints;
    pixels = glm::ivec2(glm::round(glm::vec2(points) * density));
    if (!disagreeingSince)
        disagreeingSince = now;
    if (now - *disagreeingSince < grace)
        return Fix::None;
    disagreeingSince.reset();
    return report.sdlFullscreen ? Fix::LeaveFullscreen : Fix::ResyncSize;
}
