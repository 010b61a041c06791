#pragma once
// Reading an asset file with the content field reader: every problem names the asset file and the
// JSON pointer in it, and the assets the file names are loaded with the file as their referrer.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/AssetLoaders.h"
#include "engine/content/FieldReader.h"

class AssetFile {
public:
    // file: the asset file's content path, as errors name it.
    AssetFile(std::string file, AssetLoadContext& context);
    AssetFile(const AssetFile&) = delete;
    AssetFile& operator=(const AssetFile&) = delete;

    // The declared fields of target from an object of the file at pointer ("" for the whole file).
    template <class T>
    void Read(const nlohmann::json& object, const std::string& pointer, const std::string& owner, T& target,
              std::vector<std::string> ignoredKeys = {}) {
        FieldReader::Read(object, pointer, owner, target, hooks, std::move(ignoredKeys));
    }
    template <class T>
    void ReadValue(const nlohmann::json& value, const std::string& pointer, const std::string& owner, T& target) {
        FieldReader::ReadValue(value, pointer, owner, target, hooks);
    }
    void Error(const std::string& pointer, const std::string& what) { hooks.error(pointer, what); }
    FieldReader::Hooks& Hooks() { return hooks; }
    const std::string& File() const { return file; }
    // Any error so far, here or in an asset the file named.
    bool Failed() const { return errorCount > 0; }
    int ErrorCount() const { return errorCount; }

private:
    std::string file;
    FieldReader::Hooks hooks;
    int errorCount = 0;
};
