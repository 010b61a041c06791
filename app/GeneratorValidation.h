#pragma once
// The part of `boomblade validate` that proves a level generator's data complete (see
// levelgen/GeneratorDataCheck.h): for a template file whose objects carry a LevelGenerator, each
// problem becomes a content error naming the file and the JSON pointer of the generator's field.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/ContentError.h"

class ContentLibrary;

class GeneratorValidation {
public:
    static void Check(ContentLibrary& library, const std::string& contentPath, const std::filesystem::path& file,
                      std::vector<ContentError>& errors);
};
