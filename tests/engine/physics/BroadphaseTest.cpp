// The detection broadphase against a plain check of every pair: contacts and queries over random
// placements, layers, collision matrices and objects switched off and on are what the rules and the
// shapes say, nothing more and nothing less; a disabled collider is never reported nor found.
#include "PhysicsFixture.h"
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <utility>

namespace {

constexpr int kLayers[] = {0, 3, 8, 9};
// Pairs closer than this to touching are left out of the comparison: Bullet counts a contact a
// hair before the shapes meet.
constexpr float kUnsure = 0.02f;
// A ray this close to a shape's outline may hit or miss it: Bullet's ray test against a convex shape
// is exact only to the shape's collision margin (0.04).
constexpr float kRayUnsure = 0.05f;
constexpr int kRounds = 40;

// Whether a vertical ray at (x, z) from a box's centre passes within kRayUnsure of its outline.
bool Grazes(float x, float halfX, float z, float halfZ) {
    const bool nearX = std::abs(x - halfX) < kRayUnsure && z < halfZ + kRayUnsure;
    const bool nearZ = std::abs(z - halfZ) < kRayUnsure && x < halfX + kRayUnsure;
    return nearX || nearZ;
}

struct Piece {
    GameObject* go = nullptr;
    bool sphere = false;
    glm::vec3 half{0.5f};  // box
    float radius = 0.5f;   // sphere
    bool trigger = false;
    bool body = false;
    int layer = 0;
};

// Signed distance between the shapes (negative: overlapping), boxes axis-aligned.
float Separation(const Piece& a, const Piece& b) {
    const glm::vec3 pa = a.go->transform().Position(), pb = b.go->transform().Position();
    if (a.sphere && b.sphere)
        return glm::length(pa - pb) - a.radius - b.radius;
    if (!a.sphere && !b.sphere) {
        const glm::vec3 gap = glm::abs(pa - pb) - (a.half + b.half);
        return std::max({gap.x, gap.y, gap.z});
    }
    const Piece& s = a.sphere ? a : b;
    const Piece& box = a.sphere ? b : a;
    const glm::vec3 c = s.go->transform().Position(), p = box.go->transform().Position();
    const glm::vec3 d = glm::abs(c - p) - box.half;
    const float outside = glm::length(glm::max(d, glm::vec3(0.0f)));
    const float inside = std::min(std::max({d.x, d.y, d.z}), 0.0f);
    return outside + inside - s.radius;
}

class BroadphaseTest : public PhysicsTest {
protected:
    std::mt19937 rng{20251224};
    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    bool Chance(float p) { return Uniform(0.0f, 1.0f) < p; }
    glm::vec3 Place() { return {Uniform(0, 12), Uniform(0, 3), Uniform(0, 12)}; }
    // Moves between steps are either tiny or teleports, never the fast moves that are swept along
    // their path (those count whatever they passed as touched).
    glm::vec3 FarFrom(const glm::vec3& at) {
        glm::vec3 p = Place();
        while (glm::length(p - at) < 5.5f)
            p = Place();
        return p;
    }

    std::vector<Piece> MakePieces(int n) {
        std::vector<Piece> pieces;
        for (int i = 0; i < n; ++i) {
            Piece p;
            p.sphere = Chance(0.4f);
            p.trigger = Chance(0.5f);
            p.body = Chance(0.5f);
            p.layer = kLayers[i % 4];
            const std::string name = "O" + std::to_string(i);
            if (p.sphere) {
                p.radius = Uniform(0.25f, 1.0f);
                p.go = &Sphere(name, Place(), p.radius, p.trigger, p.layer);
            } else {
                // Braced, so that the draws are taken in order whatever the compiler (arguments are not).
                p.half = glm::vec3{Uniform(0.25f, 1.0f), Uniform(0.25f, 1.0f), Uniform(0.25f, 1.0f)};
                p.go = &Box(name, Place(), p.half * 2.0f, p.trigger, p.layer);
            }
            if (p.body)
                Body(*p.go, true);
            pieces.push_back(p);
        }
        return pieces;
    }

    void RandomMatrix() {
        for (int a : kLayers) {
            for (int b : kLayers)
                world->SetLayersInteract(a, b, Chance(0.6f));
        }
    }

