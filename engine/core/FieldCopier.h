#pragma once
// Copies the declared fields of one component onto another of the same type, mapping every
// reference through remap (Instantiate points references inside a copied tree at the copy).
#include <functional>

class Component;
class Object;

class FieldCopier {
public:
    using Remap = std::function<Object*(Object*)>;
    static void Copy(Component& source, Component& target, const Remap& remap);
};
