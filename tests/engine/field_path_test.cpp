// The field-path language's grammar and values as text; what the paths reach is in the console's tests.
#include <gtest/gtest.h>

#include "platform/engine/component.h"
#include "platform/engine/field_path.h"

namespace {

// Reflect names the fields to the registry's builder, so a path can step into this record by name,
// as in PathProbe.inner.offset.
struct Inner {
  engine::Vec2 offset{0, 0};
  std::vector<int> steps;
  static void Reflect(engine::RecordBuilder<Inner>& r) { r.Field("offset", &Inner::offset).Field("steps", &Inner::steps); }
};

// Each field gives paths one more shape to cross: a record, a list of records, a list of lists, a
// pointer to the same type and a plain number.
class PathProbe : public engine::Component {
 public:
  Inner inner;
  std::vector<Inner> inners;
  std::vector<std::vector<int>> grid;
  PathProbe* other = nullptr;
  int count = 0;
};

class FieldPathTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Paths begin with a registered type name, so this must run before any test parses one; once
    // for the suite is enough, as the tests change only their own probes.
    engine::Registry::Get().Register<PathProbe>("PathProbe", [](engine::TypeBuilder<PathProbe>& t) {
      t.Field("inner", &PathProbe::inner)
          .Field("inners", &PathProbe::inners)
          .Field("grid", &PathProbe::grid)
          .Field("other", &PathProbe::other)
          .Field("count", &PathProbe::count);
    });
  }
};

TEST_F(FieldPathTest, PathsParseIntoFieldsAndIndices) {
  struct Case {
    const char* text;
    size_t steps;
    engine::Kind leads;
  };
  // Each field name and each index is one step, and the type name is none:
  // PathProbe.inners[2].steps[0] gives inners, [2], steps, [0], so 4. The kind is that of the
  // value at the path's end, so an index into a Vec2 leads to a Float. No object is involved, so
  // other may be followed twice though it is null by default.
  for (Case c : {Case{"PathProbe.count", 1, engine::Kind::Int}, Case{"PathProbe.inner.offset", 2, engine::Kind::Vector},
                 Case{"PathProbe.inner.offset[1]", 3, engine::Kind::Float},
                 Case{"PathProbe.inners[2].steps[0]", 4, engine::Kind::Int}, Case{"PathProbe.grid[1][2]", 3, engine::Kind::Int},
                 Case{"PathProbe.other.other.inner", 3, engine::Kind::Record}}) {
    engine::FieldPath path;
    std::string error;
    ASSERT_TRUE(engine::ParseFieldPath(c.text, path, error)) << c.text << ": " << error;
    EXPECT_EQ(path.steps.size(), c.steps) << c.text;
    EXPECT_EQ(engine::PathDesc(path).kind, c.leads) << c.text;
  }
}

TEST_F(FieldPathTest, MalformedPathsSayWhatIsWrong) {
  struct Case {
    const char* text;
    const char* says;
  };
  for (Case c : {Case{"PathProbe", "expected Type.Field"}, Case{"PathProbe.", "expected PathProbe.Field"},
                 Case{"Nobody.count", "unknown type Nobody"}, Case{"PathProbe.inner..offset", "bad field name"},
                 Case{"PathProbe.grid[", "unclosed ["}, Case{"PathProbe.grid[x]", "bad index"},
                 Case{"PathProbe.grid[-1]", "bad index"}, Case{"PathProbe.grid[]", "bad index"},
                 Case{"PathProbe.grid[1]x", "bad field name"}, Case{"PathProbe.inner.offset.", "bad field name"},
                 Case{"PathProbe.count[0]", "PathProbe.count is not a list (int)"},
                 Case{"PathProbe.inner.depth", "PathProbe.inner has no field depth"},
                 Case{"PathProbe.other.colour", "PathProbe.other (a PathProbe) has no field colour"},
                 Case{"PathProbe.count.x", "PathProbe.count has no field x (int)"}}) {
    engine::FieldPath path;
    std::string error;
    EXPECT_FALSE(engine::ParseFieldPath(c.text, path, error)) << c.text;
    // Only a part of the message has to match, so wording around it may change but the named place
    // and reason may not.
    EXPECT_NE(error.find(c.says), std::string::npos) << c.text << ": " << error;
  }
}

TEST_F(FieldPathTest, AWriteRebuildsOnlyTheEntryItNames) {
  PathProbe probe;
  probe.inners = {Inner{{1, 2}, {5, 6}}, Inner{{3, 4}, {7}}};
  engine::FieldPath path;
  std::string error;
  ASSERT_TRUE(engine::ParseFieldPath("PathProbe.inners[1].steps[0]", path, error)) << error;
  EXPECT_EQ(engine::WritePathText(path, &probe, "9"), "");
  EXPECT_EQ(probe.inners[1].steps, std::vector<int>{9});
  EXPECT_EQ(probe.inners[0].steps, (std::vector<int>{5, 6}));
  EXPECT_EQ(probe.inners[1].offset, engine::Vec2(3, 4));
  // Parsing again into the same path replaces its steps. Index 5 parses because the parser knows
  // types, not list lengths; the write finds only 2 entries and names the place where it stopped.
  ASSERT_TRUE(engine::ParseFieldPath("PathProbe.inners[5].steps[0]", path, error)) << error;
  EXPECT_EQ(engine::WritePathText(path, &probe, "9"), "PathProbe.inners[5] is past the end (2 entries)");
  // The probe's other is still null, so the path parses by type, but the write has no object to go
  // on to.
  ASSERT_TRUE(engine::ParseFieldPath("PathProbe.other.count", path, error)) << error;
  EXPECT_EQ(engine::WritePathText(path, &probe, "1"), "PathProbe.other holds no PathProbe");
}

TEST(ValueText, VectorsAreTheirComponents) {
  engine::TypeDesc vec3 = engine::Codec<engine::Vec3>::Desc();
  engine::Value v;
  std::string error;
  // Runs of spaces part the numbers and exponents are read, so 3e1 comes back as 30.
  ASSERT_TRUE(engine::ParseValueText(vec3, "1 -2.5  3e1", v, error)) << error;
  EXPECT_EQ(engine::FormatValue(v, vec3), "1 -2.5 30");
  EXPECT_FALSE(engine::ParseValueText(vec3, "1 2", v, error));
  EXPECT_EQ(error, "expected 3 numbers, got 2");
  EXPECT_FALSE(engine::ParseValueText(vec3, "1 2 x", v, error));
  EXPECT_EQ(error, "expected a number, got x");
}

TEST(ValueText, TextLengthCountsCharactersNotBytes) {
  EXPECT_EQ(engine::Utf8Length(""), 0u);
  EXPECT_EQ(engine::Utf8Length("abc"), 3u);
  // In UTF-8 the u-umlaut takes two bytes and the euro sign three, so these 6 characters fill 9
  // bytes.
  EXPECT_EQ(engine::Utf8Length("gr\u00fcn \u20ac"), 6u);
}

}  // namespace
