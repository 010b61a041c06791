#pragma once
// The JSON Schema (draft 2020-12) of every content file, from what is registered: scenes and
// templates with their objects, instances and overrides, every component type's fields, the scene
// list, and each asset kind kept in its own file. `boomblade schema` writes it for editors, which
// then complete and check content files. Objects, instances and overrides are described from the
// same ObjectForm that ContentLibrary reads them with.
#include <nlohmann/json.hpp>

class ContentSchema {
public:
    // $defs names: "component.<Type>" (a component entry, with "type"), "fields.<Type>" (its fields,
    // as in an override), "asset.<Owner>" (an asset file), "scene", "template", "sceneList",
    // "object", "instance", "override", "entry" (an object or an instance), "reference".
    static nlohmann::ordered_json Build();
};
