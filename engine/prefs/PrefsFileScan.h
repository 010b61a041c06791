#pragma once
// A first look at the text of prefs.json, key by key, for the values that would make the JSON parser
// refuse the whole file and lose every key with them. A text that is not valid UTF-8 or has a bad
// escape, and (as no stored value is one) any list or object, however deep, is put out of the way
// as null and named with its key, so that it alone falls back to its default. A number beyond a
// double (1e400) is given to the parser as the largest double of its sign: it reads like any other
// number beyond the range of an integer. Each value's text, as the file has it, is kept too, so
// that a save can write back what it could not read. Linear and without recursion; a text that is
// not one object of keys is given back as it was, for the parser to say what is wrong with it.
#include <map>
#include <string>
#include <string_view>

struct PrefsFileScan {
    std::string text;  // what the parser is given
    // Top-level key → why its value cannot be read (the later one when a key is written twice).
    std::map<std::string, std::string, std::less<>> unreadable;
    // Top-level key → its value's text in the file (the later one when a key is written twice);
    // empty when the text is given back as it was.
    std::map<std::string, std::string, std::less<>> stored;

    static PrefsFileScan Of(std::string_view text);
};
