#pragma once
// `boomblade schema [FILE]`: writes the JSON Schema of every content file (ContentSchema) for every
// registered component and asset kind, to FILE or to out.
#include <ostream>
#include <string>

class SchemaCommand {
public:
    // 0 when written, 1 (with the reason on err) when FILE cannot be written.
    static int Run(const std::string& file, std::ostream& out, std::ostream& err);
};
