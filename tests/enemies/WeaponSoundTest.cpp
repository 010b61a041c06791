// The armed enemies' feedback moments play their sounds: a shot, a launch, a bullet sent back by
// the saber, a blast.
#include "ArmedFixture.h"

#include "engine/audio/Audio.h"

namespace {

class WeaponSoundTest : public ArmedFixture {
protected:
    void SetUp() override {
        ArmedFixture::SetUp();
        engine.AddSystem(std::make_unique<Audio>()).AddOutput(heard);
    }
    std::shared_ptr<RecordingAudio> heard = std::make_shared<RecordingAudio>();
};

}  // namespace

TEST_F(WeaponSoundTest, ShotsLaunchesReflectionsAndBlastsPlayTheirSounds) {
    PlaceGunEnemy(nullptr, 1, glm::vec3(0, 0, 20), 0.0f, 0.0f).HeldWeapon()->Fire();
    PlaceRocketEnemy(nullptr, 1, glm::vec3(5, 0, 20), 0.0f, 0.0f).HeldWeapon()->Fire();
    Bullet& bullet = Launch<Bullet>("Bullet", glm::vec3(0, 1, 5), 180.0f);
    bullet.OnTriggerEnter(*saberCollider);
    Launch<Missile>("Missile", glm::vec3(0, 1, 5), 0.0f).Explode();
    EXPECT_EQ(heard->effects,
              (std::vector<std::string>{"BulletShot", "MissileLaunch", "BulletReflect", "MissileBlast"}));
}
