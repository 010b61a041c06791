#pragma once
// Appends JSON values to a text the caller keeps, byte for byte as nlohmann::json's dump writes
// them (UTF-8 left as it is, numbers in its shortest round-trip form), so a file or a line written
// every so often reuses one buffer instead of building a document. Plain ASCII texts and integers
// are written here; other texts and every float go through nlohmann's own writer, kept per thread,
// which allocates nothing once warm.
#include <cstdint>
#include <string>
#include <string_view>

namespace JsonText {
// How a text that is not valid UTF-8 is written: Strict throws nlohmann::json::type_error (as dump()
// does), Replace writes U+FFFD for each bad sequence.
enum class BadUtf8 { Strict, Replace };

void AppendString(std::string& out, std::string_view text, BadUtf8 bad = BadUtf8::Strict);
void AppendInt(std::string& out, int64_t value);
void AppendFloat(std::string& out, double value);
}  // namespace JsonText
