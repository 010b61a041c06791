/*
 * Gathers the content files to check, validates them through one shared ContentLibrary and prints
 * the errors followed by a count. Path problems and content problems go into the same list, so one
 * bad file does not stop the others, and the exit code follows from whether that list is empty.
 * Only an unusable content root ends the run early.
 */
#include "app/Validator.h"

#include <algorithm>

#include "app/GeneratorValidation.h"
#include "app/Registration.h"
#include "engine/content/ContentLibrary.h"

namespace fs = std::filesystem;

namespace {

void CollectJson(const fs::path& folder, std::vector<fs::path>& out) {
    std::error_code ec;
    // Symbolic links to folders are not followed: a link out of the root must not pull files in.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".json")
            out.push_back(it->path());
    }
    // Directory iteration has no guaranteed order; sorting keeps the error output the same from
    // run to run.
    std::sort(out.begin(), out.end());
}

}  // namespace

int Validator::Run(const std::vector<std::string>& paths, const fs::path& contentRoot, std::ostream& out,
                   std::ostream& err) {
    std::error_code ec;
    if (!fs::is_directory(contentRoot, ec)) {
        err << contentRoot.string() << ": the content root is not a folder\n";
        return 1;
    }
    RegisterAllTypes();
    ContentLibrary library(contentRoot);
    std::vector<fs::path> files;
    std::vector<ContentError> errors;
    if (paths.empty())
        CollectJson(contentRoot, files);
    for (const std::string& p : paths) {
        if (fs::is_directory(p, ec)) {
            // A folder (or a link to one) outside the root would check nothing and look clean.
            std::string what;
            if (!library.Root().ContentPathOf(p, what))
                errors.push_back({p, "", what});
            else
                CollectJson(p, files);
        } else {
            // Taken as given, whatever its extension; only folder searches filter for .json.
            files.emplace_back(p);
        }
    }
    size_t checked = 0;
    for (const fs::path& file : files) {
        std::string what;
        const auto contentPath = library.Root().ContentPathOf(file, what);
        if (!contentPath) {
            errors.push_back({file.string(), "", what});
            continue;
        }
        ++checked;
        // Comparing the count afterwards shows whether Validate found fault with this file; the
        // generator check runs only on files that passed.
        const size_t before = errors.size();
        library.Validate(*contentPath, errors);
        if (errors.size() == before)
            GeneratorValidation::Check(library, *contentPath, file, errors);
    }
    // Without this, an empty folder would end with no errors and exit code 0.
    if (checked == 0 && errors.empty())
        errors.push_back({paths.empty() ? contentRoot.string() : paths.front(), "", "no content files to check"});
    for (const ContentError& e : errors)
        err << e.ToString() << "\n";
    out << "validate: " << checked << (checked == 1 ? " file" : " files") << " checked, " << errors.size()
        << (errors.size() == 1 ? " error" : " errors") << "\n";
    return errors.empty() ? 0 : 1;
}
