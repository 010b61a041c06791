/*
 * Returns the version and commit compiled in from the generated header, so they change only with a
 * rebuild.
 */
#include "app/Version.h"

#include "BuildInfo.h"  // generated into the build folder (cmake/WriteBuildInfo.cmake)

std::string Version::Number() { return BOOM_BUILD_VERSION; }

std::string Version::Commit() { return BOOM_BUILD_COMMIT; }

std::string Version::Line() {
    std::string line = "boomblade " + Number();
    if (!Commit().empty())
        line += " (commit " + Commit() + ")";
    return line;
}
