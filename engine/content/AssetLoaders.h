#pragma once
// Loaders of shared content (materials, meshes, textures, animator controllers, particle presets),
// by asset type. A component's asset field names its asset by a reference string, usually a path
// inside the content root ("materials/enemy_red.material.json"); each engine module registers a
// loader for its asset types, and the loader may also accept built-in names of its own
// ("builtin:box"). The content library caches what was loaded by (type, reference).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/FieldReader.h"
#include "engine/core/Asset.h"
#include "engine/core/Fields.h"

class AssetLoadContext {
public:
    virtual ~AssetLoadContext() = default;
    // The file whose field names the asset, for messages.
    virtual const std::string& File() const = 0;
    // Records an error at the naming field, "<File()>: <pointer>: <what>"; the load fails at the end.
    virtual void Error(const std::string& pointer, const std::string& what) = 0;
    // Records an error inside another file (the asset file being read), "<file>: <pointer>: <what>".
    virtual void ErrorAt(const std::string& file, const std::string& pointer, const std::string& what) = 0;
    // Reads a content file by its content-relative path; nullopt (with an error recorded) when it is
    // missing, outside the content root, not a regular file or larger than content files may be.
    virtual std::optional<std::string> ReadText(const std::string& path, const std::string& pointer) = 0;
    virtual std::optional<nlohmann::json> ReadJson(const std::string& path, const std::string& pointer) = 0;
    // The absolute path of a content file, for loaders such as PNG that open it themselves: checked to
    // be inside the root and a regular file no larger than content files may be.
    virtual std::optional<std::string> ResolvePath(const std::string& path, const std::string& pointer) = 0;
    // Another asset named at pointer in file (e.g. a material's texture); cached like any other.
    virtual std::shared_ptr<Asset> LoadAssetFrom(const std::string& file, std::type_index type,
                                                 const std::string& reference, const std::string& pointer) = 0;
    // The same, named at pointer in File().
    std::shared_ptr<Asset> LoadAsset(std::type_index type, const std::string& reference,
                                     const std::string& pointer) {
        return LoadAssetFrom(File(), type, reference, pointer);
    }
};

// A kind of asset kept in its own JSON file: `validate` checks every file with the suffix as that
// kind, and `schema` describes it from the declared fields of a default-made file form. Keys whose
// shape depends on other values are read by the loader itself and described here by hand.
struct AssetFileForm {
    struct HandReadKey {
        std::string owner;  // as FieldReader names owners: "AnimationClip", "AnimationClip.curves"
        std::string key;
        nlohmann::json schema;  // JSON Schema of the value; "$ref"s point into the written schema's $defs
    };
    std::string suffix;  // ".material.json"
    std::string owner;   // the top object's owner name ("Material")
    std::function<void(FieldVisitor&)> visitFields;
    std::vector<std::pair<std::string, std::string>> required;  // (owner, key)
    std::vector<HandReadKey> readByLoader;
    // Sets the reader's required and caller-read keys to this form's.
    void Apply(FieldReader::Hooks& hooks) const;
};

class AssetLoaders {
public:
    // reference: the string in the content file; pointer: where it stands (for errors).
    using Loader = std::function<std::shared_ptr<Asset>(
        const std::string& reference, const std::string& pointer, AssetLoadContext& context)>;
    static void Register(std::type_index type, std::string kindName, Loader loader);
    // The loader for a type, or nullptr.
    static const Loader* Find(std::type_index type);
    static std::string KindName(std::type_index type);

    static void RegisterFile(std::type_index type, AssetFileForm form);
    // The kind whose files end in the file name's suffix, or nullptr.
    static const AssetFileForm* FileFormFor(const std::string& fileName, std::type_index* type = nullptr);
    static const AssetFileForm* FileFormOf(std::type_index type);
    // Every registered file form with its kind, ordered by kind name.
    static std::vector<std::pair<std::string, const AssetFileForm*>> FileForms();
};
