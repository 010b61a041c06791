/*
 * Lets asset loaders run without touching the disk: they read from a map of texts, and failures
 * end up as strings in a list next to an empty result. Nested loads go through the same object, so
 * they share its cache and errors.
 */
#pragma once
// An asset load context over files held in memory, for loader tests: records errors as
// "<file>: <pointer>: <what>" and caches loaded assets by (type, reference) like the content library.
// While a loader runs, File() is the file that named the asset.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/AssetLoaders.h"

class MemoryAssetContext final : public AssetLoadContext {
public:
    std::map<std::string, std::string> files;
    std::vector<std::string> errors;
    std::string file = "test.json";

    const std::string& File() const override { return file; }
    void Error(const std::string& pointer, const std::string& what) override { ErrorAt(file, pointer, what); }
    // An empty pointer is left out, giving "a.json: what" and not "a.json: : what".
    void ErrorAt(const std::string& where, const std::string& pointer, const std::string& what) override {
        errors.push_back(pointer.empty() ? where + ": " + what : where + ": " + pointer + ": " + what);
    }
    std::optional<std::string> ReadText(const std::string& path, const std::string& pointer) override {
        const auto it = files.find(path);
        if (it == files.end()) {
            Error(pointer, "no file \"" + path + "\"");
            return std::nullopt;
        }
        return it->second;
    }
    std::optional<nlohmann::json> ReadJson(const std::string& path, const std::string& pointer) override {
        auto text = ReadText(path, pointer);
        if (!text)
            return std::nullopt;
        // Parsing with exceptions off yields a discarded value for bad input. A missing file was
        // already reported by ReadText, so it is not reported twice.
        auto j = nlohmann::json::parse(*text, nullptr, false);
        if (j.is_discarded()) {
            Error(pointer, "\"" + path + "\" is not valid JSON");
            return std::nullopt;
        }
        return j;
    }
    // Paths are returned as written, so keys in the file map must match the references exactly.
    std::optional<std::string> ResolvePath(const std::string& path, const std::string&) override {
        return path;
    }
    // Switches the current file to the referrer while the loader runs and restores it afterwards,
    // so errors after a nested load name the outer file again. Failed loads are not cached: asking
    // again runs the loader again and repeats its errors.
    std::shared_ptr<Asset> LoadAssetFrom(const std::string& referrer, std::type_index type,
                                         const std::string& reference, const std::string& pointer) override {
        const auto key = std::make_pair(type, reference);
        if (const auto it = cache.find(key); it != cache.end())
            return it->second;
        const AssetLoaders::Loader* loader = AssetLoaders::Find(type);
        if (!loader) {
            ErrorAt(referrer, pointer, "no loader for " + AssetLoaders::KindName(type));
            return nullptr;
        }
        const std::string outer = file;
        file = referrer;
        auto asset = (*loader)(reference, pointer, *this);
        file = outer;
        if (asset)
            cache[key] = asset;
        return asset;
    }
    std::string AllErrors() const {
        std::string all;
        for (const auto& e : errors)
            all += e + "\n";
        return all;
    }

private:
    // The type is part of the key, so one reference can be loaded as two kinds of asset.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> cache;
};
