/*
 * Makes the render components and assets known to the engine: RegisterRenderTypes enters the
 * component classes in the global registry and one loader per asset type with AssetLoaders. A
 * loader turns a reference string into an asset, either one built in code for a recognised
 * "builtin:" name or, except for meshes, one read from a file found through the load context.
 * Loaders return null when they cannot deliver, and the messages they make go to the context
 * together with the pointer they were given. Materials and particle presets share one template,
 * since both are JSON objects read into declared fields.
 */
#include "engine/render/RenderTypes.h"

#include "engine/content/AssetFile.h"
#include "engine/content/AssetLoaders.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticlePreset.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/WeaponTrail.h"

namespace {

constexpr std::string_view kBuiltin = "builtin:";

// The length is compared first: for a string shorter than the suffix the unsigned subtraction
// would wrap around.
bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Meshes come from built-in primitives only. A file name and a misspelt primitive both fall
// through to the error, whose list is put together from Mesh::PrimitiveNames, so it follows that
// list when primitives are added.
std::shared_ptr<Asset> LoadMesh(const std::string& ref, const std::string& pointer, AssetLoadContext& ctx) {
    if (ref.starts_with(kBuiltin)) {
        if (auto type = Mesh::PrimitiveFromName(std::string_view(ref).substr(kBuiltin.size()))) {
            return Mesh::CreatePrimitive(*type);
        }
    }
    std::string names;
    for (const char* n : Mesh::PrimitiveNames())
        names += std::string(names.empty() ? "" : ", ") + "builtin:" + n;
    ctx.Error(pointer, "unknown mesh \"" + ref + "\"; expected one of " + names);
    return nullptr;
}

std::shared_ptr<Asset> LoadTexture(const std::string& ref, const std::string& pointer,
                                   AssetLoadContext& ctx) {
    if (ref == "builtin:white")
        return Texture::Solid(glm::vec4(1.0f));
    if (ref == "builtin:checker")
        return Texture::Checker(64, 8, glm::vec4(1.0f), glm::vec4(0.8f, 0.8f, 0.8f, 1.0f));
    if (ref == "builtin:softdot")
        return Texture::SoftDot(64);
    // The known built-in names have returned by now, so whatever still has the prefix is refused
    // here, even "builtin:foo.png", instead of being looked up as a file.
    if (ref.starts_with(kBuiltin) || !EndsWith(ref, ".png")) {
        ctx.Error(pointer, "unknown texture \"" + ref +
                               "\"; expected a .png file or builtin:white, builtin:checker, builtin:softdot");
        return nullptr;
    }
    // No message is added here when the path does not resolve; the context has been given the
    // reference and the pointer.
    const auto file = ctx.ResolvePath(ref, pointer);
    if (!file)
        return nullptr;
    std::string error;
    auto tex = Texture::LoadFile(*file, error);
    if (!tex) {
        ctx.Error(pointer, error);
        return nullptr;
    }
    // Keeps the reference as it was written, not the resolved path the pixels were read from.
    tex->path = ref;
    return tex;
}

// Material and particle files: a JSON object whose keys are the asset's declared fields.
template <class A>
std::shared_ptr<Asset> LoadFieldFile(const std::string& ref, const std::string& pointer,
                                     AssetLoadContext& ctx, std::string_view suffix, const char* owner) {
    // Checked before anything is read, so a reference to the wrong kind of file gets a message
    // naming the expected suffix. A must be default-constructible and have a path.
    if (!EndsWith(ref, suffix)) {
        ctx.Error(pointer, "expected a \"*" + std::string(suffix) + "\" file, got \"" + ref + "\"");
        return nullptr;
    }
    const auto json = ctx.ReadJson(ref, pointer);
    if (!json)
        return nullptr;
    auto asset = std::make_shared<A>();
    asset->path = ref;
    AssetFile file(ref, ctx);
    // Reads into a default-constructed asset. Failure is asked for afterwards, and an asset that
    // failed is dropped, so callers never receive a partly read one.
    file.Read(*json, "", owner, *asset);
    if (file.Failed())
        return nullptr;
    return asset;
}

std::shared_ptr<Asset> LoadMaterial(const std::string& ref, const std::string& pointer,
                                    AssetLoadContext& ctx) {
    // The one built-in material. Another such name, say "builtin:red", goes on to the file loader
    // and is refused there by the suffix test.
    if (ref == "builtin:default")
        return Material::Default();
    return LoadFieldFile<Material>(ref, pointer, ctx, ".material.json", "Material");
}

std::shared_ptr<Asset> LoadPreset(const std::string& ref, const std::string& pointer, AssetLoadContext& ctx) {
    return LoadFieldFile<ParticlePreset>(ref, pointer, ctx, ".particles.json", "ParticlePreset");
}

}  // namespace

void RegisterRenderTypes() {
    auto& r = ComponentRegistry::Global();
    r.Register<Camera>("Camera");
    r.Register<Light>("Light");
    r.Register<MeshFilter>("MeshFilter");
    r.Register<MeshRenderer>("MeshRenderer");
    r.Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    r.Register<ParticleSystem>("ParticleSystem");
    r.Register<TrailRenderer>("TrailRenderer");
    r.Register<WeaponTrail>("WeaponTrail");

    // Loaders are keyed by the asset's C++ type. The functions are local to this file, so these
    // registrations are the only way the rest of the program reaches them.
    AssetLoaders::Register(typeid(Mesh), "mesh", LoadMesh);
    AssetLoaders::Register(typeid(Texture), "texture", LoadTexture);
    AssetLoaders::Register(typeid(Material), "material", LoadMaterial);
    AssetLoaders::Register(typeid(ParticlePreset), "particle preset", LoadPreset);
    // The callback shows a visitor the declared fields of a temporary Material holding default
    // values; it dies when the callback returns, so a visitor must not keep references into it.
    // The suffix and owner name repeat those in LoadMaterial and have to change together with
    // them.
    AssetLoaders::RegisterFile(typeid(Material), {".material.json", "Material", [](FieldVisitor& v) {
                                                      Material m;
                                                      m.VisitFields(v);
                                                  },
                                                  {},
                                                  {}});
    // The same pairing for presets: suffix and owner name must match those in LoadPreset.
    AssetLoaders::RegisterFile(typeid(ParticlePreset), {".particles.json", "ParticlePreset", [](FieldVisitor& v) {
                                                            ParticlePreset p;
                                                            p.VisitFields(v);
                                                        },
                                                        {},
                                                        {}});
}
