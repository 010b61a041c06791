/*
 * Writes the content schema as indented JSON to a file, or to out when no file is named.
 */
#include "app/SchemaCommand.h"

#include <fstream>

#include "app/Registration.h"
#include "engine/content/ContentSchema.h"

int SchemaCommand::Run(const std::string& file, std::ostream& out, std::ostream& err) {
    // Must come first, as the schema describes the registered types.
    RegisterAllTypes();
    const std::string text = ContentSchema::Build().dump(1) + "\n";
    if (file.empty()) {
        out << text;
        return 0;
    }
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream << text;
    // Closing flushes, so a late write error is still seen below.
    stream.close();
    if (!stream) {
        err << file << ": cannot be written\n";
        return 1;
    }
    return 0;
}
