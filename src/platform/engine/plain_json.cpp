// Reading plain JSON into flat arrays.
#include "platform/engine/plain_json.h"

#include <algorithm>
#include <charconv>

namespace engine {

// Turns JSON text into flat arrays by recursive descent and answers lookups by index into them.
// Each value takes its slot before its children do, so the root is slot 0. Child indexes gather on
// the Reader's own stacks and are copied into the document as one unbroken run when their array or
// object closes, which is why a value needs just a start and a count to find them. A failure at
// any depth returns false all the way up, and Parse() then drops the half-filled document.
const PlainJson::Value& PlainJson::Value::element(size_t i) const {
  return document_->values_[document_->elements_[first_ + i]];
}

// The index is not checked and must be below size(). Key and value point into the document, so
// they last as long as it does.
PlainJson::Member PlainJson::Value::member(size_t i) const {
  const MemberSlot& slot = document_->members_[first_ + i];
  return {slot.key, &document_->values_[slot.value]};
}

const PlainJson::Value* PlainJson::Value::Find(std::string_view key) const {
  // For an array first_ counts into elements_, so it must not be used on the members; other types
  // simply have no member.
  if (type_ != Type::Object) return nullptr;
  const MemberSlot* begin = document_->members_.data() + first_;
  const MemberSlot* end = begin + size_;
  // The binary search depends on Reader::Object() having sorted the run and removed repeated keys.
  const MemberSlot* at = std::lower_bound(begin, end, key, [](const MemberSlot& m, std::string_view k) { return m.key < k; });
  return at != end && at->key == key ? &document_->values_[at->value] : nullptr;
}

class PlainJson::Reader {
 public:
  Reader(PlainJson& document, std::string_view text) : doc_(document), text_(text) {}

  bool Document() {
    Space();
    uint32_t root = 0;
    if (!Read(root, 0)) return false;
    Space();
    // Anything left after the root value makes the whole text fail.
    return at_ == text_.size();
  }

 private:
  // Bounds the recursion of Read(), and with it the stack that nested text can use.
  static constexpr int kMaxDepth = 512;
  static constexpr size_t kMaxDigits = 18;  // any such integer fits an int64

  void Space() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t'))
      ++at_;
  }
  bool Next(char c) {
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  // What follows the word is not looked at: "nullx" reads as null, and the x then fails in the
  // caller, which expects a comma, a bracket or the end.
  bool Word(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  // Hands back an index because values_ may move its contents as it grows, which would leave a
  // pointer or reference dangling.
  uint32_t Add(Type type) {
    Value v;
    v.type_ = type;
    v.document_ = &doc_;
    doc_.values_.push_back(v);
    return uint32_t(doc_.values_.size() - 1);
  }

  bool Read(uint32_t& index, int depth) {
    if (at_ >= text_.size() || depth > kMaxDepth) return false;
    switch (text_[at_]) {
      case '{': return Object(index, depth);
      case '[': return Array(index, depth);
      case '"': {
        std::string_view text;
        if (!Text(text)) return false;
        index = Add(Type::String);
        doc_.values_[index].text_ = text;
        return true;
      }
      case 't':
      case 'f': {
        const bool truth = text_[at_] == 't';
        if (!Word(truth ? "true" : "false")) return false;
        index = Add(Type::Boolean);
        doc_.values_[index].boolean_ = truth;
        return true;
      }
      case 'n':
        if (!Word("null")) return false;
        index = Add(Type::Null);
        return true;
      // Any other character lands here and fails unless it is a minus sign or a digit.
      default: return Number(index);
    }
  }

  // Checks the text first and decodes it afterwards, if it held an escape at all. The caller has
  // already seen the opening quote.
  bool Text(std::string_view& out) {
    ++at_;  // the opening quote
    const size_t start = at_;
    bool escaped = false;
    while (at_ < text_.size() && text_[at_] != '"') {
      const unsigned char c = static_cast<unsigned char>(text_[at_]);
      if (c < 0x20 || c >= 0x7f) return false;
      if (c == '\\') {
        if (at_ + 1 >= text_.size() || std::string_view("\"\\/bfnrt").find(text_[at_ + 1]) == std::string_view::npos)
          return false;
        escaped = true;
        // Steps over the escaped character too, so that \" does not end the text.
        ++at_;
      }
      ++at_;
    }
    if (at_ >= text_.size()) return false;
    std::string_view raw = text_.substr(start, at_ - start);
    ++at_;  // the closing quote
    if (!escaped) {
      // Without escapes the result is a view of the source text and nothing is copied.
      out = raw;
      return true;
    }
    // Growing a deque at its end leaves earlier strings where they are, so views handed out before
    // stay valid; a vector could move them.
    std::string& text = doc_.unescaped_.emplace_back();
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '\\') {
        text += raw[i];
        continue;
      }
      // Reading one further is within bounds, as the scan above made sure that a character follows
      // each backslash.
      switch (raw[++i]) {
        case 'b': text += '\b'; break;
        case 'f': text += '\f'; break;
        case 'n': text += '\n'; break;
        case 'r': text += '\r'; break;
        case 't': text += '\t'; break;
        default: text += raw[i];  // " \ /
      }
    }
    // The view is taken once the string is complete, since appending may move its characters.
    out = text;
    return true;
  }

