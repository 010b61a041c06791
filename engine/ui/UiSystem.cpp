/*
 * Lays out the canvases, routes pointers to the selectables under them and draws the result.
 * Layout flattens the object tree into elements, a list in painting order that drawing walks
 * forwards and hit testing backwards. RoutePointers makes a fresh layout when there is input, and
 * keeps one press per held pointer so that moves and the release reach the element that took the
 * press. Render rebuilds the list for drawing, runs the OnGUI pass into a second list, and hands
 * both to UiRenderer when GL drawing is on.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRenderer.h"

UiSystem* UiSystem::Current() {
    Engine* e = Engine::Current();
    return e ? e->GetSystem<UiSystem>() : nullptr;
}

UiSystem::UiSystem() = default;

Engine* UiSystem::OwnEngine() const {
    // Its own engine once added; the current one for a system used on its own (tests).
    return Owner() ? Owner() : Engine::Current();
}
UiSystem::~UiSystem() = default;

void UiSystem::AddJoystick(std::shared_ptr<FloatingJoystick> stick) {
    // Shared with Input, which reads it as a source, while this class releases and draws it.
    joystick = std::move(stick);
    if (Input* in = Input::Get()) {
        in->AddSource(joystick);
    } else {
        Log::Warning("UI: the joystick was added without an Input system; it reads no touches");
    }
}

void UiSystem::OnSceneUnloading(Scene&) {
    // Both lists refer to components of the scene that is going away, so neither may outlive it.
    presses.clear();
    elements.clear();
    if (joystick)
        joystick->Release();
}

// ---- layout --------------------------------------------------------------------------------------

void UiSystem::Layout() {
    elements.clear();
    Engine* engine = OwnEngine();
    if (!engine)
        return;
    for (Canvas* canvas : Canvas::AllEnabled(*engine)) {
        LayoutNode(canvas->gameObject(), UiSpace::ForCanvas(*canvas), nullptr);
    }
}

// Visits parents before children, so children paint over their parents and later siblings over
// earlier ones. owner is the nearest enabled selectable at or above the node; being passed by
// value, it does not leak to siblings.
void UiSystem::LayoutNode(GameObject& node, const UiSpace& parent, Selectable* owner) {
    UiSpace space = parent;
    const Canvas* ownCanvas = node.GetComponent<Canvas>();
    // The canvas being laid out meets itself here at the root, and keeps the space it was given.
    if (!ownCanvas || ownCanvas != parent.canvas) {
        if (ownCanvas)
            return;  // a nested canvas lays itself out
        if (const auto* rt = node.GetComponent<RectTransform>())
            space = rt->ComputeSpace(parent);
    }
    // Children are skipped as well, so a hidden element takes its whole subtree out of drawing and
    // hit testing.
    if (!space.visible)
        return;
    // Before the children, whose rectangles come from the anchors this sets; afterwards, a fill or
    // handle below this node would lag one layout behind.
    if (auto* slider = node.GetComponent<Slider>())
        slider->UpdateVisuals();
    // A pass of its own, so that a graphic listed before the selectable on the same object still
    // gets it as owner.
    for (const auto& c : node.Components()) {
        if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->Enabled())
            owner = s;
    }
    for (const auto& c : node.Components()) {
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->Enabled())
            elements.push_back({g, space, owner});
    }
    for (Transform* child : node.transform().Children()) {
        GameObject& go = child->gameObject();
        if (go.ActiveInHierarchy())
            LayoutNode(go, space, owner);
    }
}

// Finds the topmost graphic at a point. One without a selectable still counts as a hit, so it
// shields whatever lies below it.
bool UiSystem::HitTest(glm::vec2 screen, Hit& out) {
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        // Checked again because the list can be older than the state: an earlier event of the same
        // step may have switched the graphic off.
        if (!it->graphic->raycastTarget || !it->graphic->IsActiveAndEnabled())
            continue;
        if (!it->space.ScreenRect().Contains(screen))
            continue;
        out.graphic = it->graphic;
        out.selectable = it->owner;
        return true;
    }
    out = {};
    return false;
}

// ---- input ---------------------------------------------------------------------------------------

void UiSystem::ReadInput() {
    if (Input* in = Input::Get())
        RoutePointers(*in);
}

void UiSystem::RoutePointers(Input& input) {
    // Events are routed once per input step, by whichever call comes first; later calls in that
    // step do nothing.
    if (routedStep == input.StepCount())
        return;
    routedStep = input.StepCount();
    if (input.PointerEvents().empty() && input.ButtonPresses().empty())
        return;
    Layout();
    for (const PointerEvent& e : input.PointerEvents()) {
        auto press = std::find_if(presses.begin(), presses.end(),
                                  [&](const PointerPress& p) { return p.pointerId == e.pointerId; });
        if (e.kind == PointerEvent::Kind::Down) {
            Hit hit;
            // A second Down from a pointer that already holds a press is ignored.
            if (press != presses.end() || !HitTest(e.position, hit) || !hit.selectable)
                continue;
            // The pointer is left unclaimed here.
            if (!hit.selectable->IsInteractable())
                continue;
            input.ClaimPointer(e.pointerId);
            presses.push_back({e.pointerId, hit.selectable});
            UiSpace space;
            GetUiSpace(hit.selectable->gameObject(), space);
            hit.selectable->OnPointerDown(e.position, space);
            continue;
        }
        if (press == presses.end())
            continue;
        // Empty once the pressed element is gone; the press itself stays until the pointer is
        // released.
        Selectable* target = press->target.Get();
        if (e.kind == PointerEvent::Kind::Move) {
            UiSpace space;
            if (target && GetUiSpace(target->gameObject(), space))
                target->OnPointerMove(e.position, space);
            continue;
        }
        // Erased before the callback, which may run code that unloads the scene and clears
        // presses. The iterator is invalid from here on, so target was read first.
        presses.erase(press);
        if (!target)
            continue;
        Hit hit;
        // True only if the topmost graphic under the pointer belongs to the pressed element;
        // sliding off or being covered makes it false.
        const bool inside = HitTest(e.position, hit) && hit.selectable == target;
        target->OnPointerUp(e.position, inside);
    }
    for (const std::string& name : input.ButtonPresses())
        Press(name);
}

bool UiSystem::Press(std::string_view objectName) {
    Engine* engine = OwnEngine();
    Scene* scene = engine ? engine->ActiveScene() : nullptr;
    Button* found = nullptr;
    if (scene) {
        scene->ForEachObject([&](GameObject& go) {
            // The walk goes on after a match, so found makes the first one win. A namesake that
            // cannot be pressed is passed over.
            if (found || go.Name() != objectName || !go.ActiveInHierarchy())
                return;
            if (auto* b = go.GetComponent<Button>(); b && b->IsInteractable())
                found = b;
        });
    }
    if (!found) {
        Log::Warning("UI: no active button named '" + std::string(objectName) + "' to press");
        return false;
    }
    // Clicked after the walk, so a handler that changes the scene does not disturb the iteration.
    found->Click();
    return true;
}

// ---- drawing -------------------------------------------------------------------------------------

void UiSystem::BuildDrawList() {
    Layout();
    drawList.Clear();
    for (const Element& e : elements)
        e.graphic->Draw(e.space, drawList);
    // Last, so the joystick lies over all canvases.
    if (joystick)
        joystick->Draw(drawList);
}

void UiSystem::AddOverlayLabel(const Rect& rect, std::string_view text, const GUIStyle& style) {
    // Labels count only while RunOverlayPass is calling OnGUI.
    if (!inOverlayPass)
        return;
    // The vector only grows and its entries are reused, so overlayLabelCount, not its size, says
    // how many labels are current.
    if (overlayLabelCount == overlayLabels.size())
        overlayLabels.emplace_back();
    OverlayLabel& label = overlayLabels[overlayLabelCount++];
    label.rect = rect;
    label.text.assign(text);
    label.style = style;
    const float size = float(style.fontSize > 0 ? style.fontSize : 14);
    Text::DrawString(text, rect, size, style.alignment, style.normal.textColor, overlayList);
}

void UiSystem::RunOverlayPass() {
    // Labels last for one pass; OnGUI has to add them again each time.
    overlayLabelCount = 0;
    overlayList.Clear();
    inOverlayPass = true;
    if (Engine* e = OwnEngine())
        e->CallOnGUI();
    inOverlayPass = false;
}

void UiSystem::Render() {
    // Both lists are built even when nothing goes to GL.
    BuildDrawList();
    RunOverlayPass();
    // Only into this engine's own renderer's context: another engine's may be current.
    if (drawWithGl && Owner() && Owner()->GetSystem<RenderSystem>())
        DrawGl();
}

bool UiSystem::MakeRenderer() {
    // A failure is remembered, so it is logged once and not tried again on every frame.
    if (renderer || rendererFailed)
        return renderer != nullptr;
    std::string error;
    renderer = UiRenderer::Create(error);
    if (!renderer) {
        rendererFailed = true;
        Log::Error("UI: cannot draw: " + error);
    }
    return renderer != nullptr;
}

void UiSystem::OnSceneLoaded(Scene& /*scene*/) {
    OnRendererAdded();
}

