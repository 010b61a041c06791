/*
 * Decides before a run whether its output paths can be used. Paths are compared as files rather
 * than as text, and writing is tried by really opening the file. Clash and Unwritable answer with
 * a message, and an empty string means no objection.
 */
#include "app/OutputFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

bool OutputFiles::SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec))
        return fs::equivalent(a, b, ec);
    // At least one path does not exist yet, so there are no two files to compare; the normalised
    // absolute paths stand in, and "./a.json" equals "a.json".
    return fs::weakly_canonical(fs::absolute(a, ec), ec) == fs::weakly_canonical(fs::absolute(b, ec), ec);
}

std::string OutputFiles::Clash(const std::vector<Named>& inputs, const std::vector<Named>& outputs) {
    for (size_t i = 0; i < outputs.size(); ++i) {
        for (const Named& in : inputs) {
            if (SameFile(outputs[i].file, in.file))
                return outputs[i].what + " '" + outputs[i].file + "' would overwrite " + in.what +
                       (in.what.starts_with("--") ? " file" : " (" + in.file + ")");
        }
        for (size_t k = 0; k < i; ++k) {
            if (SameFile(outputs[i].file, outputs[k].file))
                return outputs[i].what + " and " + outputs[k].what + " name the same file '" +
                       outputs[i].file + "'";
        }
    }
    return {};
}

std::string OutputFiles::Unwritable(const std::string& file) {
    std::error_code ec;
    // symlink_status does not follow a link, so a dangling link counts as existing and is not
    // removed below.
    const bool existed = fs::exists(fs::symlink_status(file, ec));
    std::FILE* probe = std::fopen(file.c_str(), "ab");
    if (!probe)
        return file + ": cannot be written (" + std::strerror(errno) + ")";
    std::fclose(probe);
    if (!existed)
        fs::remove(file, ec);
    return {};
}
