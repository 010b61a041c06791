#include "engine/prefs/PrefsFileScan.h"

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>

namespace {

constexpr size_t kEnd = std::string_view::npos;

size_t SkipSpace(std::string_view s, size_t i) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r'))
        ++i;
    return i;
}

// Just past the string that starts at s[i] ('"'), or kEnd when it does not end.
size_t StringEnd(std::string_view s, size_t i) {
    for (++i; i < s.size(); ++i) {
        if (s[i] == '\\')
            ++i;
        else if (s[i] == '"')
            return i + 1;
    }
    return kEnd;
}

// Just past the list or object that starts at s[i], strings inside it skipped, or kEnd.
size_t CompoundEnd(std::string_view s, size_t i) {
    size_t depth = 0;
    while (i < s.size()) {
        if (s[i] == '"') {
            i = StringEnd(s, i);
            if (i == kEnd)
                return kEnd;
            continue;
        }
        if (s[i] == '[' || s[i] == '{')
            ++depth;
        else if ((s[i] == ']' || s[i] == '}') && --depth == 0)
            return i + 1;
        ++i;
    }
    return kEnd;
}

// Just past a number or a literal (true, false, null, or anything else the parser will refuse).
size_t WordEnd(std::string_view s, size_t i) {
    while (i < s.size() && s[i] != ',' && s[i] != '}' && s[i] != ']' && s[i] != ' ' && s[i] != '\t' &&
           s[i] != '\n' && s[i] != '\r')
        ++i;
    return i;
}

std::optional<std::string> Decoded(std::string_view token) {
    try {
        return nlohmann::json::parse(token).get<std::string>();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

// Why the value token at the start of a top-level value cannot be stored, or "" when the parser
// may have it.
std::string Unreadable(std::string_view token) {
    if (token[0] == '[' || token[0] == '{')
        return std::string("expected an integer, a number or a text, not ") + (token[0] == '[' ? "array" : "object");
    if (token[0] == '"')
        return Decoded(token) ? "" : "not a valid text (bad UTF-8 or a bad escape)";
    if (token[0] == '-' || (token[0] >= '0' && token[0] <= '9')) {
        const std::string number(token);
        char* stop = nullptr;
        const double value = std::strtod(number.c_str(), &stop);
        if (stop == number.c_str() + number.size() && std::isinf(value))
            return number + " is beyond the range of a stored number";
    }
    return "";
}

}  // namespace

PrefsFileScan PrefsFileScan::Of(std::string_view s) {
    PrefsFileScan as{std::string(s), {}};
    PrefsFileScan scan;
    size_t i = SkipSpace(s, 0);
    if (i == s.size() || s[i] != '{')
        return as;
    scan.text = "{";
    i = SkipSpace(s, i + 1);
    if (i < s.size() && s[i] == '}')
        return as;
    while (true) {
        // "key": value
        if (i >= s.size() || s[i] != '"')
            return as;
        const size_t keyEnd = StringEnd(s, i);
        const std::optional<std::string> key = keyEnd == kEnd ? std::nullopt : Decoded(s.substr(i, keyEnd - i));
        const size_t colon = key ? SkipSpace(s, keyEnd) : kEnd;
        if (colon >= s.size() || s[colon] != ':')
            return as;
        const size_t start = SkipSpace(s, colon + 1);
        if (start >= s.size())
            return as;
        const size_t end = s[start] == '"'                       ? StringEnd(s, start)
                           : s[start] == '[' || s[start] == '{' ? CompoundEnd(s, start)
                                                                : WordEnd(s, start);
        if (end == kEnd || end == start)
            return as;
        const std::string_view value = s.substr(start, end - start);
        std::string why = Unreadable(value);
        scan.text.append(s.substr(i, keyEnd - i)).append(":").append(why.empty() ? value : "null");
        if (why.empty())
            scan.unreadable.erase(*key);
        else
            scan.unreadable[*key] = std::move(why);
        // , or }
        i = SkipSpace(s, end);
        if (i >= s.size() || (s[i] != ',' && s[i] != '}'))
            return as;
        scan.text += s[i];
        if (s[i] == '}')
            break;
        i = SkipSpace(s, i + 1);
    }
    scan.text.append(s.substr(i + 1));  // whatever follows is the parser's to refuse
    return scan;
}
