/*
 * Turns a recorded run into checksummed JSON text and back. Serialize hashes the compact dump of
 * the body and then adds the checksum as the last key; Parse takes that key out, dumps the rest
 * the same way and compares, so both directions depend on Dump and on ordered_json keeping the key
 * order. Parse reads the fields only after that, into a local replay that replaces this object at
 * the very end, so a refused file leaves it unchanged. Save and Load add the file access.
 */
#include "app/ReplayFile.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/BoundedRead.h"

using nlohmann::ordered_json;

namespace {

// kHeader below spells this name out again, so the two must change together.
constexpr const char* kFormat = "boomblade-replay";
// What every written replay starts with: a file that does, but does not parse, is damaged.
constexpr std::string_view kHeader = "{\"format\":\"boomblade-replay\"";
// The deepest a replay nests is a press inside a frame inside the input list.
constexpr size_t kMaxDepth = 4;
// An hour of play is a few megabytes.
constexpr size_t kMaxBytes = 256u << 20;
// 9999-12-31 23:59:59.9999999 UTC in ticks of 100 ns since 0001-01-01.
constexpr int64_t kMaxClockTicks = 3'155'378'975'999'999'999;

// Compares as double, before any cast: 1e39 is a valid double but lies above FLT_MAX, about
// 3.4e38.
bool FitsFloat(const ordered_json& v) {
    return v.is_number() && std::abs(v.get<double>()) <= FLT_MAX;
}

// Mixes in one byte at a time with an XOR and a multiplication that wraps at 64 bits. Changing
// either constant would make existing replays fail their checksum.
std::string Checksum(const std::string& text) {
    uint64_t h = 1469598103934665603ULL;
    for (const unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    // 16 hex digits and the terminator. The zero padding keeps the length fixed for small hashes
    // too.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

// Everything but the checksum, in a fixed form, so that the checksum covers the values.
ordered_json Body(const ReplayFile& r) {
    ordered_json prefs = ordered_json::array();
    for (const auto& [key, value] : r.prefs) {
        ordered_json p = {{"key", key}};
        // At most one of the three tests matches, so an entry has the key and one value, the two
        // members Parse insists on.
        if (const int* i = std::get_if<int>(&value))
            p["int"] = *i;
        if (const float* f = std::get_if<float>(&value))
            p["float"] = *f;
        if (const std::string* s = std::get_if<std::string>(&value))
            p["string"] = *s;
        prefs.push_back(std::move(p));
    }
    ordered_json input = ordered_json::array();
    for (const ReplayFrame& f : r.frames) {
        // The presses follow the axes in the same flat array: axes (0, 1) with two presses give
        // four elements, and Parse reads names from index 2 on.
        ordered_json e = ordered_json::array({f.axes.x, f.axes.y});
        for (const std::string& p : f.presses)
            e.push_back(p);
        input.push_back(std::move(e));
    }
    // "format" has to stay first, because kHeader is matched against the very start of the text.
    // The order of the other keys is part of what the checksum covers.
    return {
        {"format", kFormat},    {"version", ReplayFile::kVersion}, {"seed", r.seed},           {"dt", r.dt},
        {"scene", r.sceneFile}, {"clockStart", r.clockStart},     {"prefs", std::move(prefs)},
        {"input", std::move(input)}};
}

// Compact and without ASCII escaping. The strict handler throws on text that is not valid UTF-8,
// which Save and Parse turn into an error message.
std::string Dump(const ordered_json& j) {
    return j.dump(-1, ' ', false, ordered_json::error_handler_t::strict);
}

}  // namespace

std::string ReplayFile::Serialize() const {
    ordered_json body = Body(*this);
    // Taken before the checksum key is added, so it covers everything else and not itself.
    const std::string sum = Checksum(Dump(body));
    body["checksum"] = sum;
    return Dump(body) + "\n";
}

bool ReplayFile::Save(const std::string& path, std::string& error) const {
    std::string text;
    try {
        // Done before any file is opened, so text that cannot be serialised leaves the disk
        // untouched.
        text = Serialize();
    } catch (const std::exception& e) {
        error = path + ": cannot be written (" + e.what() + ")";
        return false;
    }
    const std::string temporary = path + ".tmp";
    {
        // Written beside the target, so that the rename stays in one folder. The enclosing block
        // closes the stream before the file is renamed.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Pushes the buffered bytes out, so that a full disk shows in the test below and not after
        // the rename.
        out.flush();
        if (!out) {
            error = path + ": cannot be written";
            std::error_code ec;
            std::filesystem::remove(temporary, ec);
            return false;
        }
    }
    std::error_code ec;
    // An earlier replay at this path stays whole until this step replaces it.
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        // The message is built first, because the remove call reuses ec and would overwrite the
        // reason.
        error = path + ": cannot be written (" + ec.message() + ")";
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

bool ReplayFile::Load(const std::string& path, std::string& error) {
    std::string text, why;
    if (!BoundedRead::File(path, kMaxBytes, text, why)) {
        error = path + ": " + why;
        return false;
    }
    return Parse(text, path, error);
}

bool ReplayFile::Parse(const std::string& text, const std::string& file, std::string& error) {
    const auto fail = [&](const std::string& what) {
        error = file + ": " + what;
        return false;
    };
    // Noted before parsing to choose the wording: text with the replay header is called damaged,
    // anything else not a replay.
    const bool headed = std::string_view(text).starts_with(kHeader);
    // The depth is checked on the text: the checksum step below re-serialises the document
    // recursively.
    if (BoundedRead::JsonDepth(text) > kMaxDepth)
        return fail(headed ? "damaged (nested deeper than a replay is)"
                           : "not a Boomblade replay (nested deeper than a replay is)");
    ordered_json doc;
    try {
        doc = ordered_json::parse(text);
    } catch (const std::exception&) {
        return fail(headed ? "damaged (not valid JSON)" : "not a Boomblade replay (not JSON)");
    }
    // The object test comes first because value() throws on other JSON types. A missing "format"
    // yields null, which differs from kFormat.
    if (!doc.is_object() || doc.value("format", ordered_json()) != kFormat)
        return fail("not a Boomblade replay (no \"format\": \"boomblade-replay\")");
    if (!doc.contains("version") || !doc["version"].is_number_integer())
        return fail("/version: expected the replay format version");
    // A negative version such as -1 passes the integer test above but is not unsigned, so it is
    // refused here before it could be read as a huge number.
    if (!doc["version"].is_number_unsigned() || doc["version"].get<uint64_t>() != kVersion)
        return fail("replay format version " + doc["version"].dump() +
                    " is not supported (this build reads version " + std::to_string(kVersion) + ")");
    if (!doc.contains("checksum") || !doc["checksum"].is_string())
        return fail("/checksum: missing; the file is damaged");
    const std::string stored = doc["checksum"].get<std::string>();
    // What is left must dump to the text Serialize hashed. Since it is dumped again, extra
    // whitespace in the file does not matter, while a changed value or key order does.
    doc.erase("checksum");
    std::string dumped;
    try {
        dumped = Dump(doc);
    } catch (const std::exception&) {
        return fail("damaged (invalid text)");
    }
    if (Checksum(dumped) != stored)
        return fail("damaged (the checksum does not match its contents)");

    ReplayFile r;
    // Indexing a key that is absent adds it as null, which the type test then refuses; "dt",
    // "scene", "prefs" and "input" rely on the same. This must stay after the checksum step, or
    // the added keys would be hashed too.
    const auto& seed = doc["seed"];
    if (!seed.is_number_unsigned())
        return fail("/seed: expected a whole number");
    r.seed = seed.get<uint64_t>();
    const auto& dt = doc["dt"];
    if (!dt.is_number() || !(dt.get<double>() > 0) || dt.get<double>() > 1.0 / 3.0)
        return fail("/dt: expected a frame time above 0 and at most 1/3");
    r.dt = dt.get<double>();
    if (!doc["scene"].is_string())
        return fail("/scene: expected a string");
    r.sceneFile = doc["scene"].get<std::string>();
    // Optional: without it r keeps kDefaultClockStart.
    if (doc.contains("clockStart")) {
        const auto& clock = doc["clockStart"];
        // The range is tested as unsigned, so the later conversion to int64_t cannot overflow.
        if (!clock.is_number_unsigned() || clock.get<uint64_t>() > static_cast<uint64_t>(kMaxClockTicks))
            return fail("/clockStart: expected UTC ticks since 0001-01-01, up to the year 9999");
        r.clockStart = doc["clockStart"].get<int64_t>();
    }
    const auto& prefs = doc["prefs"];
    if (!prefs.is_array())
        return fail("/prefs: expected a list");
    for (size_t i = 0; i < prefs.size(); ++i) {
        const auto& p = prefs[i];
        const std::string at = "/prefs/" + std::to_string(i);
        // Two members in all means the key and one value; an entry with both "int" and "float" is
        // refused.
        if (!p.is_object() || !p.contains("key") || !p["key"].is_string() || p.size() != 2)
            return fail(at + ": expected {\"key\": ..., \"int\"|\"float\"|\"string\": value}");
        const std::string key = p["key"].get<std::string>();
        if (p.contains("int") && p["int"].is_number_integer()) {
            const auto& i = p["int"];
            // Tested in the signedness the number was parsed with: 3000000000 is refused as above
            // INT32_MAX, and a value beyond int64_t is never read as a negative one.
            const bool fits = i.is_number_unsigned() ? i.get<uint64_t>() <= INT32_MAX
                                                     : i.get<int64_t>() >= INT32_MIN && i.get<int64_t>() <= INT32_MAX;
            if (!fits)
                return fail(at + "/int: expected a whole number -2147483648 … 2147483647");
            r.prefs.emplace_back(key, PrefValue(static_cast<int>(i.get<int64_t>())));
        } else if (p.contains("float") && p["float"].is_number()) {
            if (!FitsFloat(p["float"]))
                return fail(at + "/float: expected a number within a float's range");
            r.prefs.emplace_back(key, PrefValue(p["float"].get<float>()));
        } else if (p.contains("string") && p["string"].is_string()) {
            r.prefs.emplace_back(key, PrefValue(p["string"].get<std::string>()));
        } else {
            return fail(at + ": expected an int, float or string value");
        }
    }
    const auto& input = doc["input"];
    if (!input.is_array())
        return fail("/input: expected a list of frames");
    r.frames.reserve(input.size());
    for (size_t i = 0; i < input.size(); ++i) {
        const auto& f = input[i];
        const std::string at = "/input/" + std::to_string(i);
        // Two numbers are the minimum, a frame without presses.
        if (!f.is_array() || f.size() < 2 || !f[0].is_number() || !f[1].is_number())
            return fail(at + ": expected [horizontal, vertical, pressed button names...]");
        ReplayFrame frame;
        // Checked as doubles: a double beyond a float's range cannot be cast to one.
        const double h = f[0].get<double>(), v = f[1].get<double>();
        if (!(std::abs(h) <= 1.0) || !(std::abs(v) <= 1.0))
            return fail(at + ": expected axes in -1 … 1");
        frame.axes = glm::vec2(static_cast<float>(h), static_cast<float>(v));
        for (size_t k = 2; k < f.size(); ++k) {
            if (!f[k].is_string())
                return fail(at + "/" + std::to_string(k) + ": expected a button name");
            frame.presses.push_back(f[k].get<std::string>());
        }
        r.frames.push_back(std::move(frame));
    }
    *this = std::move(r);
    return true;
}