    bool CanReport(const Piece& a, const Piece& b) const {
        return (a.trigger || b.trigger) && (a.body || b.body) && world->LayersInteract(a.layer, b.layer);
    }

    // Who each object has heard of (enter without exit since), from the contact log.
    void Hear(std::set<std::pair<std::string, std::string>>& heard) {
        for (const std::string& line : Take()) {
            const size_t first = line.find(' '), second = line.find(' ', first + 1);
            const std::string self = line.substr(0, first), what = line.substr(first + 1, second - first - 1);
            const std::string other = line.substr(second + 1);
            if (what == "enter") {
                EXPECT_TRUE(heard.insert({self, other}).second) << line << " twice";
            } else {
                EXPECT_EQ(heard.erase({self, other}), 1u) << line << " without an enter";
            }
        }
    }
};

TEST_F(BroadphaseTest, ContactsAndQueriesAreThoseOfAPlainCheckOfEveryPair) {
    std::vector<Piece> pieces = MakePieces(80);
    RandomMatrix();
    std::set<std::pair<std::string, std::string>> heard;
    int compared = 0, overlapsSeen = 0, queriesSeen = 0, raysCompared = 0;
    std::vector<glm::vec3> atStep(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i)
        atStep[i] = pieces[i].go->transform().Position();
    for (int round = 0; round < kRounds; ++round) {
        if (round == 20)
            RandomMatrix();  // the matrix changed during play: every pair judged anew
        for (size_t i = 0; i < pieces.size(); ++i) {
            Piece& p = pieces[i];
            if (Chance(0.3f)) {
                p.go->transform().SetPosition(FarFrom(atStep[i]));
            } else if (Chance(0.2f)) {  // a small move, inside the box the broadphase grew
                p.go->transform().SetPosition(p.go->transform().Position() + glm::vec3(0.01f, 0, 0));
            }
            if (Chance(0.1f)) {
                const bool on = !p.go->ActiveSelf();
                p.go->SetActive(on);
                if (!on)  // it hears no more, not even the ends of its contacts
                    std::erase_if(heard, [&](const auto& h) { return h.first == p.go->Name(); });
            }
        }
        Step();
        Hear(heard);
        for (size_t i = 0; i < pieces.size(); ++i)
            atStep[i] = pieces[i].go->transform().Position();
        for (const Piece& a : pieces) {
            if (!a.go->ActiveSelf())
                continue;
            for (const Piece& b : pieces) {
                if (&a == &b)
                    continue;
                const float gap = Separation(a, b);
                if (std::abs(gap) < kUnsure)
                    continue;
                const bool expected = b.go->ActiveSelf() && CanReport(a, b) && gap < 0.0f;
                EXPECT_EQ(heard.count({a.go->Name(), b.go->Name()}) == 1, expected)
                    << "round " << round << ": " << a.go->Name() << " and " << b.go->Name() << ", gap " << gap;
                ++compared;
                overlapsSeen += expected;
            }
        }

        // A sphere query with a random mask, with or without triggers, after moving some objects by
        // code (the query sees them where they are now).
        for (int i = 0; i < 5; ++i) {
            const size_t k = rng() % pieces.size();
            pieces[k].go->transform().SetPosition(FarFrom(atStep[k]));
        }
        Piece probe;
        probe.sphere = true;
        probe.radius = Uniform(0.5f, 3.0f);
        GameObject& at = engine.CreateObject("Probe");
        at.transform().SetPosition(Place());
        probe.go = &at;
        const uint32_t mask = static_cast<uint32_t>(rng()) & (LayerMask::Of(0) | LayerMask::Of(3) | LayerMask::Of(8) | LayerMask::Of(9));
        const bool triggers = Chance(0.5f);
        std::vector<Collider*> found;
        world->OverlapSphere(at.transform().Position(), probe.radius, mask, found, triggers);
        for (const Piece& p : pieces) {
            const float gap = Separation(probe, p);
            if (std::abs(gap) < kUnsure)
                continue;
            const bool expected = p.go->ActiveSelf() && LayerMask::Contains(mask, p.layer) &&
                                  (triggers || !p.trigger) && gap < 0.0f;
            const bool got = std::any_of(found.begin(), found.end(),
                                         [&](Collider* c) { return &c->gameObject() == p.go; });
            EXPECT_EQ(got, expected) << "round " << round << ": sphere query and " << p.go->Name();
            queriesSeen += expected;
        }

        // A ray straight down through a random point: the closest shape it meets in the mask.
        const glm::vec3 from = at.transform().Position() + glm::vec3(0, 10, 0);
        float nearest = INFINITY;
        bool grazes = false;
        for (const Piece& p : pieces) {
            if (!p.go->ActiveSelf() || !LayerMask::Contains(mask, p.layer) || (!triggers && p.trigger))
                continue;
            const glm::vec3 c = p.go->transform().Position();
            const glm::vec2 off(from.x - c.x, from.z - c.z);
            grazes |= p.sphere ? std::abs(glm::length(off) - p.radius) < kRayUnsure
                               : Grazes(std::abs(off.x), p.half.x, std::abs(off.y), p.half.z);
            if (p.sphere && glm::length(off) < p.radius) {
                nearest = std::min(nearest, from.y - c.y - std::sqrt(p.radius * p.radius - glm::dot(off, off)));
            } else if (!p.sphere && std::abs(off.x) < p.half.x && std::abs(off.y) < p.half.z) {
                nearest = std::min(nearest, from.y - c.y - p.half.y);
            }
        }
        RaycastHit hit;
        const bool any = world->Raycast(from, {0, -1, 0}, 20.0f, hit, mask, triggers);
        raysCompared += !grazes;
        if (!grazes) {
            EXPECT_EQ(any, nearest < 20.0f) << "round " << round;
        }
        if (!grazes && any && nearest < 20.0f) {
            EXPECT_NEAR(hit.distance, nearest, 0.05f) << "round " << round << ": " << hit.collider->gameObject().Name();
        }
        engine.Destroy(at);
    }
    // The placements are dense enough for the comparison to mean something.
    EXPECT_GT(overlapsSeen, 100);
    EXPECT_GT(queriesSeen, 20);
    EXPECT_GT(compared, 50000);
    EXPECT_GT(raysCompared, kRounds * 3 / 4);
}

TEST_F(BroadphaseTest, ADisabledColliderIsNeverReportedNorFound) {
    Box("Wall", {0, 0, 0}, glm::vec3(2.0f));
    GameObject& enemy = Box("Enemy", {0, 0, 0}, glm::vec3(1.0f), true, 10);
    Body(enemy, true);
    Step();
    EXPECT_EQ(Take(), (Lines{"Wall enter Enemy", "Enemy enter Wall"}));

    enemy.SetActive(false);
    Step();
    EXPECT_EQ(Take(), Lines{"Wall exit Enemy"});
    // Where it was switched off, nothing meets it or finds it: a blade swept through, a query.
    GameObject& blade = Sphere("Blade", {0, 0, -6}, 0.3f, true);
    Body(blade, true);
    for (float z = -6.0f; z <= 6.0f; z += 0.5f) {
        blade.transform().SetPosition({0, 0, z});
        Step();
    }
    EXPECT_EQ(Take(), (Lines{"Wall enter Blade", "Blade enter Wall", "Wall exit Blade", "Blade exit Wall"}));
    std::vector<Collider*> found;
    EXPECT_EQ(world->OverlapSphere({0, 0, 0}, 3.0f, LayerMask::Of(10), found), 0);
    RaycastHit hit;
    EXPECT_FALSE(world->Raycast({0, 5, 0}, {0, -1, 0}, 10.0f, hit, LayerMask::Of(10)));
    // Moved while off, then on again: found where it is now, and only there.
    enemy.transform().SetPosition({20, 0, 0});
    Step();
    EXPECT_FALSE(world->Raycast({20, 5, 0}, {0, -1, 0}, 10.0f, hit, LayerMask::Of(10)));
    enemy.SetActive(true);
    ASSERT_TRUE(world->Raycast({20, 5, 0}, {0, -1, 0}, 10.0f, hit, LayerMask::Of(10)));
    EXPECT_EQ(&hit.collider->gameObject(), &enemy);
    EXPECT_FALSE(world->Raycast({0, 5, 0}, {0, -1, 0}, 10.0f, hit, LayerMask::Of(10)));
    enemy.transform().SetPosition({0, 0, 0});
    Step();
    EXPECT_EQ(Take(), (Lines{"Wall enter Enemy", "Enemy enter Wall"}));
}

}  // namespace
