// Each kind of material (lit or unlit; no texture, a texture of one colour, a patterned one) is drawn
// by a program made for it: the frame must be the one the plain program draws, and an unlit surface
// shows its base colour times its texture's colour.
#include "RenderFixture.h"

namespace {

constexpr glm::vec4 kBase{0.9f, 0.8f, 0.6f, 1.0f};
constexpr glm::vec4 kTint{0.2f, 0.6f, 1.0f, 1.0f};

class MaterialKinds : public RenderFixture {
protected:
    std::shared_ptr<Texture> Kind(int texture) {
        if (texture == 1)
            return tint;
        if (texture == 2)
            return checker;
        return nullptr;
    }
    void SetUp() override {
        RenderFixture::SetUp();
        tint = Texture::Solid(kTint);
        checker = Texture::Checker(64, 8, glm::vec4(1.0f), glm::vec4(0.3f, 0.3f, 0.3f, 1));
        checker->filter = TextureFilter::Linear;  // mipmapped and filtered like the content's textures
    }
    std::shared_ptr<Texture> tint, checker;
};

TEST_F(MaterialKinds, EveryKindDrawsAsThePlainProgramDrawsIt) {
    AddCamera({0, 9, -7}, {0, 0, 0}, 50.0f);
    AddLight({50, -30, 0});
    // A lit ground under everything, so that the boxes' shadows fall on a lit receiver.
    AddShape(PrimitiveType::Plane, {0, 0, 0}, Colour({0.7f, 0.7f, 0.7f, 1}), {2, 1, 2});
    for (int i = 0; i < 6; ++i) {  // unlit in the back row, lit in the front; none, one colour, checker
        auto m = Colour(kBase, BlendMode::Opaque, i >= 3);
        m->mainTexture = Kind(i % 3);
        AddShape(PrimitiveType::Box, {static_cast<float>(i % 3) * 2.5f - 2.5f, 0.75f, i < 3 ? 1.5f : -1.5f}, m,
                 glm::vec3(1.5f));
    }

    renderer->SetReferenceDrawing(true);
    Frame();
    const std::vector<uint8_t> reference = pixels;
    renderer->SetReferenceDrawing(false);
    Frame();
    int apart = 0;
    for (size_t i = 0; i < pixels.size(); ++i)
        apart += std::abs(static_cast<int>(pixels[i]) - static_cast<int>(reference[i])) > 1 ? 1 : 0;
    EXPECT_EQ(apart, 0) << "channels more than 1/255 from the plain program's frame";
}

TEST_F(MaterialKinds, UnlitSurfaceShowsItsBaseColourTimesItsTexturesColour) {
    const struct {
        const char* what;
        int texture;
        glm::vec3 expected;
    } cases[] = {
        {"no texture", 0, glm::vec3(kBase)},
        {"one-colour texture", 1, glm::vec3(kBase * kTint)},
    };
    AddCamera({0, 0, -5}, {0, 0, 0}, 40.0f);
    AddLight({50, -30, 0});
    auto material = Colour(kBase, BlendMode::Opaque, false);
    AddShape(PrimitiveType::Box, {0, 0, 0}, material, glm::vec3(6.0f));
    for (const auto& c : cases) {
        material->mainTexture = Kind(c.texture);
        Frame();
        const Rgb seen = Mean(0.4f, 0.4f, 0.6f, 0.6f);
        EXPECT_NEAR(seen.r, c.expected.r, 0.01f) << c.what;
        EXPECT_NEAR(seen.g, c.expected.g, 0.01f) << c.what;
        EXPECT_NEAR(seen.b, c.expected.b, 0.01f) << c.what;
    }
}

}  // namespace
