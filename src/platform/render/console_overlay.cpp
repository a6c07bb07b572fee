/*
 * Feeds and draws the in-window console. Text written to the transcript's stream arrives in
 * Buffer, which passes it on byte by byte to Put; finished lines collect in a bounded queue, and
 * the same bytes go to the echo stream if there is one. LineEditor separately holds the line being
 * typed, with its cursor as a byte offset into UTF-8. DrawConsole only reads both and redraws the
 * whole panel on each call.
 */
#include "platform/render/console_overlay.h"

#include <algorithm>
#include <cmath>

namespace render {

ConsoleTranscript::ConsoleTranscript(std::ostream* echo) : echo_(echo) {}
ConsoleTranscript::~ConsoleTranscript() = default;

void ConsoleTranscript::AddLine(std::string line) {
  lines_.push_back(std::move(line));
  while (lines_.size() > kKeptLines) lines_.pop_front();
}

// Bytes gather in partial_ until a newline, so output without one does not show in lines() yet.
// Dropping '\r' makes "a\r\n" and "a\n" give the same line.
void ConsoleTranscript::Put(char c) {
  if (c == '\n') {
    AddLine(std::move(partial_));
    // A moved-from string has unspecified contents, so it is cleared before the next line builds
    // up in it.
    partial_.clear();
  } else if (c != '\r') {
    partial_.push_back(c);
  }
}

// The buffer sets up no put area, so single characters come straight here and nothing waits for a
// flush. Returning eof would mean failure, hence not_eof for an eof argument.
ConsoleTranscript::Buffer::int_type ConsoleTranscript::Buffer::overflow(int_type c) {
  if (c == traits_type::eof()) return traits_type::not_eof(c);
  char ch = traits_type::to_char_type(c);
  owner_.Put(ch);
  if (owner_.echo_) owner_.echo_->put(ch);
  return c;
}

std::streamsize ConsoleTranscript::Buffer::xsputn(const char* s, std::streamsize n) {
  for (std::streamsize i = 0; i < n; ++i) owner_.Put(s[i]);
  if (owner_.echo_) owner_.echo_->write(s, n);
  return n;
}

namespace {

bool Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

void LineEditor::Insert(const std::string& utf8) {
  std::string clean;
  for (char c : utf8)
    if (c != '\n' && c != '\r' && c != '\t') clean.push_back(c);
  text_.insert(cursor_, clean);
  cursor_ += clean.size();
}

// Steps back over continuation bytes to the lead byte, so a whole character goes: with "é" (C3 A9)
// and the cursor at 2, start moves from 1 to 0 and both bytes are erased.
void LineEditor::Backspace() {
  if (cursor_ == 0) return;
  size_t start = cursor_ - 1;
  while (start > 0 && Continuation(text_[start])) --start;
  text_.erase(start, cursor_ - start);
  cursor_ = start;
}

void LineEditor::Delete() {
  if (cursor_ >= text_.size()) return;
  size_t end = cursor_ + 1;
  while (end < text_.size() && Continuation(text_[end])) ++end;
  text_.erase(cursor_, end - cursor_);
}

void LineEditor::Left() {
  if (cursor_ == 0) return;
  --cursor_;
  while (cursor_ > 0 && Continuation(text_[cursor_])) --cursor_;
}

void LineEditor::Right() {
  if (cursor_ >= text_.size()) return;
  ++cursor_;
  while (cursor_ < text_.size() && Continuation(text_[cursor_])) ++cursor_;
}

// historyAt_ equal to history_.size() stands for the new line below the newest entry. Recalled
// entries are copied into text_, so editing one leaves the history as it was.
void LineEditor::HistoryUp() {
  if (historyAt_ == 0) return;
  text_ = history_[--historyAt_];
  cursor_ = text_.size();
}

void LineEditor::HistoryDown() {
  if (historyAt_ >= history_.size()) return;
  ++historyAt_;
  text_ = historyAt_ < history_.size() ? history_[historyAt_] : std::string();
  cursor_ = text_.size();
}

std::string LineEditor::Submit() {
  std::string line = std::move(text_);
  text_.clear();
  cursor_ = 0;
  if (!line.empty() && (history_.empty() || history_.back() != line)) history_.push_back(line);
  historyAt_ = history_.size();
  return line;
}

void DrawConsole(const LineEditor& editor, const ConsoleTranscript& transcript, Vec2 screen, QuadBatch& batch,
                 TextPainter& mono, double seconds) {
  float px = std::clamp(std::round(screen.y / 40), 12.0f, 28.0f);
  float line = std::round(px * 1.25f);
  float margin = px * 0.6f;
  int shown = std::max(3, int(screen.y * 0.45f / line) - 1);
  float height = line * float(shown + 1) + margin * 2;
  Rect panel{{0, screen.y - height}, {screen.x, height}};
  batch.Quad(panel, {0.05f, 0.06f, 0.08f, 0.88f});
  batch.Quad({{0, panel.min.y}, {screen.x, 2}}, {1, 0.8f, 0.3f, 0.9f});

  const auto& lines = transcript.lines();
  // The sizes are unsigned, so the comparison has to come before the subtraction or a short
  // transcript would wrap round.
  size_t first = lines.size() > size_t(shown) ? lines.size() - size_t(shown) : 0;
  float y = panel.max().y - margin - line;
  for (size_t i = first; i < lines.size(); ++i, y -= line) {
    const std::string& text = lines[i];
    Vec4 color = text.rfind("FAIL", 0) == 0 || text.rfind("error", 0) == 0 ? Vec4(1, 0.45f, 0.4f, 1)
                 : text == "ok"                                            ? Vec4(0.55f, 0.95f, 0.55f, 1)
                                                                           : Vec4(0.85f, 0.87f, 0.9f, 1);
    // The huge width keeps long lines from wrapping into the row below.
    mono.Draw(batch, text, {{margin, y}, {1e6f, line}}, px, engine::TextAnchor::MiddleLeft, color);
  }
  float inputY = panel.min.y + margin;
  Rect input{{margin, inputY}, {screen.x - 2 * margin, line}};
  batch.Quad({{0, inputY - margin * 0.3f}, {screen.x, line + margin * 0.6f}}, {1, 1, 1, 0.06f});
  mono.Draw(batch, "> " + editor.text(), input, px, engine::TextAnchor::MiddleLeft, {1, 0.93f, 0.6f, 1});
  if (std::fmod(seconds, 1.0) < 0.6) {
    // Measured with the prompt included, up to the cursor; cutting at a byte offset is sound
    // because the cursor stays on character boundaries.
    float x = margin + mono.Measure("> " + editor.text().substr(0, editor.cursor()), px);
    batch.Quad({{x, inputY + line * 0.1f}, {std::max(2.0f, px * 0.1f), line * 0.8f}}, {1, 0.93f, 0.6f, 1});
  }
}

}  // namespace render
