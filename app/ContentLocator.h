#pragma once
// Which content folder the program reads. In order:
//   1. $BOOM_CONTENT_DIR when set;
//   2. the installed content next to the program (<prefix>/share/boomblade/content for
//      <prefix>/bin/boomblade) when it exists;
//   3. for a program inside its build folder only: ./content when it exists, else the source
//      tree's content folder;
//   4. otherwise the installed location anyway, so that an installed program whose content is
//      missing says where it looked instead of reading some source tree.
#include <filesystem>
#include <string>

struct ContentSearch {
    std::string envDir;                    // $BOOM_CONTENT_DIR ("" when unset)
    std::filesystem::path executableDir;   // the running program's folder ("" when unknown)
    std::filesystem::path contentFromBin;  // installed content relative to the program's folder
    std::filesystem::path installedDir;    // installed content when executableDir is unknown
    std::filesystem::path buildDir;        // the build folder the program was built in
    std::filesystem::path sourceContent;   // the source tree's content folder
};

class ContentLocator {
public:
    static std::filesystem::path Choose(const ContentSearch& search);
    // The search for this program, as built and as it runs now.
    static ContentSearch ForThisProgram();
};
