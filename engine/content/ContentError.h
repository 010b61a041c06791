#pragma once
// One problem found in a content file: the file (content path or the path given by the user), the
// JSON pointer of the offending value ("" for the whole file) and what was expected there.
#include <string>
#include <vector>

struct ContentError {
    std::string file;
    std::string pointer;
    std::string what;

    // "<file>: <pointer>: <what>"; a whole-file problem reads "<file>: <what>".
    std::string ToString() const;
    bool operator==(const ContentError&) const = default;
};

// Escapes one key for a JSON pointer ("~" → "~0", "/" → "~1").
std::string JsonPointerToken(const std::string& key);
// Appends errors from `more` that `into` does not hold yet (the same template can be reached twice).
void AppendUnique(std::vector<ContentError>& into, const std::vector<ContentError>& more);
