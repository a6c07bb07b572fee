/*
 * Gives console scripts a local HTTP server with prepared answers, and checks on what the program
 * then requested and displayed. AddHttpWords creates one Words object, shared by the callbacks it
 * registers, so commands and checks work on the same server. "http serve" has to come before the
 * commands that name a path; each of those turns its line into an Answer stored under the path, or
 * sets the path's delay. Afterwards the expectations compare request counts and sprite sizes with
 * the script's numbers, and a mark starts the counts afresh.
 */
#include "platform/net/console_words.h"

#include <stb_image.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "platform/engine/ui.h"
#include "platform/net/script_server.h"

namespace net {
namespace {

using console::Line;
using console::Outcome;

Outcome Usage(const std::string& usage) { return Outcome::Error("usage: " + usage); }

// Owns the server but holds the console and the client by reference, so both must outlive the
// callbacks that keep this object alive.
class Words {
 public:
  Words(console::Console& console, HttpClient& client) : console_(console), client_(client) {}

  // Word 1 picks the command and word 2 is the path. Branches that describe an answer fill a local
  // Answer and fall through to the single Set at the end; a usage error returns earlier and leaves
  // the server's answers as they were.
  Outcome Run(const Line& l) {
    if (l.words.size() < 2) return Outcome::Error("http what? (serve, text, png, bytes, file, status, delay, drop, redirect, drip, cut, hang, stall)");
    const std::string& what = l.words[1];
    if (what == "serve") {
      if (l.words.size() != 2) return Usage("http serve");
      return server_.Start() ? Outcome::Done() : Outcome::Error("no free port on 127.0.0.1");
    }
    // Handled ahead of the server check because it changes a limit of the client and needs no
    // server.
    if (what == "stall") {
      double s;
      if (l.words.size() != 3 || !console_.ParseNumber(l.words[2], s) || s < 1) return Usage("http stall S (S >= 1)");
      // The fraction is dropped, so 2.9 becomes 2; requiring at least 1 keeps the limit from
      // turning into 0.
      client_.limits.stallSeconds = long(s);
      return Outcome::Done();
    }
    if (l.words.size() < 3) return Outcome::Error("http " + what + ": which PATH?");
    if (!server_.running()) return Outcome::Error("no HTTP server: run `http serve` first");
    const std::string& path = l.words[2];
    if (path.empty() || path[0] != '/') return Outcome::Error("a PATH starts with /: " + path);
    // Whatever a branch does not set keeps the Answer's default.
    Answer a;
    if (what == "text") {
      if (l.words.size() < 4 || l.words.size() > 6) return Usage("http text PATH \"BODY\" [STATUS [\"REASON\"]]");
      a.body = l.words[3];
      a.contentType = "text/plain; charset=utf-8";
      // Five words add a status and six a reason as well: http text /a "no" 404 "Gone" has six.
      if (l.words.size() >= 5 && !Status(l.words[4], a.status)) return Usage("http text PATH \"BODY\" [STATUS [\"REASON\"]]");
      if (l.words.size() == 6) a.reason = l.words[5];
    } else if (what == "png") {
      int w, h;
      // The upper bound lies above Texture2D::kMaxImageSide (4096), so a script can also serve an
      // image that LoadImage refuses for its size.
      if (l.words.size() != 5 || !Count(l.words[3], w, 1, 8192) || !Count(l.words[4], h, 1, 8192))
        return Usage("http png PATH W H (1 to 8192)");
      a.body = ScriptServer::MakePng(w, h);
      a.contentType = "image/png";
    } else if (what == "bytes") {
      int n;
      // The limit 256 << 20 is 268435456 bytes, or 256 MiB; 0 gives an empty body.
      if (l.words.size() != 4 || !Count(l.words[3], n, 0, 256 << 20)) return Usage("http bytes PATH N");
      a.body = NoImage(size_t(n));
    } else if (what == "status") {
      if (l.words.size() != 5 || !Status(l.words[3], a.status)) return Usage("http status PATH CODE \"REASON\"");
      a.reason = l.words[4];
    } else if (what == "delay") {
      double s;
      if (l.words.size() != 4 || !console_.ParseNumber(l.words[3], s) || s < 0) return Usage("http delay PATH S");
      // Returns without reaching Set, so a bare delay does not replace the path's answer with an
      // empty one.
      server_.SetDelay(path, s);
      return Outcome::Done();
    } else if (what == "file") {
      if (l.words.size() != 4) return Usage("http file PATH FILE (FILE under the assets folder)");
      std::string error;
      if (!ReadAsset(l.words[3], a.body, error)) return Outcome::Error("http file: " + error);
      // The type follows the exact lower-case ending; other names keep the default content type.
      if (l.words[3].ends_with(".png")) a.contentType = "image/png";
      if (l.words[3].ends_with(".json")) a.contentType = "application/json";
    } else if (what == "drop") {
      if (l.words.size() != 3) return Usage("http drop PATH");
      a.kind = Answer::Kind::Drop;
    } else if (what == "hang") {
      if (l.words.size() != 3) return Usage("http hang PATH");
      a.kind = Answer::Kind::Hang;
    } else if (what == "redirect") {
      if (l.words.size() != 4) return Usage("http redirect PATH URL");
      a.kind = Answer::Kind::Redirect;
      a.location = l.words[3];
    } else if (what == "drip") {
      double s;
      if (l.words.size() != 5 || !console_.ParseNumber(l.words[4], s) || s < 0) return Usage("http drip PATH \"BODY\" S");
      a.kind = Answer::Kind::Drip;
      a.body = l.words[3];
      a.dripSeconds = s;
    } else if (what == "cut") {
      int n;
      if (l.words.size() != 5 || !Count(l.words[4], n, 0, 1 << 30)) return Usage("http cut PATH \"BODY\" N");
      a.kind = Answer::Kind::CutMidBody;
      a.body = l.words[3];
      a.declaredLength = size_t(n);
      // The declared length must exceed what is sent, or nothing would be cut: a body of "abc"
      // needs N of 4 or more.
      if (a.declaredLength <= a.body.size()) return Outcome::Error("http cut: N must be more than the body's length");
    } else {
      return Outcome::Error("unknown http command " + what);
    }
    server_.Set(path, std::move(a));
    return Outcome::Done();
  }

