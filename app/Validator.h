#pragma once
// `boomblade validate [PATH...]`: checks content files (all *.json under the content root, or the
// files and folders given, which must lie inside it). Every error goes to err as
// "<file>: <JSON pointer>: <what was expected>"; one summary line goes to out.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

class Validator {
public:
    // 0 when every file is fine, 1 otherwise.
    static int Run(const std::vector<std::string>& paths, const std::filesystem::path& contentRoot,
                   std::ostream& out, std::ostream& err);
};
