/*
 * Maps content paths to canonical files and command-line files back to content paths. Resolve
 * judges the text with CheckForm first and only then touches the disk: it joins the path to
 * canonicalRoot, follows links, tests Contains and last looks at the file's status. ContentPathOf
 * runs the other way and relies on the same Contains test. Both compare against canonicalRoot,
 * which the constructor computes once, so both sides of a comparison have the same form.
 */
#include "engine/content/ContentRoot.h"

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

ContentRoot::ContentRoot(fs::path rootPath) : root(std::move(rootPath)) {
    std::error_code ec;
    // weakly_canonical accepts a folder that does not exist, so a missing root is no error here;
    // Resolve then reports its files as not found.
    canonicalRoot = fs::weakly_canonical(fs::absolute(root, ec), ec);
    if (ec)
        canonicalRoot = root.lexically_normal();
}

std::string ContentRoot::CheckForm(const std::string& contentPath) {
    if (contentPath.empty())
        return "expected a content path, got an empty string";
    if (contentPath.front() == '/')
        return "'" + contentPath + "' is absolute; expected a path inside the content root";
    if (contentPath.find('\\') != std::string::npos)
        return "'" + contentPath + "' contains a backslash; content paths use '/'";
    // System calls end a path at the first NUL, so the name checked here and the name opened would
    // differ.
    if (contentPath.find('\0') != std::string::npos)
        return "content path contains a NUL character";
    size_t start = 0;
    // The bound is <= so that a trailing slash is seen: for "a/", start becomes 2, the size, and
    // the empty last segment is refused. "a//b" fails the same way at its middle segment.
    while (start <= contentPath.size()) {
        const size_t slash = contentPath.find('/', start);
        const std::string segment =
            contentPath.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (segment == "..")
            return "'" + contentPath + "' leaves the content root ('..' is not allowed)";
        if (segment == "." || segment.empty())
            return "'" + contentPath +
                   "' has an empty or '.' segment; expected a plain path such as 'prefabs/Coin.prefab.json'";
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return {};
}

// Compares whole path components, not characters, so with the root /data/content the file
// /data/content2/x is outside, though its text starts alike. The root itself counts as inside.
bool ContentRoot::Contains(const fs::path& canonicalFile) const {
    auto r = canonicalRoot.begin();
    auto f = canonicalFile.begin();
    for (; r != canonicalRoot.end(); ++r, ++f) {
        if (r->empty())
            continue;  // trailing separator
        if (f == canonicalFile.end() || *r != *f)
            return false;
    }
    return true;
}

std::optional<fs::path> ContentRoot::Resolve(const std::string& contentPath, std::string& what) const {
    what = CheckForm(contentPath);
    if (!what.empty())
        return std::nullopt;
    std::error_code ec;
    const fs::path joined = canonicalRoot / fs::path(contentPath);
    // Follows every symbolic link on the way, so a link pointing out of the root is caught here.
    const fs::path canonical = fs::weakly_canonical(joined, ec);
    if (ec) {
        what = "'" + contentPath + "' cannot be resolved (" + ec.message() + ")";
        return std::nullopt;
    }
    if (!Contains(canonical)) {
        what = "'" + contentPath + "' leaves the content root through a symbolic link";
        return std::nullopt;
    }
    const fs::file_status status = fs::status(canonical, ec);
    // An error while asking for the status, not just a missing file, ends in this message too.
    if (ec || !fs::exists(status)) {
        what = "file not found: '" + contentPath + "'";
        return std::nullopt;
    }
    if (!fs::is_regular_file(status)) {
        what = "'" + contentPath + "' is not a regular file";
        return std::nullopt;
    }
    return canonical;
}

std::optional<std::string> ContentRoot::ContentPathOf(const fs::path& file, std::string& what) const {
    std::error_code ec;
    // Needed because weakly_canonical would also accept a file that is not there.
    if (!fs::exists(file, ec)) {
        what = "file not found";
        return std::nullopt;
    }
    const fs::path canonical = fs::weakly_canonical(fs::absolute(file, ec), ec);
    if (ec || !Contains(canonical)) {
        what = "outside the content root " + canonicalRoot.string();
        return std::nullopt;
    }
    // The path is taken after links are followed, so it names a link's target, not the link;
    // generic_string gives '/' on every platform.
    return canonical.lexically_relative(canonicalRoot).generic_string();
}

fs::path ContentRoot::Default(const fs::path& fallback) {
    // An empty variable counts as unset; a set one is returned without a look at the disk.
    if (const char* env = std::getenv("BOOM_CONTENT_DIR"); env && *env)
        return fs::path(env);
    std::error_code ec;
    if (fs::is_directory("content", ec))
        return fs::path("content");
    return fallback;
}