  bool Number(uint32_t& index) {
    const size_t start = at_;
    auto digit = [&] { return at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9'; };
    const bool negative = Next('-');
    if (!digit()) return false;
    // A leading zero stands alone: "012" reads as 0, and the 1 left over fails in the caller.
    if (!Next('0'))
      while (digit()) ++at_;
    bool whole = true;
    if (Next('.')) {
      whole = false;
      if (!digit()) return false;
      while (digit()) ++at_;
    }
    if (Next('e') || Next('E')) {
      whole = false;
      if (!Next('+')) Next('-');
      if (!digit()) return false;
      while (digit()) ++at_;
    }
    std::string_view token = text_.substr(start, at_ - start);
    if (whole) {
      std::string_view digits = token.substr(negative ? 1 : 0);
      // The sign does not count, so the largest size is 999999999999999999, well inside an int64,
      // and neither the sum nor the negation can overflow.
      if (digits.size() > kMaxDigits) return false;
      uint64_t value = 0;
      for (char d : digits) value = value * 10 + uint64_t(d - '0');
      if (negative) {
        index = Add(Type::Integer);
        doc_.values_[index].integer_ = -int64_t(value);
      } else {
        index = Add(Type::Unsigned);
        doc_.values_[index].whole_ = value;
      }
      return true;
    }
    double value = 0;
    auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    // A number outside the range of a double, such as 1e999, is turned away here.
    if (error != std::errc() || end != token.data() + token.size()) return false;
    index = Add(Type::Float);
    doc_.values_[index].number_ = value;
    return true;
  }

  bool Array(uint32_t& index, int depth) {
    ++at_;
    index = Add(Type::Array);
    // The stack is shared by all open arrays, and mark is where this one's part begins. In
    // [[1,2],3] the inner array closes first and copies slots 2 and 3 to the document; the outer
    // then copies 1 and 4, giving elements 2, 3, 1, 4 with the outer starting at 2.
    const size_t mark = elements_.size();
    Space();
    if (!Next(']')) {
      do {
        Space();
        uint32_t element = 0;
        // A value must follow each comma, so "[1,]" fails.
        if (!Read(element, depth + 1)) return false;
        elements_.push_back(element);
        Space();
      } while (Next(','));
      if (!Next(']')) return false;
    }
    // Looked up after the elements are read, because reading them may have moved values_.
    Value& v = doc_.values_[index];
    v.first_ = uint32_t(doc_.elements_.size());
    v.size_ = uint32_t(elements_.size() - mark);
    doc_.elements_.insert(doc_.elements_.end(), elements_.begin() + std::ptrdiff_t(mark), elements_.end());
    elements_.resize(mark);
    return true;
  }

  bool Object(uint32_t& index, int depth) {
    ++at_;
    index = Add(Type::Object);
    const size_t mark = members_.size();
    Space();
    if (!Next('}')) {
      do {
        Space();
        std::string_view key;
        // Text() skips its first character unseen, so the quote is checked here.
        if (at_ >= text_.size() || text_[at_] != '"' || !Text(key)) return false;
        Space();
        if (!Next(':')) return false;
        Space();
        uint32_t value = 0;
        if (!Read(value, depth + 1)) return false;
        members_.push_back({key, value});
        Space();
      } while (Next(','));
      if (!Next('}')) return false;
    }
    // Members in the order of their keys; of a key written twice, the last.
    auto begin = members_.begin() + std::ptrdiff_t(mark);
    // Stability matters: equal keys stay in the order they were written, so the last of a group is
    // the last written.
    std::stable_sort(begin, members_.end(), [](const MemberSlot& a, const MemberSlot& b) { return a.key < b.key; });
    auto kept = begin;
    for (auto it = begin; it != members_.end(); ++it) {
      // With a:1, b:2, a:3 the sorted run is a:1, a:3, b:2, and a:1 is dropped because its
      // neighbour has the same key. Its value keeps a slot in values_ that no member refers to.
      if (it + 1 != members_.end() && (it + 1)->key == it->key) continue;
      *kept++ = *it;
    }
    members_.erase(kept, members_.end());
    Value& v = doc_.values_[index];
    v.first_ = uint32_t(doc_.members_.size());
    v.size_ = uint32_t(members_.size() - mark);
    doc_.members_.insert(doc_.members_.end(), members_.begin() + std::ptrdiff_t(mark), members_.end());
    members_.resize(mark);
    return true;
  }

  PlainJson& doc_;
  std::string_view text_;
  size_t at_ = 0;
  std::vector<uint32_t> elements_;   // of the arrays being read, innermost last
  std::vector<MemberSlot> members_;  // of the objects being read, likewise
};

std::shared_ptr<const PlainJson> PlainJson::Parse(std::shared_ptr<const std::string> text) {
  std::shared_ptr<PlainJson> document(new PlainJson());
  // The document shares ownership of the text before the Reader takes views of it, so they outlive
  // the caller's own pointer. The pointer must not be null, as it is dereferenced next.
  document->text_ = std::move(text);
  Reader reader(*document, *document->text_);
  if (!reader.Document()) return nullptr;
  return document;
}

}  // namespace engine
