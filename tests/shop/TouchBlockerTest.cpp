// The shop's panel takes the touches that miss its buttons: the joystick under it never sees them,
// while the same touch beside the panel still reaches the joystick.
#include <gtest/gtest.h>

#include <memory>

#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiFixture.h"
#include "shop/TouchBlocker.h"

namespace {

class TouchBlockerTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        ComponentRegistry::Global().Register<TouchBlocker>("TouchBlocker");
        // The upper half of the screen, see-through.
        GameObject& panel = Element("Panel", nullptr, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 960});
        panel.AddComponent<Image>()->color = glm::vec4(0.0f);
        panel.AddComponent<TouchBlocker>();
        // A text-like child that takes no pointer of its own still belongs to the panel.
        Element("Label", &panel, {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 300}, {400, 100})
            .AddComponent<Image>()->raycastTarget = false;
        joystick = std::make_shared<FloatingJoystick>();
        ui->AddJoystick(joystick);
    }
    std::shared_ptr<FloatingJoystick> joystick;
};

TEST_F(TouchBlockerTest, TouchesOnThePanelNeverReachTheJoystickAndTouchesBesideItDo) {
    for (const glm::vec2 at : {glm::vec2(540, 300), glm::vec2(100, 900)}) {
        Touch(PointerEvent::Kind::Down, at);
        Frame();
        Touch(PointerEvent::Kind::Move, at + glm::vec2(0, 200));
        Frame();
        EXPECT_FALSE(joystick->IsHeld());
        EXPECT_EQ(joystick->Axes(), glm::vec2(0.0f));
        Touch(PointerEvent::Kind::Up, at + glm::vec2(0, 200));
        Frame();
    }
    Touch(PointerEvent::Kind::Down, {540, 1500});
    Frame();
    EXPECT_TRUE(joystick->IsHeld());
}

}  // namespace
