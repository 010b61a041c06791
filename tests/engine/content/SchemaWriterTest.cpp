// The schema of declared fields: types, defaults as content writes them, closed objects, nested
// lists and groups, and the reader's required and hand-read keys placed at the same owners.
#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "engine/content/SchemaWriter.h"

using namespace content_test;

namespace {

// Passes a SchemaWriter to VisitFields as the visitor and checks the JSON schema that Result()
// gives afterwards. The expectations follow the schema's own nesting: fields under properties, a
// list's element type under items, and that element's fields under properties again. The first
// test describes a Walker with its built-in defaults. The second adds Rules, whose owners are
// dotted paths that begin with the name given to the writer.
TEST(SchemaWriterTest, DescribesEveryFieldKindWithItsDefault) {
    RegisterTestTypes();
    Walker walker;
    // Describing the element type must not resize the list, so the size is checked again after the
    // visit.
    walker.entries.resize(2);  // the list's own elements are left alone
    SchemaWriter writer("Walker");
    walker.VisitFields(writer);
    const SchemaWriter::Json s = writer.Result();
    const auto& p = s["properties"];
    EXPECT_EQ(s["additionalProperties"], false);
    EXPECT_EQ(p["speed"], (SchemaWriter::Json{{"type", "number"}, {"default", 1.0}}));
    EXPECT_EQ(p["count"]["type"], "integer");
    // 2147483647 is 2^31 - 1, the largest value of a 32-bit int.
    EXPECT_EQ(p["count"]["maximum"], 2147483647);
    EXPECT_EQ(p["label"]["default"], "walker");
    EXPECT_EQ(p["offset"]["minItems"], 3);
    EXPECT_EQ(p["tint"]["minItems"], 3) << "a colour may leave out alpha";
    EXPECT_EQ(p["tint"]["maxItems"], 4);
    EXPECT_EQ(p["turn"]["default"], SchemaWriter::Json::array({0.0, 0.0, 0.0})) << "Euler degrees";
    EXPECT_EQ(p["mood"]["enum"], SchemaWriter::Json::array({"Calm", "Angry", "Sleepy"}));
    EXPECT_EQ(p["mood"]["default"], "Calm");
    EXPECT_EQ(p["target"]["$ref"], SchemaWriter::kReferenceRef);
    EXPECT_EQ(p["swatch"]["type"], SchemaWriter::Json::array({"string", "null"}));
    EXPECT_EQ(p["numbers"]["items"]["type"], "integer");
    const auto& entry = p["entries"]["items"];
    EXPECT_EQ(entry["additionalProperties"], false);
    EXPECT_EQ(entry["properties"]["amount"]["type"], "integer");
    EXPECT_EQ(entry["properties"]["target"]["$ref"], SchemaWriter::kReferenceRef);
    EXPECT_EQ(walker.entries.size(), 2u);
}

TEST(SchemaWriterTest, RequiredAndHandReadKeysLandAtTheirOwner) {
    Walker walker;
    SchemaWriter::Rules rules;
    // The second owner names the elements of entries, so amount must become required under items
    // and not beside speed.
    rules.required = {{"Walker", "speed"}, {"Walker.entries", "amount"}};
    // The third value is the schema fragment written for the key.
    rules.handRead = {{"Walker.entries", "extra", {{"type", "boolean"}}}};
    SchemaWriter writer("Walker", rules);
    walker.VisitFields(writer);
    const SchemaWriter::Json s = writer.Result();
    EXPECT_EQ(s["required"], SchemaWriter::Json::array({"speed"}));
    const auto& entry = s["properties"]["entries"]["items"];
    EXPECT_EQ(entry["required"], SchemaWriter::Json::array({"amount"}));
    EXPECT_EQ(entry["properties"]["extra"]["type"], "boolean");
    EXPECT_FALSE(s["properties"].contains("extra"));
}

}  // namespace
