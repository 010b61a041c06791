#pragma once
// What `boomblade --version` prints: the version from the build and the commit it was built from.
#include <string>

class Version {
public:
    static std::string Number();  // e.g. "0.1.0"
    static std::string Commit();  // e.g. "3f2a9c1d0b7e", with "-modified" for local changes; "" if unknown
    // "boomblade 0.1.0 (commit 3f2a9c1d0b7e)", or "boomblade 0.1.0" when the commit is unknown.
    static std::string Line();
};