  // Passes only on an exact match with the server's count for the path, which Mark resets. The
  // words are "expect", the check's name, the path and the number.
  Outcome Requests(const Line& l) {
    int n;
    if (l.words.size() != 4 || !Count(l.words[3], n, 0, 1 << 30)) return Usage("expect http.requests PATH N");
    int got = server_.Requests(l.words[2]);
    return got == n ? Outcome::Pass() : Outcome::Fail(std::to_string(n), std::to_string(got));
  }

  // Compares two texts, the wanted "WxH" or "none" and the one SpriteSize builds. An asset name
  // without a readable image gives a third text that matches neither, so the check fails and shows
  // the name.
  Outcome Sprite(const Line& l) {
    if (l.words.size() != 4 && l.words.size() != 5) return Usage("expect sprite REF W H | expect sprite REF none");
    std::string error;
    engine::GameObject* o = console_.ResolveRef(l.words[2], error);
    if (!o) return Outcome::Error(error);
    auto* image = o->GetComponent<engine::Image>();
    if (!image) return Outcome::Error(l.words[2] + " has no image");
    std::string got = SpriteSize(image->sprite);
    std::string want;
    if (l.words.size() == 3) {
      return Usage("expect sprite REF W H | expect sprite REF none");
    } else if (l.words.size() == 4) {
      if (l.words[3] != "none") return Usage("expect sprite REF W H | expect sprite REF none");
      want = "none";
    } else {
      int w, h;
      if (!Count(l.words[3], w, 0, 1 << 20) || !Count(l.words[4], h, 0, 1 << 20)) return Usage("expect sprite REF W H");
      want = std::to_string(w) + "x" + std::to_string(h);
    }
    return got == want ? Outcome::Pass() : Outcome::Fail(want, got);
  }

