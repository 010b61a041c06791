// Smoothing, turning and look rotations behave as the game's movement code expects.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/epsilon.hpp>
#include <limits>

#include "engine/math/MathUtil.h"

namespace {

// Checks the math helpers with small cases worked out by hand, comparing within a tolerance where
// rounding matters. Rotations are mostly judged by the angle between them or by where they send an
// axis, because a quaternion and its negative are the same rotation.
constexpr float kInf = std::numeric_limits<float>::infinity();

bool Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    return glm::all(glm::epsilonEqual(a, b, eps));
}

TEST(MathUtil, SmoothDampApproachesWithoutOvershootAndHonoursMaxSpeed) {
    float x = 0.0f, v = 0.0f;
    float previous = 0.0f;
    for (int i = 0; i < 120; ++i) {
        // v is carried from call to call and must belong to this one motion; 120 steps are 2 s,
        // more than six times the smoothing time of 0.3 s.
        x = Math::SmoothDamp(x, 10.0f, v, 0.3f, kInf, 1.0f / 60.0f);
        ASSERT_LE(x, 10.0f);
        ASSERT_GE(x, previous);
        previous = x;
    }
    EXPECT_NEAR(x, 10.0f, 0.01f);

    // Capped: at most maxSpeed units per second.
    glm::vec3 p(0.0f), vel(0.0f);
    // 60 steps are 1 s, so a cap of 5 units per second allows 5 units; the time spent speeding up
    // explains the lower bound of 4.
    for (int i = 0; i < 60; ++i)
        p = Math::SmoothDamp(p, glm::vec3(100, 0, 0), vel, 0.1f, 5.0f, 1.0f / 60.0f);
    EXPECT_LE(p.x, 5.0f + 1e-3f);
    EXPECT_GT(p.x, 4.0f);
}

TEST(MathUtil, RotateTowardsStepsByAtMostTheAngle) {
    const glm::quat from = Math::EulerToQuat({0, 0, 0});
    const glm::quat to = Math::EulerToQuat({0, 90, 0});
    EXPECT_NEAR(Math::Angle(from, Math::RotateTowards(from, to, 30.0f)), 30.0f, 1e-2f);
    // The step of 200 is larger than the 90 degrees left, so the turn ends on the target and does
    // not pass it.
    EXPECT_NEAR(Math::Angle(to, Math::RotateTowards(from, to, 200.0f)), 0.0f, 1e-2f);
    EXPECT_NEAR(Math::Angle(from, to), 90.0f, 1e-2f);
}

TEST(MathUtil, LookRotationAndMoveTowards) {
    EXPECT_TRUE(Near(Math::LookRotation({0, 0, -3}) * glm::vec3(0, 0, 1), {0, 0, -1}));
    EXPECT_TRUE(Near(Math::LookRotation({1, 0, 0}) * glm::vec3(0, 1, 0), {0, 1, 0}));
    // Straight up: still a valid rotation.
    EXPECT_TRUE(Near(Math::LookRotation({0, 1, 0}) * glm::vec3(0, 0, 1), {0, 1, 0}));
    // A zero direction has no heading; the result must leave forward at +Z and hold no NaN.
    EXPECT_TRUE(Near(Math::LookRotation({0, 0, 0}) * glm::vec3(0, 0, 1), {0, 0, 1}));
    EXPECT_TRUE(Near(Math::MoveTowards(glm::vec3(0), glm::vec3(10, 0, 0), 3.0f), {3, 0, 0}));
    EXPECT_TRUE(Near(Math::MoveTowards(glm::vec3(0), glm::vec3(1, 0, 0), 3.0f), {1, 0, 0}));
    EXPECT_FLOAT_EQ(Math::MoveTowards(5.0f, 0.0f, 2.0f), 3.0f);
}

TEST(MathUtil, EulerRoundTripAndZeroTests) {
    for (const glm::vec3 e :
         {glm::vec3(10, 20, 30), glm::vec3(350, 0, 5), glm::vec3(0, 270, 0), glm::vec3(89, 45, 0)}) {
        const glm::vec3 back = Math::QuatToEuler(Math::EulerToQuat(e));
        EXPECT_NEAR(Math::Angle(Math::EulerToQuat(back), Math::EulerToQuat(e)), 0.0f, 0.05f);
        // Stricter than the check above: the angles themselves must come back, so 350 may not
        // return as -10.
        EXPECT_TRUE(Near(back, e, 0.05f)) << e.x << "," << e.y << "," << e.z;
    }
    EXPECT_TRUE(Math::ApproximatelyZero(glm::vec3(1e-6f, 0, -1e-6f)));
    EXPECT_FALSE(Math::ApproximatelyZero(glm::vec3(0, 0.01f, 0)));
    EXPECT_GT(Math::SignedAngle({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 0.0f);
}

}  // namespace
