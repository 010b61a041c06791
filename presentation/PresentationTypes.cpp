/*
 * Ties each presentation component class to the name it is registered under in the global
 * registry, with an execution order where the class depends on others having moved first. It also
 * binds one button action to a member function.
 */
#include "presentation/PresentationTypes.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/ButtonActions.h"
#include "presentation/FPSDisplay.h"
#include "presentation/FadeOverTarget.h"
#include "presentation/FollowTarget.h"
#include "presentation/FpsNewDisplay.h"
#include "presentation/FrameTimeSetting.h"
#include "presentation/RadarCircle.h"
#include "presentation/Rotator.h"
#include "presentation/WheelController.h"

void RegisterPresentationTypes() {
    ComponentRegistry& registry = ComponentRegistry::Global();
    // These two pass their own order, 100 and 1100, so the follower runs before the fade; the
    // registrations below leave the order to the registry's default.
    registry.Register<FollowTarget>("FollowTarget", FollowTarget::kExecutionOrder);
    registry.Register<FadeOverTarget>("FadeOverTarget", FadeOverTarget::kExecutionOrder);
    registry.Register<FpsNewDisplay>("FpsNewDisplay");
    registry.Register<FPSDisplay>("FPSDisplay");
    registry.Register<RadarCircle>("RadarCircle");
    registry.Register<Rotator>("Rotator");
    registry.Register<WheelController>("WheelController");
    registry.Register<FrameTimeSetting>("FrameTimeSetting");
    ButtonActions::Register<FrameTimeSetting>("ToggleFrameTime", &FrameTimeSetting::ToggleFrameTime);
}
