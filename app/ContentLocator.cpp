#include "app/ContentLocator.h"

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

// Set by app/CMakeLists.txt; these defaults keep the file compiling on its own.
#ifndef BOOM_CONTENT_FROM_BIN
#define BOOM_CONTENT_FROM_BIN "../share/boomblade/content"
#endif
#ifndef BOOM_INSTALLED_CONTENT_DIR
#define BOOM_INSTALLED_CONTENT_DIR "/usr/local/share/boomblade/content"
#endif
#ifndef BOOM_BUILD_DIR
#define BOOM_BUILD_DIR ""
#endif
#ifndef BOOM_DEFAULT_CONTENT_DIR
#define BOOM_DEFAULT_CONTENT_DIR "content"
#endif

namespace {

bool IsDirectory(const fs::path& p) {
    std::error_code ec;
    return !p.empty() && fs::is_directory(p, ec);
}

// True when `inner` is `outer` or lies below it (both made canonical as far as they exist).
bool IsInside(const fs::path& inner, const fs::path& outer) {
    if (inner.empty() || outer.empty())
        return false;
    std::error_code ec;
    const fs::path a = fs::weakly_canonical(inner, ec);
    const fs::path b = fs::weakly_canonical(outer, ec);
    auto ia = a.begin();
    for (auto ib = b.begin(); ib != b.end(); ++ib, ++ia) {
        if (ib->empty())
            continue;  // trailing separator
        if (ia == a.end() || *ia != *ib)
            return false;
    }
    return true;
}

}  // namespace

fs::path ContentLocator::Choose(const ContentSearch& s) {
    if (!s.envDir.empty())
        return fs::path(s.envDir);
    const fs::path installed =
        s.executableDir.empty() ? s.installedDir : (s.executableDir / s.contentFromBin).lexically_normal();
    if (IsDirectory(installed))
        return installed;
    if (IsInside(s.executableDir, s.buildDir))
        return IsDirectory("content") ? fs::path("content") : s.sourceContent;
    return installed;
}

ContentSearch ContentLocator::ForThisProgram() {
    ContentSearch s;
    if (const char* env = std::getenv("BOOM_CONTENT_DIR"))
        s.envDir = env;
    std::error_code ec;
    // Linux names the running program here; elsewhere the folder stays unknown and the configured
    // install location is used.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec)
        s.executableDir = exe.parent_path();
    s.contentFromBin = BOOM_CONTENT_FROM_BIN;
    s.installedDir = BOOM_INSTALLED_CONTENT_DIR;
    s.buildDir = BOOM_BUILD_DIR;
    s.sourceContent = BOOM_DEFAULT_CONTENT_DIR;
    return s;
}
