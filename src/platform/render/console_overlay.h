// The in-window console: a line editor for console commands and the last lines they printed.
#pragma once
#include <deque>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "platform/render/batch.h"

namespace render {

// What the console prints, kept line by line for the window (and echoed to ECHO when given).
// Hand stream() to console::Console.
class ConsoleTranscript {
 public:
  static constexpr size_t kKeptLines = 500;
  explicit ConsoleTranscript(std::ostream* echo = nullptr);
  ~ConsoleTranscript();
  ConsoleTranscript(const ConsoleTranscript&) = delete;
  ConsoleTranscript& operator=(const ConsoleTranscript&) = delete;

  std::ostream& stream() { return stream_; }
  const std::deque<std::string>& lines() const { return lines_; }
  void AddLine(std::string line);

 private:
  class Buffer : public std::streambuf {
   public:
    explicit Buffer(ConsoleTranscript& owner) : owner_(owner) {}

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;

   private:
    ConsoleTranscript& owner_;
  };
  friend class Buffer;
  void Put(char c);
  std::ostream* echo_;
  Buffer buffer_{*this};
  std::ostream stream_{&buffer_};
  std::string partial_;
  std::deque<std::string> lines_;
};

// One line of text with a cursor and a history of submitted lines.
class LineEditor {
 public:
  void Insert(const std::string& utf8);
  void Backspace();
  void Delete();
  void Left();
  void Right();
  void Home() { cursor_ = 0; }
  void End() { cursor_ = text_.size(); }
  void HistoryUp();
  void HistoryDown();
  // Returns the line and starts an empty one; non-empty lines go into the history.
  std::string Submit();
  const std::string& text() const { return text_; }
  size_t cursor() const { return cursor_; }  // a byte offset on a character boundary

 private:
  std::string text_;
  size_t cursor_ = 0;
  std::vector<std::string> history_;
  size_t historyAt_ = 0;
};

// Draws the console over the top part of the screen.
void DrawConsole(const LineEditor& editor, const ConsoleTranscript& transcript, Vec2 screen, QuadBatch& batch,
                 TextPainter& mono, double seconds);

}  // namespace render
