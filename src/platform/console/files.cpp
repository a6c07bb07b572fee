// The console's words for files in the persistent data folder.
#include <stb_image_write.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/console/console.h"

namespace console {

namespace {

// Registers the commands that write, draw and delete files in the persistent data folder, and the
// expectations that check a file's presence, text or size. Each word checks its arguments first,
// then resolves NAME through the shared `file` lambda, and touches the disk only after both
// succeed. Bad usage and refused names come back as Error, whereas an expectation that does not
// hold comes back as Fail with the expected and the actual value. Commands find NAME in words[1],
// expectations in words[2].
Outcome Usage(const std::string& usage) { return Outcome::Error("usage: " + usage); }

Outcome Compare(bool same, const std::string& expected, const std::string& got) {
  return same ? Outcome::Pass() : Outcome::Fail(expected, got);
}

// Escapes line feeds, quotes and backslashes so that a mismatch stays readable in the failure
// message: a"b comes out as "a\"b".
std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\n') out += "\\n";
    else if (c == '"') out += "\\\"";
    else if (c == '\\') out += "\\\\";
    else out += c;
  }
  return out + "\"";
}

bool ReadWhole(const std::filesystem::path& file, std::string& out) {
  // Binary mode keeps line endings as stored, so the text comparison sees the exact bytes that
  // file.write put there.
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  // An empty file inserts nothing, which sets the fail state of `text` but not the result: the
  // caller still gets true and an empty string.
  text << in.rdbuf();
  out = text.str();
  return true;
}

// Opaque pixels in a gradient, so that the image is no single colour.
std::vector<unsigned char> TestPixels(int width, int height) {
  std::vector<unsigned char> rgba(size_t(width) * size_t(height) * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      unsigned char* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
      // Dividing by width - 1 lets the last column reach 255: a width of 3 gives 0, 127, 255. The
      // max keeps a one-pixel side from dividing by zero.
      p[0] = static_cast<unsigned char>(255 * x / std::max(1, width - 1));
      p[1] = static_cast<unsigned char>(255 * y / std::max(1, height - 1));
      p[2] = 128;
      p[3] = 255;
    }
  return rgba;
}

constexpr int kLargestPng = 2048;  // on a side: icons are small, and a typo must not fill the disk

}  // namespace

void Console::AddFileWords() {
  // Every word resolves NAME through DataFile, which refuses names that leave the folder.
  auto file = [this](const std::string& name, std::filesystem::path& path, Outcome& refusal) {
    std::string err;
    if (DataFile(name, path, err)) return true;
    refusal = Outcome::Error(err);
    return false;
  };
  auto makeFolder = [](const std::filesystem::path& path) {
    // The error is dropped here because the write that follows fails and reports it.
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
  };

  AddCommand("file.write", [file, makeFolder](const Line& l) {
    if (l.words.size() != 3) return Usage("file.write NAME \"TEXT\"");
    std::filesystem::path path;
    Outcome refusal;
    if (!file(l.words[1], path, refusal)) return refusal;
    makeFolder(path);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << l.words[2];
    // Closing flushes the buffer, so a write that fails only then still shows in the check below.
    out.close();
    if (!out) return Outcome::Error("cannot write " + l.words[1]);
    return Outcome::Done();
  });

  AddCommand("file.png", [this, file, makeFolder](const Line& l) {
    double w, h;
    if (l.words.size() != 4 || !ParseNumber(l.words[2], w) || !ParseNumber(l.words[3], h) || w != std::floor(w) ||
        h != std::floor(h))
      return Usage("file.png NAME W H");
    // Runs before the casts to int, so those only see whole numbers from 1 to 2048.
    if (w < 1 || h < 1 || w > kLargestPng || h > kLargestPng)
      return Outcome::Error("an image is 1 to " + std::to_string(kLargestPng) + " pixels on a side");
    std::filesystem::path path;
    Outcome refusal;
    if (!file(l.words[1], path, refusal)) return refusal;
    makeFolder(path);
    std::vector<unsigned char> rgba = TestPixels(int(w), int(h));
    if (!stbi_write_png(path.c_str(), int(w), int(h), 4, rgba.data(), int(w) * 4))
      return Outcome::Error("cannot write " + l.words[1]);
    return Outcome::Done();
  });

  AddCommand("file.delete", [file](const Line& l) {
    if (l.words.size() != 2) return Usage("file.delete NAME");
    std::filesystem::path path;
    Outcome refusal;
    if (!file(l.words[1], path, refusal)) return refusal;
    std::error_code ec;
    // remove would also delete an empty folder, so folders are turned away first.
    if (std::filesystem::is_directory(path, ec)) return Outcome::Error(l.words[1] + " is a folder");
    // Removing a file that does not exist sets no error, so deleting twice still ends in Done.
    std::filesystem::remove(path, ec);
    if (ec) return Outcome::Error("cannot remove " + l.words[1] + ": " + ec.message());
    return Outcome::Done();
  });

  AddExpectation("file", [file](const Line& l) {
    bool want;
    if (l.words.size() != 4 || !ParseBool(l.words[3], want)) return Usage("expect file NAME on|off");
    std::filesystem::path path;
    Outcome refusal;
    if (!file(l.words[2], path, refusal)) return refusal;
    std::error_code ec;
    // A folder of that name counts as "off".
    bool exists = std::filesystem::is_regular_file(path, ec);
    return Compare(exists == want, want ? "on" : "off", exists ? "on" : "off");
  });

  AddExpectation("file.text", [file](const Line& l) {
    if (l.words.size() != 4) return Usage("expect file.text NAME \"TEXT\"");
    std::filesystem::path path;
    Outcome refusal;
    if (!file(l.words[2], path, refusal)) return refusal;
    std::string text;
    if (!ReadWhole(path, text)) return Outcome::Fail(Quoted(l.words[3]), "no file " + l.words[2]);
    return Compare(text == l.words[3], Quoted(l.words[3]), Quoted(text));
  });

  AddExpectation("file.size", [this, file](const Line& l) {
    double want;
    if (l.words.size() != 4 || !ParseNumber(l.words[3], want)) return Usage("expect file.size NAME N");
    std::filesystem::path path;
    Outcome refusal;
    if (!file(l.words[2], path, refusal)) return refusal;
    std::error_code ec;
    // A missing file is a failed expectation; only a size that cannot be read is an Error.
    if (!std::filesystem::is_regular_file(path, ec)) return Outcome::Fail(l.words[3], "no file " + l.words[2]);
    auto size = std::filesystem::file_size(path, ec);
    if (ec) return Outcome::Error("cannot read the size of " + l.words[2] + ": " + ec.message());
    return Compare(double(size) == want, l.words[3], std::to_string(size));
  });
}

}  // namespace console
