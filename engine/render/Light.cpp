/*
 * Registers enabled lights in the engine's set for their type; Main and MainOf take the front of
 * such a list, so its order decides which light counts.
 */
#include "engine/render/Light.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

void Light::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("color", color);
    v.Field("intensity", intensity);
    v.Field("ambientSky", ambientSky);
    v.Field("ambientGround", ambientGround);
    v.Field("shadows", shadows);
    v.Field("shadowStrength", shadowStrength);
    v.Field("shadowDistance", shadowDistance);
}

void Light::OnEnable() {
    Sets().Of<Light>().Add(*this);
}
void Light::OnDisable() {
    Sets().Of<Light>().Remove(*this);
}

glm::vec3 Light::Direction() const {
    return glm::normalize(transform().Forward());
}

Light* Light::Main() {
    return MainOf(Engine::EnabledOfCurrent<Light>());
}

Light* Light::MainOf(const std::vector<Light*>& enabled) {
    // An empty list gives nullptr, so callers must handle a scene without a light.
    return enabled.empty() ? nullptr : enabled.front();
}
