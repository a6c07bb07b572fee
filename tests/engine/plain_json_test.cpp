// Plain JSON reads as nlohmann reads it, or is turned away for nlohmann to judge.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/plain_json.h"

namespace engine_test {
namespace {

using engine::PlainJson;
using nlohmann::json;

// Rebuilds the value as an nlohmann tree by recursion, so the two parsers' results can be
// compared, and checks the order and lookup of object members on the way.
json ToTree(const PlainJson::Value& v) {
  switch (v.type()) {
    case PlainJson::Type::Null: return nullptr;
    case PlainJson::Type::Boolean: return v.boolean();
    // Integer and Unsigned go in as different C++ types, so nlohmann keeps them as different
    // number kinds, which the comparison of kinds relies on.
    case PlainJson::Type::Integer: return v.integer();
    case PlainJson::Type::Unsigned: return v.whole();
    case PlainJson::Type::Float: return v.number();
    case PlainJson::Type::String: return std::string(v.text());
    case PlainJson::Type::Array: {
      json a = json::array();
      for (size_t i = 0; i < v.size(); ++i) a.push_back(ToTree(v.element(i)));
      return a;
    }
    case PlainJson::Type::Object: {
      json o = json::object();
      std::string previous;
      for (size_t i = 0; i < v.size(); ++i) {
        PlainJson::Member m = v.member(i);
        // The strict comparison fails on a repeated key as well as on a wrong order.
        EXPECT_TRUE(i == 0 || previous < m.key) << "members in the order of their keys, each once";
        previous = std::string(m.key);
        o[previous] = ToTree(*m.value);
        // Pointers are compared: Find must return the very member the index walk reached, not an
        // equal one.
        EXPECT_EQ(v.Find(m.key), m.value);
      }
      EXPECT_EQ(v.Find("no such key"), nullptr);
      return o;
    }
  }
  return nullptr;
}

std::shared_ptr<const PlainJson> Parse(const std::string& text) {
  return PlainJson::Parse(std::make_shared<const std::string>(text));
}

// The same values, numbers of the same kind and bits.
void ExpectSameAsTree(const std::string& text) {
  std::shared_ptr<const PlainJson> plain = Parse(text);
  // This leaves only this function, so a caller looping over texts goes on to the next one.
  ASSERT_NE(plain, nullptr) << text;
  json tree = json::parse(text);
  json mine = ToTree(plain->root());
  EXPECT_EQ(mine.dump(), tree.dump()) << text;
  auto kinds = [](const json& j) {
    std::string out;
    // type_name says "number" for every kind of number, so a suffix tells them apart: 7, -7 and
    // 0.5 give numberu, numberi and number. Unsigned is asked first because is_number_integer is
    // true for unsigned numbers too.
    for (const json& e : j.flatten()) out += e.type_name() + std::string(e.is_number_unsigned() ? "u" : e.is_number_integer() ? "i" : "") + " ";
    return out;
  };
  EXPECT_EQ(kinds(mine), kinds(tree)) << text;
}

TEST(PlainJsonTest, ReadsAsNlohmannDoes) {
  // Among the cases, a repeated key keeps its last value, so k ends as 3, and 16777217.0 and
  // 1.0000000000000002 would lose their last digit if read as a float instead of a double.
  for (const char* text : {
           R"({"b": 1, "a": [true, false, null], "c": {"z": "text", "y": ""}})",
           R"([0, -0, 7, -7, 123456789012345678, -123456789012345678])",
           R"([0.5, -0.0, 1e5, 1E-3, 2.5e+2, 0.1, 16777217.0, 3.4028235e38, 1.0000000000000002])",
           R"({"k": 1, "k": 2, "a": 0, "k": 3})",
           R"(["tab\there", "quote\"d", "back\\slash", "sl\/ash", "\b\f\n\r"])",
           " \t\r\n{\"spaced\" : [ 1 , 2 ] }\n",
           R"({})", R"([])", R"("alone")", R"(42)",
       })
    ExpectSameAsTree(text);
}

TEST(PlainJsonTest, ReadsEverySceneOfTheGame) {
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(HB_ASSETS_DIR) / "scenes")) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Names the scene file in a failure, which would otherwise show only its text.
    SCOPED_TRACE(entry.path().string());
    ExpectSameAsTree(text);
  }
}

// Broken JSON, and JSON beyond the plain kind, is left to nlohmann.
TEST(PlainJsonTest, TurnsAwayAllElse) {
  struct Case {
    std::string text;
    bool json;  // nlohmann reads it
  };
  for (const Case& c : {Case{R"({"a": 1,})", false}, Case{"[1 2]", false}, Case{"01", false}, Case{"-", false},
                        Case{"1.", false}, Case{".5", false}, Case{"[1e]", false}, Case{R"({"a" 1})", false},
                        Case{R"(["open)", false}, Case{"[1] x", false}, Case{"", false}, Case{"tru", false},
                        Case{"{\"a\": \"line\nbreak\"}", false}, Case{R"(["\q"])", false},
                        Case{R"(["\u00e9"])", true}, Case{"[\"caf\xc3\xa9\"]", true}, Case{"[1234567890123456789]", true},
                        Case{"[1e400]", false}, Case{std::string(600, '[') + std::string(600, ']'), true}}) {
    EXPECT_EQ(Parse(c.text), nullptr) << c.text;
    EXPECT_EQ(json::accept(c.text), c.json) << c.text;
  }
}

}  // namespace
}  // namespace engine_test
