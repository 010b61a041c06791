#pragma once
// The user interface's engine system. Add it after Input and after the RenderSystem.
//   Input step (ReadInput): lays the canvases out, routes the frame's pointer events to buttons and
//     sliders (claiming the pointers they take, so the joystick ignores them) and clicks the buttons
//     named by scripted presses.
//   Render step: lays out again (the camera has moved, so floating markers follow), builds the draw
//     list of every enabled canvas (hierarchy order, canvases by sortingOrder) and the joystick, then
//     runs the overlay pass (Engine::CallOnGUI → GUI::Label), and draws both on top of the 3D frame
//     when a GL context is current. Headless, the same lists are built and can be inspected.
// Layout, hit tests, presses and text measuring need no GL.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/ui/GUIStyle.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSpace.h"

class Engine;
class FloatingJoystick;
class GameObject;
class Graphic;
class Input;
class Selectable;
class UiRenderer;

class UiSystem final : public EngineSystem {
public:
    // The current engine's UI system, or nullptr.
    static UiSystem* Current();
    UiSystem();
    ~UiSystem() override;

    void ReadInput() override;
    void Render() override;
    bool DrawsUi() const override { return true; }
    void OnSceneUnloading(Scene& scene) override;
    // Makes the GL side, drawn once, before the first frame of the first scene (see WarmUpGl).
    void OnSceneLoaded(Scene& scene) override;
    // The same, for a renderer added to the engine after the scene was loaded.
    void OnRendererAdded();

    // Routes the pointer events of the current input step (once per step; the joystick calls it
    // first thing so that button claims come before it).
    void RoutePointers(Input& input);
    // Clicks the active, interactable button with that object name; false (and a warning) if none.
    bool Press(std::string_view objectName);

    // The sound effect every button click plays ("": none); the game sets it.
    std::string clickSound;

    struct Hit {
        Graphic* graphic = nullptr;
        Selectable* selectable = nullptr;  // the element the hit belongs to, if any
    };
    // The topmost graphic taking hits at a screen point, as laid out now.
    bool HitTest(glm::vec2 screen, Hit& out);

    // Lays out and fills DrawList() (canvases, then the joystick) without drawing.
    void BuildDrawList();
    const UiDrawList& DrawList() const { return drawList; }
    const UiDrawList& OverlayList() const { return overlayList; }

    struct OverlayLabel {
        Rect rect;
        std::string text;
        GUIStyle style;
    };
    // The labels of the last overlay pass.
    std::span<const OverlayLabel> OverlayLabels() const { return {overlayLabels.data(), overlayLabelCount}; }
    void AddOverlayLabel(const Rect& rect, std::string_view text, const GUIStyle& style);
    // Runs the overlay pass alone (Render does it); labels and OverlayList() are refilled.
    void RunOverlayPass();

    // Plugs the joystick into the current Input and draws it.
    void AddJoystick(std::shared_ptr<FloatingJoystick> joystick);
    FloatingJoystick* Joystick() const { return joystick.get(); }

    // Draw through GL when a context is current (set false to build the lists only).
    bool drawWithGl = true;

private:
    Engine* OwnEngine() const;
    struct Element {
        Graphic* graphic;
        UiSpace space;
        Selectable* owner;
    };
    struct PointerPress {
        int64_t pointerId;
        Ref<Selectable> target;
    };
    void Layout();
    void LayoutNode(GameObject& node, const UiSpace& parent, Selectable* owner);
    void DrawGl();
    bool MakeRenderer();
    void WarmUpGl();

    std::vector<Element> elements;
    std::vector<PointerPress> presses;
    UiDrawList drawList, overlayList;
    // Labels of earlier passes are kept and overwritten, so that their texts reuse their storage.
    std::vector<OverlayLabel> overlayLabels;
    size_t overlayLabelCount = 0;
    bool inOverlayPass = false;
    uint64_t routedStep = 0;
    std::shared_ptr<FloatingJoystick> joystick;
    std::unique_ptr<UiRenderer> renderer;
    bool rendererFailed = false;
};
