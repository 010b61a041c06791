#pragma once
// Checks on the files a command is asked to write, made before anything runs: an output may not be
// an input or another output (the run would destroy it), and an output must be writable, so that a
// typo in a path costs nothing.
#include <string>
#include <vector>

namespace OutputFiles {

struct Named {
    std::string what;  // how the command line names it: "--trace", "the stored preferences", ...
    std::string file;
};

// The same file, whether or not it exists yet (a link or a second spelling counts as the same).
bool SameFile(const std::string& a, const std::string& b);

// Empty, or one line naming the first output that is an input or an earlier output.
std::string Clash(const std::vector<Named>& inputs, const std::vector<Named>& outputs);

// Empty, or "FILE: cannot be written (reason)". Opens the file for appending, so an existing one
// keeps its bytes, and removes it again when the check created it.
std::string Unwritable(const std::string& file);

}  // namespace OutputFiles
