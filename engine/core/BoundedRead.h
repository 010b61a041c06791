#pragma once
// Reading files that come from outside (content, stored preferences, input timelines, replays)
// without trusting them: only regular files, only up to a size, and JSON only up to a nesting depth,
// checked before any recursive parse or walk sees the text.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace BoundedRead {

// The whole of a regular file of at most maxBytes into text; false with why ("not a regular file",
// "larger than N bytes", "cannot be read (reason)"). A FIFO, a device or a folder is refused without
// blocking on it, and a file that grows while it is read is refused at the limit.
bool File(const std::filesystem::path& path, size_t maxBytes, std::string& text, std::string& why);

// For a file that a library opens itself (an image, a sound): true when path is a regular file of at
// most maxBytes, checked without opening it; else false with why, in the words of File.
bool Check(const std::filesystem::path& path, size_t maxBytes, std::string& why);

// The deepest nesting of [ and { in a JSON text (brackets inside strings do not count). Linear, no
// recursion: safe on any input.
size_t JsonDepth(std::string_view text);

}  // namespace BoundedRead
