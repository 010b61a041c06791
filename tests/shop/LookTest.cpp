// The looks on a small saber and character built in code: a saber look recolours every part through
// materials of its own (the shared ones stay as they were), and an outfit hangs its pieces on the
// named limbs and takes the previous outfit's pieces away.
#include <gtest/gtest.h>

#include "ShopFixture.h"
#include "app/Registration.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/WeaponTrail.h"
#include "shop/OutfitLook.h"
#include "shop/SaberLook.h"

namespace {

class LookTest : public ShopFixture {
protected:
    void SetUp() override {
        RegisterAllTypes();
        ShopFixture::SetUp();
    }
    MeshRenderer* Renderer(const char* name, std::shared_ptr<Material> material, Transform* parent = nullptr) {
        auto* r = engine->CreateObject(name, parent).AddComponent<MeshRenderer>();
        r->material = std::move(material);
        return r;
    }
};

TEST_F(LookTest, ASaberLookColoursEveryPartThroughItsOwnMaterials) {
    auto shared = std::make_shared<Material>();
    shared->baseColor = {0.2f, 0.8f, 1.0f, 0.5f};
    GameObject& saber = engine->CreateObject("Saber");
    auto* look = saber.AddComponent<SaberLook>();
    look->blade = Renderer("Core", shared, &saber.transform());
    look->glows = {Renderer("Halo", shared, &saber.transform())};
    MeshRenderer* bystander = Renderer("Bystander", shared);
    MeshRenderer* hilt = Renderer("Hilt", shared, &saber.transform());
    hilt->transform().SetLocalPosition({0, -0.1f, 0});
    hilt->transform().SetLocalScale({0.09f, 0.16f, 0.09f});
    look->hilt = hilt;
    look->rangeRing = Renderer("Ring", shared);
    look->weaponTrail = saber.AddComponent<WeaponTrail>();
    look->weaponTrail->material = shared;
    look->tipTrail = saber.AddComponent<TrailRenderer>();
    look->chargingParticles = saber.AddComponent<ParticleSystem>();
    look->chargingParticles->material = shared;

    SaberItem red;
    red.id = "red";
    red.bladeColor = {1.0f, 0.8f, 0.8f, 1.0f};
    red.glowColor = {1.0f, 0.1f, 0.1f, 0.6f};
    red.trailColor = {1.0f, 0.2f, 0.2f, 0.9f};
    red.trailWidth = 0.5f;
    red.hiltColor = {0.1f, 0.1f, 0.1f, 1.0f};
    red.hiltLength = 1.5f;
    look->Apply(red);

    EXPECT_EQ(look->lookId, "red");
    EXPECT_EQ(look->blade->material->baseColor, red.bladeColor);
    EXPECT_EQ(look->glows[0]->material->baseColor, red.glowColor);
    EXPECT_EQ(hilt->material->baseColor, red.hiltColor);
    // Longer, and still ending where the blade starts.
    EXPECT_FLOAT_EQ(hilt->transform().LocalScale().y, 0.24f);
    EXPECT_FLOAT_EQ(hilt->transform().LocalPosition().y + hilt->transform().LocalScale().y, 0.06f);
    EXPECT_EQ(look->weaponTrail->color, red.trailColor);
    EXPECT_EQ(look->weaponTrail->material->baseColor, glm::vec4(1, 1, 1, 0.5f));
    EXPECT_EQ(look->tipTrail->startColor, red.trailColor);
    EXPECT_FLOAT_EQ(look->tipTrail->startWidth, 0.5f);
    EXPECT_EQ(look->chargingParticles->settings.startColor, glm::vec4(1.0f, 0.1f, 0.1f, 1.0f));
    // The ring takes the glow's colour and keeps its own opacity.
    EXPECT_EQ(look->rangeRing->material->baseColor, glm::vec4(1.0f, 0.1f, 0.1f, 0.5f));
    EXPECT_EQ(bystander->material->baseColor, glm::vec4(0.2f, 0.8f, 1.0f, 0.5f));
    EXPECT_EQ(shared->baseColor, glm::vec4(0.2f, 0.8f, 1.0f, 0.5f));

    SaberItem again = red;
    again.hiltLength = 1.0f;
    look->Apply(again);  // lengths are against the standard hilt, not the last one
    EXPECT_FLOAT_EQ(hilt->transform().LocalScale().y, 0.16f);
}

TEST_F(LookTest, AnOutfitHangsItsPiecesOnTheLimbsAndTheNextOneReplacesThem) {
    auto shirt = std::make_shared<Material>();
    GameObject& character = engine->CreateObject("Character");
    Transform& hips = engine->CreateObject("Hips", &character.transform()).transform();
    Transform& head = engine->CreateObject("Head", &engine->CreateObject("Torso", &hips).transform()).transform();
    auto* look = character.AddComponent<OutfitLook>();
    look->shirt = {Renderer("TorsoMesh", shirt, &hips), Renderer("ArmMesh", shirt, &hips)};

    OutfitItem hat;
    hat.id = "hat";
    hat.shirtColor = {0.9f, 0.1f, 0.2f, 1.0f};
    OutfitAttachment cone;
    cone.limb = "Head";
    cone.mesh = Mesh::CreatePrimitive(PrimitiveType::Cone);
    cone.position = {0, 0.5f, 0};
    cone.color = {0.3f, 0.2f, 0.6f, 1.0f};
    OutfitAttachment belt = cone;
    belt.limb = "Hips";
    hat.attachments = {cone, belt};
    look->Apply(hat);

    ASSERT_EQ(look->Attachments().size(), 2u);
    EXPECT_EQ(&look->Attachments()[0]->transform().Parent()->gameObject(), &head.gameObject());
    EXPECT_EQ(look->Attachments()[1]->transform().Parent(), &hips);
    EXPECT_EQ(look->Attachments()[0]->transform().LocalPosition(), glm::vec3(0, 0.5f, 0));
    EXPECT_EQ(look->Attachments()[0]->GetComponent<MeshRenderer>()->material->baseColor, cone.color);
    // Both shirt parts share one own material with the outfit's colour.
    EXPECT_EQ(look->shirt[0]->material, look->shirt[1]->material);
    EXPECT_EQ(look->shirt[0]->material->baseColor, hat.shirtColor);
    EXPECT_NE(shirt->baseColor, hat.shirtColor);

    const Ref<GameObject> oldPiece = look->Attachments()[0];
    OutfitItem plain;
    plain.id = "plain";
    look->Apply(plain);
    engine->Tick(1.0f / 60.0f);  // removals happen at the end of the frame
    EXPECT_TRUE(look->Attachments().empty());
    EXPECT_FALSE(oldPiece);
}

}  // namespace
