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

// What the parser is given for a top-level value token: the token itself, or a stand-in (null,
// with why it cannot be stored; or a finite number for one beyond a double, which the parser refuses).
std::string_view StandIn(std::string_view token, std::string& why) {
    if (token[0] == '[' || token[0] == '{') {
        why = std::string("expected an integer, a number or a text, not ") + (token[0] == '[' ? "array" : "object");
        return "null";
    }
    if (token[0] == '"') {
        if (Decoded(token))
            return token;
        why = "not a valid text (bad UTF-8 or a bad escape)";
        return "null";
    }
    // Also a word the parser refuses outright that strtod reads as infinite ("-Infinity", as some
    // writers put it): better read as a number than the whole file lost.
    const std::string number(token);
    char* stop = nullptr;
    const double value = std::strtod(number.c_str(), &stop);
    if (stop == number.c_str() + number.size() && std::isinf(value))
        return value < 0 ? "-1.7976931348623157e308" : "1.7976931348623157e308";
    return token;
}

}  // namespace

PrefsFileScan PrefsFileScan::Of(std::string_view s) {
    PrefsFileScan as{std::string(s), {}, {}};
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
        std::string why;
        scan.text.append(s.substr(i, keyEnd - i)).append(":").append(StandIn(value, why));
        scan.stored[*key] = std::string(value);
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
