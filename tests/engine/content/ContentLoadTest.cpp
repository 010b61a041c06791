/*
 * Loads valid scenes and templates and checks the objects that come out. The largest test reads a
 * scene using every field kind, then writes, reloads and writes it again to compare the two
 * outputs. Others check that copies of a template refer to their own parts, that overrides from
 * outer files win over inner ones, and how FieldWriter rounds numbers. Templates fetched from the
 * library are shared objects, so several checks make sure that instances and copies leave them
 * unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ContentFixture.h"
#include "engine/content/ContentWriter.h"
#include "engine/content/FieldWriter.h"
#include "engine/math/MathUtil.h"

using namespace content_test;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Paths in a reference begin with the name of the file's own root, here "Crate/Lid". When an
// instance is renamed, the reference still has to lead to that instance's Lid.
const char* kCrate = R"({"root": {"name": "Crate", "components": [
    {"type": "Walker", "label": "crate", "anchor": {"ref": "Crate/Lid"}}],
  "children": [{"name": "Lid", "components": [{"type": "Marker", "id": 1}]}]}})";

// Player refers to its child and to Enemy, both of which come later in the text, so references
// can't be resolved until all objects exist. In the overrides a path is relative to the instance,
// and an entry without one applies to the instance's root.
const char* kScene = R"({"objects": [
  {"name": "Player", "layer": 8,
   "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
   "components": [{"type": "Walker", "speed": 2.5, "count": -3, "label": "hero", "size": [1, 2],
     "offset": [0.5, 0, 1], "tint": [1, 0.5, 0.25, 1], "turn": [10, 45, 0], "mood": "Angry",
     "target": {"ref": "Player/Hand"}, "buddy": {"ref": "Enemy", "component": "Walker"},
     "anchor": {"ref": "Player/Hand"},
     "entries": [{"target": {"template": "prefabs/Crate.prefab.json"}, "amount": 3, "flag": true}, {"amount": 1}],
     "numbers": [1, 2, 3], "swatch": "swatches/red.json"}],
   "children": [{"name": "Hand", "active": false, "components": [{"type": "Marker", "id": 7}]}]},
  {"name": "Enemy", "components": [{"type": "Walker", "enabled": false, "target": {"ref": "Player"}}]},
  {"instance": "prefabs/Crate.prefab.json", "name": "Crate1", "transform": {"position": [5, 0, 0]},
   "overrides": [{"path": "Lid", "components": {"Marker": {"id": 42}}},
                 {"components": {"Walker": {"label": "big crate"}}}]}
]})";

// Equal up to float noise (quaternions written back as Euler angles).
bool NearlyEqual(const ordered_json& a, const ordered_json& b, std::string at = "") {
    // Numbers are handled before the types are compared, because 1 and 1.0 have different JSON
    // types and may both stand for the same value.
    if (a.is_number() && b.is_number()) {
        if (std::abs(a.get<double>() - b.get<double>()) < 1e-3)
            return true;
        ADD_FAILURE() << at << ": " << a << " vs " << b;
        return false;
    }
    // With equal sizes, finding each key of one object in the other is enough to prove that the
    // key sets match.
    if (a.type() != b.type() || a.size() != b.size()) {
        ADD_FAILURE() << at << ": " << a.dump() << " vs " << b.dump();
        return false;
    }
    if (a.is_object()) {
        for (const auto& [k, v] : a.items()) {
            // The contains check must come first, since indexing a const JSON object with a
            // missing key is undefined. Looking up by key also means that the order of keys isn't
            // compared. The growing path shows where a difference lies, such as /objects/0/layer.
            if (!b.contains(k) || !NearlyEqual(v, b[k], at + "/" + k))
                return false;
        }
        return true;
    }
    if (a.is_array()) {
        for (size_t i = 0; i < a.size(); ++i) {
            if (!NearlyEqual(a[i], b[i], at + "/" + std::to_string(i)))
                return false;
        }
        return true;
    }
    // Strings, booleans and null end up here and must match exactly.
    if (a != b)
        ADD_FAILURE() << at << ": " << a.dump() << " vs " << b.dump();
    return a == b;
}

}  // namespace

TEST_F(ContentTest, SceneLoadsEveryFieldKindAndRoundTripsThroughTheWriter) {
    Write("swatches/red.json", R"({"color": [1, 0, 0, 1]})");
    Write("prefabs/Crate.prefab.json", kCrate);
    Write("scenes/test.scene.json", kScene);
    ContentLibrary library(root);
    std::vector<ContentError> errors;
    auto scene = Engine::CreateTemplateScene("test");
    ASSERT_TRUE(library.LoadScene("scenes/test.scene.json", *scene, errors)) << Joined(errors);

    GameObject* player = scene->Find("Player");
    GameObject* hand = scene->Find("Player/Hand");
    GameObject* enemy = scene->Find("Enemy");
    // Stops the test here, because the checks below dereference all three.
    ASSERT_TRUE(player && hand && enemy);
    EXPECT_EQ(player->Layer(), 8);
    EXPECT_FALSE(hand->ActiveSelf());
    EXPECT_NEAR(player->transform().LocalPosition().z, 3.0f, 1e-6);
    EXPECT_NEAR(player->transform().LocalScale().x, 2.0f, 1e-6);
    EXPECT_NEAR(player->transform().LocalEulerAngles().y, 90.0f, 1e-3);

    const Walker* w = player->GetComponent<Walker>();
    ASSERT_NE(w, nullptr);
    EXPECT_FLOAT_EQ(w->speed, 2.5f);
    EXPECT_EQ(w->count, -3);
    EXPECT_EQ(w->label, "hero");
    EXPECT_EQ(w->size, glm::vec2(1, 2));
    EXPECT_EQ(w->tint, glm::vec4(1, 0.5f, 0.25f, 1));
    // The angle went from degrees to a quaternion and back, so it gets a wider tolerance than the
    // position and scale above.
    EXPECT_NEAR(Math::QuatToEuler(w->turn).x, 10.0f, 1e-3);
    EXPECT_EQ(w->mood, Mood::Angry);
    EXPECT_EQ(w->target.Get(), hand);
    EXPECT_EQ(w->buddy.Get(), enemy->GetComponent<Walker>());
    EXPECT_EQ(w->anchor.Get(), &hand->transform());
    ASSERT_EQ(w->entries.size(), 2u);
    // Asking for the template again must return the very object that the scene's reference holds,
    // not a second copy, since the next line compares addresses.
    GameObject* crateTemplate = library.LoadTemplate("prefabs/Crate.prefab.json", errors);
    EXPECT_EQ(w->entries[0].target.Get(), crateTemplate);
    EXPECT_EQ(w->entries[0].amount, 3);
    EXPECT_TRUE(w->entries[0].flag);
    EXPECT_FALSE(w->entries[1].target);
    EXPECT_EQ(w->numbers, (std::vector<int>{1, 2, 3}));
    ASSERT_TRUE(w->swatch);
    EXPECT_EQ(w->swatch->color, glm::vec4(1, 0, 0, 1));
    EXPECT_FALSE(enemy->GetComponent<Walker>()->Enabled());
    EXPECT_EQ(enemy->GetComponent<Walker>()->target.Get(), player);

    // The instance: renamed, placed, overridden, with its inner reference pointing into itself.
    GameObject* crate = scene->Find("Crate1");
    ASSERT_NE(crate, nullptr);
    EXPECT_NEAR(crate->transform().LocalPosition().x, 5.0f, 1e-6);
    EXPECT_EQ(crate->GetComponent<Walker>()->label, "big crate");
    // The template's "Crate/Lid" has become the Lid under Crate1, not the one in the template.
    EXPECT_EQ(crate->GetComponent<Walker>()->anchor.Get(), &scene->Find("Crate1/Lid")->transform());
    EXPECT_EQ(scene->Find("Crate1/Lid")->GetComponent<Marker>()->id, 42);
    // The override set 42 on the instance; the template must still hold the 1 from its file.
    EXPECT_EQ(crateTemplate->transform().Find("Lid")->gameObject().GetComponent<Marker>()->id, 1);

    // Written out, read back, written again: the same file.
    const ordered_json first = ContentWriter::WriteScene(*scene, &library);
    Write("scenes/copy.scene.json", first.dump(2));
    auto again = Engine::CreateTemplateScene("again");
    ASSERT_TRUE(library.LoadScene("scenes/copy.scene.json", *again, errors)) << Joined(errors);
    const ordered_json second = ContentWriter::WriteScene(*again, &library);
    // Compares two outputs of the writer rather than its output with the scene text, which is free
    // to leave out defaults or word a reference differently.
    EXPECT_TRUE(NearlyEqual(first, second));
    // A reference to a template is written as the template's path, while one to a component in the
    // scene is written as an object path plus the component's name.
    EXPECT_EQ(first["objects"][0]["components"][0]["entries"][0]["target"],
              ordered_json({{"template", "prefabs/Crate.prefab.json"}}));
    EXPECT_EQ(first["objects"][0]["components"][0]["buddy"],
              ordered_json({{"ref", "Enemy"}, {"component", "Walker"}}));
}

// The template contains references from parent to child, from child to parent, and from an object
// to itself, along with one to another template. Each copy must have the inner ones redirected to
// its own parts and keep the outer one as it is.
TEST_F(ContentTest, TemplateWithInnerReferencesIsCopiedWithReferencesIntoEachCopy) {
    Write("prefabs/Other.prefab.json", R"({"root": {"name": "Other"}})");
    Write("prefabs/Pair.prefab.json", R"({"root": {"name": "Pair",
        "components": [{"type": "Walker", "buddy": {"ref": "Pair/Half", "component": "Walker"},
                        "target": {"ref": "Pair"},
                        "entries": [{"target": {"template": "prefabs/Other.prefab.json"}}]}],
        "children": [{"name": "Half", "components": [{"type": "Walker", "buddy": {"ref": "Pair", "component": "Walker"},
                                                     "anchor": {"ref": "Pair/Half"}}]}]}})");
    ContentLibrary library(root);
    std::vector<ContentError> errors;
    GameObject* pair = library.LoadTemplate("prefabs/Pair.prefab.json", errors);
    ASSERT_NE(pair, nullptr) << Joined(errors);
    GameObject* other = library.LoadTemplate("prefabs/Other.prefab.json", errors);

    Engine engine;
    engine.CreateEmptyScene();
    GameObject& a = engine.Instantiate(*pair);
    GameObject& b = engine.Instantiate(*pair);
    for (GameObject* copy : {&a, &b}) {
        Walker* top = copy->GetComponent<Walker>();
        Walker* half = copy->transform().Find("Half")->gameObject().GetComponent<Walker>();
        EXPECT_EQ(top->buddy.Get(), half);
        EXPECT_EQ(top->target.Get(), copy);
        EXPECT_EQ(half->buddy.Get(), top);
        EXPECT_EQ(half->anchor.Get(), &half->transform());
        EXPECT_EQ(top->entries[0].target.Get(), other);  // outside the copied tree: kept
    }
    // If both copies shared one Half, the checks in the loop could not hold for both; this states
    // the difference directly.
    EXPECT_NE(a.GetComponent<Walker>()->buddy.Get(), b.GetComponent<Walker>()->buddy.Get());
    // The template itself is untouched and still points into itself.
    EXPECT_EQ(pair->GetComponent<Walker>()->target.Get(), pair);
}

// The same id is set at three levels: 5 in the Lid file, 6 by Box and 7 by the scene. Box gets 7
// because the outermost override is applied last, and Box2, which the scene doesn't override,
// keeps 6. The Lid template itself must still read 5 at the end.
TEST_F(ContentTest, NestedInstancesTakeOverridesFromTheOutermostFile) {
    Write("prefabs/Lid.prefab.json",
          R"({"root": {"name": "Lid", "components": [{"type": "Marker", "id": 5}]}})");
    Write("prefabs/Box.prefab.json", R"({"root": {"name": "Box", "children": [
        {"instance": "prefabs/Lid.prefab.json", "overrides": [{"components": {"Marker": {"id": 6}}}]}]}})");
    // The first instance reaches through Box into the nested Lid by path. The second adds a child
    // of its own, which must join the Lid from the template and not replace it.
    Write("s.json", R"({"objects": [
        {"instance": "prefabs/Box.prefab.json", "overrides": [{"path": "Lid", "active": false,
                                                              "components": {"Marker": {"id": 7}}}]},
        {"instance": "prefabs/Box.prefab.json", "name": "Box2", "children": [{"name": "Extra"}]}]})");
    ContentLibrary library(root);
    std::vector<ContentError> errors;
    auto scene = Engine::CreateTemplateScene("s");
    ASSERT_TRUE(library.LoadScene("s.json", *scene, errors)) << Joined(errors);
    EXPECT_EQ(scene->Find("Box/Lid")->GetComponent<Marker>()->id, 7);
    EXPECT_FALSE(scene->Find("Box/Lid")->ActiveSelf());
    EXPECT_EQ(scene->Find("Box2/Lid")->GetComponent<Marker>()->id, 6);
    EXPECT_TRUE(scene->Find("Box2/Lid")->ActiveSelf());
    EXPECT_NE(scene->Find("Box2/Extra"), nullptr);
    EXPECT_EQ(library.LoadTemplate("prefabs/Lid.prefab.json", errors)->GetComponent<Marker>()->id, 5);
}

TEST(FieldWriterTest, RoundsForTracesAndNeverWritesNegativeZero) {
    EXPECT_EQ(FieldWriter::Number(-0.0, -1), 0.0);
    // Rounding -0.000001 to 5 places would give -0.0. The sign bit is tested because -0.0 and 0.0
    // compare equal.
    EXPECT_FALSE(std::signbit(FieldWriter::Number(-0.000001, 5)));
    // The second argument is the number of decimals to keep, so 1.234567 becomes 1.235 with 3,
    // while -1 turns rounding off.
    EXPECT_DOUBLE_EQ(FieldWriter::Number(1.234567, 3), 1.235);
    EXPECT_DOUBLE_EQ(FieldWriter::Number(1.234567, -1), 1.234567);
}