void UiSystem::OnRendererAdded() {
    // Reached from scene loading and from adding a renderer, whichever comes first with everything
    // in place; once renderer exists, the other does nothing.
    if (!renderer && drawWithGl && Owner() && Owner()->GetSystem<RenderSystem>())
        WarmUpGl();
}

// The program built and one shape, one textured shape and one glyph drawn into a corner of the
// frame the scene will cover, so that the driver compiles their variants (30–40 ms on the software
// rasteriser) and the font atlas is uploaded now, not in the first frame.
void UiSystem::WarmUpGl() {
    RenderSystem* rs = Owner()->GetSystem<RenderSystem>();
    // Must come before MakeRenderer, whose GL calls go to the current context.
    rs->Surface().MakeCurrent();
    if (!MakeRenderer())
        return;
    Texture texture(2, 2);
    UiDrawList warm;
    warm.AddRect({0, 0, 4, 4}, glm::vec4(1.0f));
    warm.AddRoundedRect({4, 0, 4, 4}, {4, 0, 4, 4}, {0, 0}, {1, 1}, glm::vec4(1.0f), 1.0f, &texture);
    warm.AddGlyph({8, 0, 4, 4}, {0, 0}, {0.01f, 0.01f}, glm::vec4(1.0f));
    renderer->Draw(warm, rs->DrawableSize());
}

void UiSystem::DrawGl() {
    if (!MakeRenderer())
        return;
    const glm::ivec2 size = Screen::Size();
    renderer->Draw(drawList, size);
    // Second, so OnGUI labels cover the canvases and the joystick.
    renderer->Draw(overlayList, size);
}
