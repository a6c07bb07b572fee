// A JSON document of the plain kind scene files are written in, read in one pass into flat
// arrays: several times quicker to read and to free than a tree of maps and strings.
//
// It reads what nlohmann::json reads alike (the same numbers, members in the order of their
// keys, the last of a repeated key), and turns away anything else, so the caller can hand that
// text to nlohmann::json for its verdict and its messages: \u escapes, bytes outside printable
// ASCII in a text, integers of more than 18 digits, nesting deeper than 512.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PlainJson {
 public:
  enum class Type : uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Array, Object };

  class Value;
  // A member of an object.
  struct Member {
    std::string_view key;
    const Value* value;
  };

  class Value {
   public:
    Type type() const { return type_; }
    // Each of these for a value of its type only.
    bool boolean() const { return boolean_; }
    int64_t integer() const { return integer_; }
    uint64_t whole() const { return whole_; }
    double number() const { return number_; }
    std::string_view text() const { return text_; }
    // Elements of an array, members of an object (sorted by key): how many, and the Ith.
    size_t size() const { return size_; }
    const Value& element(size_t i) const;
    Member member(size_t i) const;
    const Value* Find(std::string_view key) const;

   private:
    friend class PlainJson;
    const PlainJson* document_ = nullptr;
    std::string_view text_;
    union {
      int64_t integer_ = 0;
      uint64_t whole_;
      double number_;
    };
    uint32_t first_ = 0;  // into the document's elements or members
    uint32_t size_ = 0;
    Type type_ = Type::Null;
    bool boolean_ = false;
  };

  // Nullptr when TEXT is not plain JSON as above (it may still be JSON).
  static std::shared_ptr<const PlainJson> Parse(std::shared_ptr<const std::string> text);

  PlainJson(const PlainJson&) = delete;
  PlainJson& operator=(const PlainJson&) = delete;
  const Value& root() const { return values_[0]; }

 private:
  PlainJson() = default;
  class Reader;
  struct MemberSlot {
    std::string_view key;
    uint32_t value;
  };

  std::shared_ptr<const std::string> text_;  // the texts of values and keys point into it
  std::deque<std::string> unescaped_;        // texts that held escapes, as they read
  std::vector<Value> values_;
  std::vector<uint32_t> elements_;  // of each array, one run after another
  std::vector<MemberSlot> members_;  // of each object, likewise
};

}  // namespace engine
