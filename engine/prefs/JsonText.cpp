/*
 * Appends JSON tokens to the caller's text: integers and printable ASCII are formatted directly,
 * while other texts and floats pass through a per-thread nlohmann serializer and its buffer.
 */
#include "engine/prefs/JsonText.h"

#include <charconv>
#include <memory>

#include <nlohmann/json.hpp>

namespace {

// nlohmann's serializer bound to a buffer of its own; the value written is taken from the buffer.
class Writer {
public:
    explicit Writer(nlohmann::json::error_handler_t bad)
        : serializer(std::make_shared<nlohmann::detail::output_string_adapter<char>>(buffer), ' ', bad) {}
    void Append(std::string& out, const nlohmann::json& value) {
        // Clearing first drops whatever a dump that threw left behind; out grows only after a
        // complete dump.
        buffer.clear();
        serializer.dump(value, false, false, 0);
        out += buffer;
    }

private:
    std::string buffer;
    nlohmann::detail::serializer<nlohmann::json> serializer;
};

Writer& WriterFor(JsonText::BadUtf8 bad) {
    thread_local Writer strict(nlohmann::json::error_handler_t::strict);
    thread_local Writer replace(nlohmann::json::error_handler_t::replace);
    return bad == JsonText::BadUtf8::Strict ? strict : replace;
}

bool PlainAscii(std::string_view text) {
    for (const char c : text) {
        // Bytes from 0x80 up fail either way: negative where char is signed, above 0x7e where it
        // is not.
        if (c < 0x20 || c > 0x7e)
            return false;
    }
    return true;
}

}  // namespace

void JsonText::AppendString(std::string& out, std::string_view text, BadUtf8 bad) {
    if (!PlainAscii(text)) {
        WriterFor(bad).Append(out, nlohmann::json(text));
        return;
    }
    out += '"';
    for (const char c : text) {
        // Control characters never get here, so these two are the only escapes needed.
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
}

void JsonText::AppendInt(std::string& out, int64_t value) {
    // The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
    // room.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

void JsonText::AppendFloat(std::string& out, double value) {
    // NaN and infinities come out as null.
    WriterFor(BadUtf8::Strict).Append(out, nlohmann::json(value));
}
