/*
 * Formats errors, escapes pointer keys and merges error lists. The escape goes through the key
 * once, so the "~" it writes is not escaped again: "a/b~" becomes "a~1b~0".
 */
#include "engine/content/ContentError.h"

#include <algorithm>

std::string ContentError::ToString() const {
    if (pointer.empty())
        return file + ": " + what;
    return file + ": " + pointer + ": " + what;
}

std::string JsonPointerToken(const std::string& key) {
    std::string out;
    out.reserve(key.size());
    for (const char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

void AppendUnique(std::vector<ContentError>& into, const std::vector<ContentError>& more) {
    for (const ContentError& e : more) {
        if (std::find(into.begin(), into.end(), e) == into.end())
            into.push_back(e);
    }
}
