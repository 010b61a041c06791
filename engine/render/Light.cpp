#include "engine/render/Light.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace {
std::vector<Light*>& Registry() {
    static std::vector<Light*> lights;
    return lights;
}
}  // namespace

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
    if (std::find(Registry().begin(), Registry().end(), this) == Registry().end())
        Registry().push_back(this);
}
void Light::OnDisable() {
    std::erase(Registry(), this);
}
Light::~Light() {
    std::erase(Registry(), this);
}

glm::vec3 Light::Direction() const {
    return glm::normalize(transform().Forward());
}

Light* Light::Main() {
    return Registry().empty() ? nullptr : Registry().front();
}
