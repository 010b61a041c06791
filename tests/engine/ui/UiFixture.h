/*
 * Gives each test its own engine and a scene with a single canvas, with GL drawing switched off so
 * that no graphics context is needed. Tests place rectangles with Element, queue pointer input
 * with Touch and advance time with Frame, at 1/60 s a step. The canvas exists only after SetUp, so
 * the helpers can't be used from a constructor.
 */
#pragma once
// A small UI scene for tests: an engine with Input and UiSystem, a canvas, and helpers that make
// elements and touches.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterUiTypes();
        Screen::SetSize(1080, 1920);
        input = &engine.AddSystem(std::make_unique<Input>());
        ui = &engine.AddSystem(std::make_unique<UiSystem>());
        ui->drawWithGl = false;
        engine.CreateEmptyScene();
        canvasObject = &engine.CreateObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
    }
    // The screen size is static and outlives the fixture, so a size chosen by one test must not
    // carry over to the next.
    void TearDown() override { Screen::SetSize(540, 960); }

    // An element with the given anchors (min = max pins a point), pivot, position and size.
    GameObject& Element(const std::string& name, GameObject* parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                        glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
        // A null parent puts the element directly under the canvas.
        GameObject& go = engine.CreateObject(name, &(parent ? parent : canvasObject)->transform());
        auto* rt = go.AddComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->pivot = pivot;
        rt->anchoredPosition = position;
        rt->sizeDelta = size;
        return go;
    }
    void Touch(PointerEvent::Kind kind, glm::vec2 at, int64_t id = 1) {
        input->QueuePointerEvent({kind, id, at});
    }
    void Frame() { engine.Tick(1.0f / 60.0f); }

    // Owns the systems and objects that the raw pointers below refer to.
    Engine engine;
    Input* input = nullptr;
    UiSystem* ui = nullptr;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

inline void ExpectRect(const Rect& r, float x, float y, float w, float h, float tolerance = 0.01f) {
    EXPECT_NEAR(r.x, x, tolerance);
    EXPECT_NEAR(r.y, y, tolerance);
    EXPECT_NEAR(r.width, w, tolerance);
    EXPECT_NEAR(r.height, h, tolerance);
}
