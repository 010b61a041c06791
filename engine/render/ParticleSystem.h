#pragma once
// Particles simulated on the CPU in Update (so headless runs behave like windowed ones: a pooled
// effect returns itself either way) and drawn as camera-facing quads. Systems sharing a material are
// drawn in one call.
//
// Life of a play: Play() starts a cycle of `duration` seconds in which bursts fire at their times and
// rateOverTime particles per second are emitted; a looping system starts the next cycle, a
// non-looping one stops emitting. Stop() stops emitting and lets live particles finish. When a system
// has stopped emitting and its last particle has died, stopAction runs: Deactivate sets the object
// inactive (pooled effects return themselves), Destroy frees it.
// With playOnAwake the system restarts every time it is enabled. Disabling clears its particles.
#include <memory>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/render/EffectVertex.h"
#include "engine/render/Material.h"
#include "engine/render/ParticlePreset.h"
#include "engine/render/ParticleSettings.h"

enum class ParticleStopAction { None, Deactivate, Destroy };
std::span<const char* const> EnumNames(ParticleStopAction);

class ParticleSystem final : public Component {
public:
    ParticleSettings settings;
    // Overrides `settings` (and `material` when the preset has one) at creation.
    std::shared_ptr<ParticlePreset> preset;
    // How the quads are drawn; none: the built-in additive soft dot.
    std::shared_ptr<Material> material;
    ParticleStopAction stopAction = ParticleStopAction::None;

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // What Awake makes (the preset's settings, room for maxParticles), made now: for a system on an
    // object first shown during play (a pooled effect, a win's confetti), so that showing and
    // playing it allocate nothing. Safe on an inactive object; changes nothing that is shown.
    void Prepare();
    void Play();           // restarts the cycle if already playing
    void Stop();           // stops emitting; live particles finish
    void Clear();          // removes every live particle
    void Emit(int count);  // spawns particles now, playing or not
    // Advances the simulation by dt seconds (Update calls it with the frame time).
    void Simulate(float dt);

    bool IsPlaying() const { return playing; }  // a cycle started and not finished
    bool IsEmitting() const { return emitting; }
    // Emitting or with live particles.
    bool IsAlive() const { return emitting || !particles.empty(); }
    size_t ParticleCount() const { return particles.size(); }

    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        float age;
        float lifetime;
        float size;
    };
    const std::vector<Particle>& Particles() const { return particles; }

    // Appends two triangles per particle facing the camera.
    void BuildGeometry(const EffectView& view, std::vector<EffectVertex>& out) const;
    // The current engine's enabled ones (Engine::Sets() for a given engine's).
    static const std::vector<ParticleSystem*>& AllEnabled();

private:
    void ApplyPreset();
    // Counts this system among those that exist, once, so that the enabled set keeps room for it.
    void ExpectRoom();
    void SpawnOne(const glm::mat4& world);
    void Finish();

    std::vector<Particle> particles;
    bool playing = false;
    bool emitting = false;
    float cycleTime = 0.0f;
    float emitCarry = 0.0f;
    size_t nextBurst = 0;
    bool roomExpected = false;
};
