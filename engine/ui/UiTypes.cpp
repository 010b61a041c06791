/*
 * Binds UI component classes to text keys in the process-wide component registry; each key repeats
 * its class name, and changing one breaks any data that names the component by the old text.
 */
#include "engine/ui/UiTypes.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldAnchoredUI.h"

void RegisterUiTypes() {
    auto& r = ComponentRegistry::Global();
    r.Register<Canvas>("Canvas");
    r.Register<RectTransform>("RectTransform");
    r.Register<Image>("Image");
    r.Register<Text>("Text");
    r.Register<Button>("Button");
    r.Register<Slider>("Slider");
    r.Register<WorldAnchoredUI>("WorldAnchoredUI");
}
