/*
 * Spawns, moves and retires particles on the CPU and turns them into camera-facing quads. Awake
 * applies the preset and reserves room, and OnEnable may start play. Update then drives Simulate,
 * which ages the living, emits new ones through SpawnOne and calls Finish once emission has ended
 * and the last particle is gone. BuildGeometry reads the same list without changing it. Positions
 * are in world or object space depending on settings.worldSpace, and spawning, gravity and drawing
 * must agree on which.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/math/MathUtil.h"

namespace {
constexpr std::array<const char*, 3> kStopActionNames = {"None", "Deactivate", "Destroy"};
float Pick(const glm::vec2& range) {
    return Random::Range(range.x, range.y);
}
glm::vec3 RandomUnit() {
    // Uniform on the sphere: z uniform in [-1, 1], angle uniform.
    const float z = Random::Range(-1.0f, 1.0f);
    const float a = Random::Range(0.0f, 2.0f * Math::kPi);
    // The radius of the unit sphere's circle at height z: z = 0.6 gives 0.8. The max guards the
    // root against a slightly negative rounding result.
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}
}  // namespace

std::span<const char* const> EnumNames(ParticleStopAction) {
    return kStopActionNames;
}

void ParticleSystem::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("settings", settings);
    v.Field("preset", preset);
    v.Field("material", material);
    v.Field("stopAction", stopAction);
}

// The room for the particles is made here, with the object, rather than at the first Play in play.
void ParticleSystem::Awake() {
    Prepare();
}

void ParticleSystem::OnDestroy() {
    if (roomExpected)
        Sets().Of<ParticleSystem>().Unexpect();
}

// The flag lets this run repeatedly while counting the system once, and tells OnDestroy whether
// there is a count to take back.
void ParticleSystem::ExpectRoom() {
    if (!roomExpected)
        Sets().Of<ParticleSystem>().Expect();
    roomExpected = true;
}

void ParticleSystem::ApplyPreset() {
    if (preset) {
        settings = preset->settings;  // into the same lists after Prepare: no allocation
        // A preset without a material leaves the system's own in place.
        if (preset->material)
            material = preset->material;
    }
}

void ParticleSystem::Prepare() {
    // Must come before the reserve, because the preset may change maxParticles. A negative maximum
    // is raised to 0, as the cast would turn it into an enormous size.
    ApplyPreset();
    ExpectRoom();
    particles.reserve(static_cast<size_t>(std::max(settings.maxParticles, 0)));
}

void ParticleSystem::OnEnable() {
    Sets().Of<ParticleSystem>().Add(*this);
    if (settings.playOnAwake)
        Play();
}

void ParticleSystem::OnDisable() {
    Sets().Of<ParticleSystem>().Remove(*this);
    particles.clear();
    playing = emitting = false;
}

const std::vector<ParticleSystem*>& ParticleSystem::AllEnabled() {
    return Engine::EnabledOfCurrent<ParticleSystem>();
}

// Restarts the emission cycle but leaves living particles alone; Clear removes those.
void ParticleSystem::Play() {
    playing = emitting = true;
    cycleTime = 0.0f;
    emitCarry = 0.0f;
    nextBurst = 0;
    particles.reserve(static_cast<size_t>(std::max(settings.maxParticles, 0)));
}

// Particles already born live out their lives. Since playing stays set, Simulate still reaches
// Finish when the last one dies.
void ParticleSystem::Stop() {
    emitting = false;
}

void ParticleSystem::Clear() {
    particles.clear();
}

void ParticleSystem::Emit(int count) {
    const glm::mat4 world = transform().LocalToWorldMatrix();
    for (int i = 0; i < count; ++i)
        SpawnOne(world);
}

void ParticleSystem::SpawnOne(const glm::mat4& world) {
    // When full, the new particle is dropped and no older one gives way.
    if (static_cast<int>(particles.size()) >= settings.maxParticles)
        return;
    glm::vec3 dir(0.0f, 0.0f, 1.0f), offset(0.0f);
    switch (settings.shape) {
        case ParticleShape::Point:
            dir = RandomUnit();
            break;
        case ParticleShape::Sphere:
            dir = RandomUnit();
            // The offset lies along the direction of travel, so particles move straight away from
            // the centre.
            offset = dir * settings.shapeRadius * Random::Value();
            break;
        case ParticleShape::Hemisphere:
            dir = RandomUnit();
            dir.y = std::abs(dir.y);
            offset = dir * settings.shapeRadius * Random::Value();
            break;
        case ParticleShape::Cone: {
            const float maxAngle = std::clamp(settings.shapeAngle, 0.0f, 90.0f) * Math::kDeg2Rad;
            // Drawing the cosine evenly, not the angle, spreads directions evenly over the cone's
            // cap. A half-angle of 60 degrees draws from 0.5 to 1.
            const float cosA = Random::Range(std::cos(maxAngle), 1.0f);
            const float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));
            const float phi = Random::Range(0.0f, 2.0f * Math::kPi);
            dir = {sinA * std::cos(phi), sinA * std::sin(phi), cosA};
            // The square root spreads starts evenly over the disc: a draw of 0.25 lands at half
            // the radius. Using the same phi as the direction makes particles flare outwards
            // instead of crossing the axis.
            const float r = settings.shapeRadius * std::sqrt(Random::Value());
            offset = {r * std::cos(phi), r * std::sin(phi), 0.0f};
            break;
        }
    }
    Particle p{};
    const float speed = Pick(settings.startSpeed);
    if (settings.worldSpace) {
        p.position = glm::vec3(world * glm::vec4(offset, 1.0f));
        // A w of 0 leaves out the object's position, and normalising removes its scale, so the
        // speed is the one picked.
        p.velocity = glm::normalize(glm::vec3(world * glm::vec4(dir, 0.0f))) * speed;
    } else {
        p.position = offset;
        p.velocity = dir * speed;
    }
    // The lower limit keeps BuildGeometry from dividing by zero.
    p.lifetime = std::max(Pick(settings.startLifetime), 1e-3f);
    p.size = Pick(settings.startSize);
    p.age = 0.0f;
    particles.push_back(p);
}

void ParticleSystem::Update() {
    Simulate(Time::DeltaTime());
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0.0f)
        dt = 0.0f;
    // Age and move first, so that particles born this step start at their spawn point.
    const float dragFactor = std::max(0.0f, 1.0f - settings.drag * dt);
    glm::vec3 gravity = settings.gravity;
    if (!settings.worldSpace)
        gravity = transform().InverseTransformDirection(gravity);
    for (Particle& p : particles) {
        p.age += dt;
        p.velocity = (p.velocity + gravity * dt) * dragFactor;
        p.position += p.velocity * dt;
    }
    // Survivors have an age below their lifetime, so the life fraction in BuildGeometry stays
    // below 1.
    std::erase_if(particles, [](const Particle& p) { return p.age >= p.lifetime; });

    if (emitting) {
        const glm::mat4 world = transform().LocalToWorldMatrix();
        float remaining = dt;
        // A long frame may cross the end of a cycle: finish this one, then start the next.
        while (emitting) {
            // The minimum length guarantees that each pass of a looping system uses up time, so
            // the loop ends.
            const float duration = std::max(settings.duration, 1e-3f);
            // With 0.9 of a 1 s cycle gone and 0.25 s to spend, this pass takes 0.1 and leaves
            // 0.15 for the next cycle.
            const float step = std::min(remaining, duration - cycleTime);
            const float end = cycleTime + step;
            // Bursts are taken in list order, so they should be sorted by time: an early one
            // listed after a later one waits for it. One timed beyond the duration is not reached.
            while (nextBurst < settings.bursts.size() && settings.bursts[nextBurst].time <= end) {
                for (int i = 0; i < settings.bursts[nextBurst].count; ++i)
                    SpawnOne(world);
                ++nextBurst;
            }
            // The fraction carries over between steps. At 30 per second and 1/60 s steps it grows
            // by 0.5, so every second step spawns one.
            emitCarry += settings.rateOverTime * step;
            while (emitCarry >= 1.0f) {
                SpawnOne(world);
                emitCarry -= 1.0f;
            }
            cycleTime = end;
            remaining -= step;
            if (cycleTime < duration)
                break;
            if (settings.looping) {
                cycleTime = 0.0f;
                nextBurst = 0;
                // When the step ends exactly with the cycle, bursts at time 0 wait for the next
                // call.
                if (remaining <= 0.0f)
                    break;
            } else {
                emitting = false;
            }
        }
    }
    // A looping system gets here after Stop, since its emission does not end by itself.
    if (playing && !emitting && particles.empty())
        Finish();
}

void ParticleSystem::Finish() {
    // Cleared first, so the stop action runs once for each Play.
    playing = false;
    switch (stopAction) {
        case ParticleStopAction::None:
            break;
        case ParticleStopAction::Deactivate:
            gameObject().SetActive(false);
            break;
        case ParticleStopAction::Destroy:
            if (Engine* e = GetEngine())
                e->Destroy(gameObject());
            break;
    }
}

// Appends six vertices for each particle and leaves what is already in the list. The object's
// matrix moves the centres of object-space particles, but its scale does not change the size of
// their quads.
void ParticleSystem::BuildGeometry(const EffectView& view, std::vector<EffectVertex>& out) const {
    if (particles.empty())
        return;
    const glm::mat4 world = settings.worldSpace ? glm::mat4(1.0f) : transform().LocalToWorldMatrix();
    for (const Particle& p : particles) {
        const float t = p.age / p.lifetime;
        // With size 0.2 and endSize 0.5, half way through life the quad is 0.15 wide, so half is
        // 0.075.
        const float half = 0.5f * p.size * glm::mix(1.0f, settings.endSize, t);
        const glm::vec4 c = settings.startColor * settings.ColorAt(t);
        const glm::vec3 centre = glm::vec3(world * glm::vec4(p.position, 1.0f));
        const glm::vec3 r = view.right * half, u = view.up * half;
        const EffectVertex a{centre - r - u, {0, 0}, c}, b{centre + r - u, {1, 0}, c},
            d{centre + r + u, {1, 1}, c}, e{centre - r + u, {0, 1}, c};
        // Two triangles sharing the diagonal from a to d, written out in full because the list has
        // no indices.
        out.insert(out.end(), {a, b, d, a, d, e});
    }
}
