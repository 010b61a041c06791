/*
 * Connects the animation types to the engine's registries: Animator under its component name, and
 * both asset types with their JSON loader and the file form that describes their files.
 */
#include "engine/anim/AnimTypes.h"

#include "engine/anim/AnimationJson.h"
#include "engine/anim/Animator.h"
#include "engine/content/AssetLoaders.h"
#include "engine/core/ComponentRegistry.h"

void RegisterAnimTypes() {
    ComponentRegistry::Global().Register<Animator>("Animator");
    AssetLoaders::Register(typeid(AnimatorController), "animator controller", &AnimationJson::LoadController);
    AssetLoaders::Register(typeid(AnimationClip), "animation clip", &AnimationJson::LoadClip);
    AssetLoaders::RegisterFile(typeid(AnimatorController), AnimationJson::ControllerFileForm());
    AssetLoaders::RegisterFile(typeid(AnimationClip), AnimationJson::ClipFileForm());
}
