#pragma once
// Reads animation clips (*.anim.json) and animator controllers (*.controller.json) with the content
// field reader (their declared form is in AnimationFileForms.h; the format is described in
// docs/anim.md). Errors name the file and the JSON pointer in it, and a file with any error yields
// nothing.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"

class AssetFile;
struct AssetFileForm;
class AssetLoadContext;

class AnimationJson {
public:
    // pointer: where the clip stands in its file ("" for a whole file); fallbackName names a clip
    // that has no "name" of its own.
    static std::shared_ptr<AnimationClip> ParseClip(const nlohmann::json& json, const std::string& pointer,
                                                    const std::string& fallbackName, AssetFile& file);
    static std::shared_ptr<AnimatorController> ParseController(const nlohmann::json& json, AssetFile& file);
    // The same for a controller held in memory; errors name context.File().
    static std::shared_ptr<AnimatorController> ParseController(const nlohmann::json& json,
                                                               AssetLoadContext& context);

    // The file forms registered for the two kinds (rules shared with the reader above).
    static const AssetFileForm& ClipFileForm();
    static const AssetFileForm& ControllerFileForm();

    // The loaders registered for AnimationClip and AnimatorController: reference = content path.
    static std::shared_ptr<Asset> LoadClip(const std::string& reference, const std::string& pointer,
                                           AssetLoadContext& context);
    static std::shared_ptr<Asset> LoadController(const std::string& reference, const std::string& pointer,
                                                 AssetLoadContext& context);
};
