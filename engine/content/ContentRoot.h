#pragma once
// The content root and the paths inside it. Content files name each other by content paths:
// relative, '/'-separated, no "." or ".." segments, no backslashes, and after following symbolic
// links still inside the root. Anything else is refused, so that a content file can never make the
// game read outside its folder.
#include <filesystem>
#include <optional>
#include <string>

class ContentRoot {
public:
    // root need not be canonical; it must exist for Resolve to succeed.
    explicit ContentRoot(std::filesystem::path root);

    const std::filesystem::path& Path() const { return root; }

    // The canonical file behind a content path, or nullopt with `what` telling why (bad form,
    // leaves the root, not found, not a regular file).
    std::optional<std::filesystem::path> Resolve(const std::string& contentPath, std::string& what) const;
    // The content path of a file given on the command line (absolute or relative to the working
    // directory), or nullopt with `what` when it lies outside the root or does not exist.
    std::optional<std::string> ContentPathOf(const std::filesystem::path& file, std::string& what) const;
    // The form check of Resolve alone (no file system access); empty when fine.
    static std::string CheckForm(const std::string& contentPath);

    // The content root the app uses: $BOOM_CONTENT_DIR, else ./content when it exists, else
    // fallback (the source tree's content folder, given by the build).
    static std::filesystem::path Default(const std::filesystem::path& fallback);

private:
    bool Contains(const std::filesystem::path& canonicalFile) const;
    std::filesystem::path root;
    std::filesystem::path canonicalRoot;
};
