/*
 * Builds the engine's system list in a fixed order and hands back handles to the systems that
 * callers use. The engine takes each system over, so the handles hold only while it keeps them. A
 * renderer can come with the options or join later through AddRendererLater; both ways place it
 * before the interface and switch rendering on.
 */
#include "app/GameAssembly.h"

#include "app/Registration.h"
#include "engine/audio/Audio.h"
#include "engine/audio/MixerOutput.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/haptics/Haptics.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/UiSystem.h"
#include "flow/GameSettings.h"
#include "gamecore/GameConstants.h"
#include "sdk/varnel/Varnel.h"

GameSystems AssembleGame(Engine& engine, AssemblyOptions options) {
    RegisterAllTypes();
    Input& input = engine.AddSystem(std::make_unique<Input>());
    Haptics& haptics = engine.AddSystem(std::make_unique<Haptics>());
    Clock& clock = engine.AddSystem(std::make_unique<Clock>());
    PlayerPrefs& prefs = engine.AddSystem(std::make_unique<PlayerPrefs>(options.dataDir));
    engine.AddSystem(std::make_unique<PhysicsWorld>());
    VarnelOptions analytics;
    analytics.dataDir = options.dataDir;
    analytics.sendReports = options.sendReports;
    engine.AddSystem(std::make_unique<Varnel>(std::move(analytics)));
    Audio& audio = engine.AddSystem(std::make_unique<Audio>());
    if (!options.soundsDir.empty()) {
        // Opened aside (a sound server, or a driver that is not there, takes 30-150 ms): the first
        // frame does not wait for it, the sound starts a few frames later.
        audio.OpenOutputAside([dir = options.soundsDir] {
            // This may run after AssembleGame has returned, so the folder is copied into the
            // capture. A device that fails to open does not stop the game: the reason travels as a
            // warning beside a null output.
            OpenedOutput opened;
            std::string error;
            opened.output = MixerOutput::Open(dir, error, &opened.warnings);
            if (!opened.output)
                opened.warnings.push_back("sound: " + error + "; the game plays on in silence");
            return opened;
        });
    }
    RenderSystem* renderer = options.renderer ? &engine.AddSystem(std::move(options.renderer)) : nullptr;
    engine.renderingEnabled = renderer != nullptr;
    UiSystem& ui = engine.AddSystem(std::make_unique<UiSystem>());
    ui.clickSound = Sounds::kButtonPress;
    if (options.joystick)
        ui.AddJoystick(std::make_shared<FloatingJoystick>());
    // The values fill GameSystems by position, so their order must follow its fields.
    return {input, haptics, clock, prefs, renderer, ui, audio};
}

RenderSystem& AddRendererLater(Engine& engine, GameSystems& systems, std::unique_ptr<RenderSystem> renderer) {
    RenderSystem& added = engine.InsertSystemBefore(std::move(renderer), systems.ui);
    systems.renderer = &added;
    engine.renderingEnabled = true;
    // ApplyStoredQuality is given no engine, so this one is made current first; the renderer must
    // be in place by then.
    Engine::CurrentScope current(engine);
    GameSettings::ApplyStoredQuality();
    systems.ui.OnRendererAdded();
    return added;
}
