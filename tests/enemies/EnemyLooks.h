#pragma once
// The enemies' body renderer for the tests, in its own translation unit: the physics and render
// headers both declare a Bounds type and cannot meet in one file yet.
#include <memory>

#include <glm/glm.hpp>

class Opponent;
class Texture;

// Adds a renderer to the enemy's object and makes it the enemy's body.
void GiveBody(Opponent& o);
// The base colour and main texture of the body's own material copy.
glm::vec4 BodyColour(Opponent& o);
std::shared_ptr<Texture> BodyTexture(Opponent& o);
