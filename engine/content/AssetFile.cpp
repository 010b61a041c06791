/*
 * Ties the two reader hooks to the load context and raises errorCount for each error and each
 * failed nested load; both hooks capture this and the context by reference.
 */
#include "engine/content/AssetFile.h"

AssetFile::AssetFile(std::string f, AssetLoadContext& context) : file(std::move(f)) {
    hooks.error = [this, &context](const std::string& pointer, const std::string& what) {
        ++errorCount;
        context.ErrorAt(file, pointer, what);
    };
    hooks.loadAsset = [this, &context](std::type_index type, const std::string& reference,
                                       const std::string& pointer) {
        std::shared_ptr<Asset> asset = context.LoadAssetFrom(file, type, reference, pointer);
        errorCount += asset == nullptr ? 1 : 0;
        return asset;
    };
}