  // Reads as empty until the server runs, so the variable can be queried at any time.
  std::string Url() const { return server_.running() ? server_.url() : std::string(); }
  void Mark() { server_.ResetCounts(); }

 private:
  bool Count(const std::string& word, int& out, int min, int max) const {
    double n;
    // The range is tested before the cast, so the conversion to int cannot overflow. 3.5 fails the
    // floor test, and so does a NaN, which equals nothing. On failure out keeps its old value.
    if (!console_.ParseNumber(word, n) || n != std::floor(n) || n < min || n > max) return false;
    out = int(n);
    return true;
  }
  bool Status(const std::string& word, int& out) const { return Count(word, out, 100, 599); }

  // A file of the game's own assets; nothing outside that folder.
  bool ReadAsset(const std::string& name, std::string& out, std::string& error) const {
    std::filesystem::path relative(name);
    // Joining an absolute path onto the assets folder would replace the folder altogether, hence
    // the check. The comma expression stores the message and then returns false.
    if (name.empty() || relative.is_absolute()) return error = "FILE is a path under the assets folder: " + name, false;
    // Looks at whole path parts, so "a/../b" is refused while a file called "a..b" is accepted.
    for (const auto& part : relative)
      if (part == "..") return error = "FILE may not leave the assets folder: " + name, false;
    std::filesystem::path file = console_.engine().options().assets / relative;
    // Binary mode keeps the bytes as stored on platforms that translate line ends in text mode.
    std::ifstream in(file, std::ios::binary);
    if (!in) return error = "cannot read " + file.string(), false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
  }

  // Repeats an 18-character text and cuts the last copy to fit: for n = 20 one full copy is
  // followed by "th".
  static std::string NoImage(size_t n) {
    static const std::string pattern = "this is no image. ";
    std::string body;
    body.reserve(n);
    while (body.size() < n) body += pattern.substr(0, std::min(pattern.size(), n - body.size()));
    return body;
  }

  // "WxH" of what the sprite shows: its run-time texture, or the asset image it names.
  std::string SpriteSize(const engine::Sprite& sprite) const {
    // The run-time texture wins over the name, as it does when the sprite is drawn.
    if (sprite.texture) return std::to_string(sprite.texture->width()) + "x" + std::to_string(sprite.texture->height());
    if (sprite.name.empty()) return "none";
    std::filesystem::path folder = console_.engine().options().assets / "textures";
    // Endings are tried in this order and the first file stb_image recognises decides, so a .png
    // hides a .jpg of the same name.
    for (const char* ext : {".png", ".jpg", ".jpeg", ".tga", ".bmp"}) {
      int w = 0, h = 0, channels = 0;
      std::filesystem::path file = folder / (sprite.name + ext);
      // stbi_info reads the size from the header without decoding the pixels.
      if (stbi_info(file.c_str(), &w, &h, &channels)) return std::to_string(w) + "x" + std::to_string(h);
    }
    return "asset " + sprite.name + " (no image file)";
  }

  console::Console& console_;
  HttpClient& client_;
  ScriptServer server_;
};

}  // namespace

void AddHttpWords(console::Console& console, HttpClient& client) {
  // Each callback that uses the object copies this pointer, so the server lives until the last of
  // them is released.
  auto words = std::make_shared<Words>(console, client);
  console.AddCommand("http", [words](const Line& l) { return words->Run(l); });
  console.AddExpectation("http.requests", [words](const Line& l) { return words->Requests(l); });
  console.AddExpectation("sprite", [words](const Line& l) { return words->Sprite(l); });
  console.AddVariable("http.url", [words] { return words->Url(); });
  // Captures the client by reference instead of the shared object; the client must exist for as
  // long as the console may ask.
  console.AddInFlight("HTTP transfers", [&client] { return client.inFlight(); });
  console.AddMarkListener([words] { words->Mark(); });
}

}  // namespace net
