// The console's words: parsing, references, field access and how results are reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/analytics_sdk/analytics.h"
#include "platform/analytics_sdk/console_words.h"
#include "platform/console/console.h"
#include "platform/engine/builtin.h"
#include "platform/engine/log.h"
#include "platform/engine/ui.h"

namespace {

// An asset held by value, as a named material is.
struct NamedAsset {
  std::string name;
  float weight = 0;
  // Lets console paths step into the record. Read as a whole, a record of this kind gives its
  // name, which is why {Probe.asset} can be compared with Probe.asset.name further down.
  static void Reflect(engine::RecordBuilder<NamedAsset>& r) {
    r.Field("name", &NamedAsset::name).Field("weight", &NamedAsset::weight);
  }
};

// A component with one field of each shape a console path can reach (numbers, lists, texts,
// vectors, records, and references to objects and components), plus counters that show which
// engine callbacks have run. The scene used by these tests holds several, on /Root and on objects
// below it.
class Probe : public engine::Component {
 public:
  int count = 0;
  std::vector<int> numbers;
  std::vector<engine::GameObject*> targets;
  engine::GameObject* target = nullptr;
  std::string label;
  Probe* peer = nullptr;
  std::vector<Probe*> peers;
  engine::Vec3 offset{0, 0, 0};
  engine::Material look;
  NamedAsset asset{"Mud_Mat", 2};
  int enables = 0, disables = 0;
  // Static, so it outlives an engine; the fixture clears it for every test so that no pointer into
  // a destroyed scene is left.
  static inline Probe* instance = nullptr;
  std::string awakeTexture;  // what the component saw when it was created
  // The first Probe to wake becomes the shared instance and later ones leave it alone. The texture
  // is copied at this moment so that a test can tell whether an override was in place before Awake
  // or came after it.
  void Awake() override {
    if (!instance) instance = this;
    awakeTexture = look.texture;
  }
  void OnEnable() override { ++enables; }
  void OnDisable() override { ++disables; }
  void OnDestroy() override {
    // Only the holder clears the pointer; otherwise the destruction of any other Probe would drop
    // an instance that is still alive.
    if (instance == this) instance = nullptr;
  }
  int stays = 0, exits = 0, collisions = 0;
  std::string lastTag;
  void Bump(int by) { count += by; }
  void OnTriggerStay(engine::GameObject& other) override {
    ++stays;
    // The tag is copied, since the other object may be gone by the time a script reads it.
    lastTag = other.tag;
  }
  void OnTriggerExit(engine::GameObject&) override { ++exits; }
  void OnCollisionEnter(engine::GameObject&) override { ++collisions; }
};

class ConsoleTest : public ::testing::Test {
 protected:
  // Runs once for the suite, because the registry is shared by the whole process while each test
  // makes its own engine. Scenes and console paths find a Probe by the name and members given
  // here.
  static void SetUpTestSuite() {
    engine::RegisterBuiltinTypes(engine::Registry::Get());
    engine::Registry::Get().Register<Probe>("Probe", [](engine::TypeBuilder<Probe>& t) {
      // The kind of registration decides what a script may do. Members added with Field can be set
      // before creation by override, while those added with Static or State are refused there but
      // can still be read. Op makes a method reachable by call.
      t.Field("count", &Probe::count)
          .Field("numbers", &Probe::numbers)
          .Field("targets", &Probe::targets)
          .Field("target", &Probe::target)
          .Field("label", &Probe::label)
          .Field("peer", &Probe::peer)
          .Field("peers", &Probe::peers)
          .Field("offset", &Probe::offset)
          .Field("look", &Probe::look)
          .Field("asset", &Probe::asset)
          .Static("instance", &Probe::instance)
          .State("awakeTexture", &Probe::awakeTexture)
          .State("enables", &Probe::enables)
          .State("disables", &Probe::disables)
          .State("stays", &Probe::stays)
          .State("exits", &Probe::exits)
          .State("collisions", &Probe::collisions)
          .State("lastTag", &Probe::lastTag)
          .Op("Bump", &Probe::Bump);
    });
  }
  void SetUp() override {
    // The folder carries the test's name, so tests running in parallel processes don't share
    // files. It is deleted first in case an earlier run stopped before its TearDown.
    data_ = std::filesystem::temp_directory_path() /
            ("hb-console-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(data_);
    engine_ = std::make_unique<engine::Engine>(engine::Engine::Options{HB_TEST_ASSETS_DIR, data_});
    // The console is given the engine by reference and prints into out_, so it is made after the
    // engine and torn down before it.
    console_ = std::make_unique<console::Console>(*engine_, out_);
    analytics_sdk::AddAnalyticsWords(*console_);
    Probe::instance = nullptr;
  }
  void TearDown() override {
    console_.reset();
    engine_.reset();
    std::filesystem::remove_all(data_);
  }
  // Runs the lines and returns what the console printed.
  std::string Run(const std::string& script) {
    // Clearing the stream makes each call return its own output only. Line numbers also start
    // again at 1, which is why single-line runs expect "FAIL 1". The passed and failed totals are
    // not reset and add up over the whole test.
    out_.str("");
    std::istringstream in(script);
    int n = 0;
    // A last line without a newline is still read, so callers may pass a single bare command.
    for (std::string line; std::getline(in, line);) console_->Execute(line, ++n);
    return out_.str();
  }

  std::filesystem::path data_;
  std::ostringstream out_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<console::Console> console_;
};

TEST(ConsoleWords, QuotesAndEscapes) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  };
  // The cases cover runs of blanks, quotes that keep blanks together, the escapes for newline,
  // quote and backslash, and an empty pair of quotes, which must yield an empty word rather than
  // none.
  for (const Case& c : {Case{"a b  c", {"a", "b", "c"}}, Case{R"(text X "two words")", {"text", "X", "two words"}},
                        Case{R"(t "a\nb" "q\"q" "s\\s")", {"t", "a\nb", "q\"q", "s\\s"}}, Case{R"(x "")", {"x", ""}}}) {
    std::vector<std::string> words;
    std::string error;
    ASSERT_TRUE(console::Console::Tokenize(c.line, words, error)) << c.line;
    EXPECT_EQ(words, c.words) << c.line;
  }
  std::vector<std::string> words;
  std::string error;
  // An unclosed quote makes the whole line fail instead of taking the rest of the line as one
  // word.
  EXPECT_FALSE(console::Console::Tokenize(R"(text "open)", words, error));
}

TEST_F(ConsoleTest, ReferencesReachObjectsByTypeFieldPathAndChild) {
  std::string out = Run(
      "load 0\n"
      "expect visible Probe on\n"
      "expect field Probe.count 7\n"
      "expect active Probe.target off\n"
      "expect exists Probe.targets[1] on\n"
      "expect text /Canvas#0 \"hello\"\n"
      "expect visible /Root#1 off\n"
      "expect field Probe.numbers[2] 3\n"
      "expect text /Canvas/Label \"{Probe.count} apples\"\n");
  EXPECT_EQ(console_->failed(), 1) << out;  // the label is not "7 apples"
  // The message quotes the line as written, braces included, but shows the expected value after
  // replacement, so a reader sees both.
  EXPECT_NE(out.find("FAIL 9: expect text /Canvas/Label \"{Probe.count} apples\": expected \"7 apples\", got \"hello\""),
            std::string::npos)
      << out;
  // The script has eight expectations, of which one fails. Load is a command and counts as neither
  // passed nor failed when it works.
  EXPECT_EQ(console_->passed(), 7) << out;
}

TEST_F(ConsoleTest, SetCallAndClickChangeTheGame) {
  // The count goes from 2 to 5 through Bump, and the click on Go brings it to 10, so the button
  // adds 5. The slider takes whole steps, so 4.6 settles at 5.
  std::string out = Run(
      "load 0\n"
      "set Probe.count 2\n"
      "set Probe.numbers[0] 9\n"
      "call Probe.Bump 3\n"
      "click /Canvas/Go\n"
      "expect field Probe.count 10\n"
      "expect field Probe.numbers[0] 9\n"
      "slide /Canvas/Volume 4.6\n"
      "expect slider /Canvas/Volume 5\n"
      "expect clicks /Canvas/Go 1\n");
  EXPECT_EQ(console_->failed(), 0) << out;
}

TEST_F(ConsoleTest, HelpListsTheWordsAndWhatTheLoadedSceneHolds) {
  std::string words = Run("help\n");
  EXPECT_NE(words.find("commands: "), std::string::npos) << words;
  // Each word is looked for with its leading blank, so that "load" isn't found inside some longer
  // word.
  for (const char* word : {" seed", " load", " click", " wait"}) EXPECT_NE(words.find(word), std::string::npos) << word;
  EXPECT_NE(words.find("expectations (expect WORD ...):"), std::string::npos) << words;
  for (const char* word : {" timescale", " visible", " log.count"}) EXPECT_NE(words.find(word), std::string::npos) << word;
  std::string objects = Run("load 0\nhelp objects\n");
  EXPECT_NE(objects.find("  Probe  /"), std::string::npos) << objects;
  EXPECT_NE(objects.find("  /Canvas/Go\n"), std::string::npos) << "a button, by its path: " << objects;
  // An argument help does not know is a failure like any other, so a script with a typing error in
  // it doesn't pass unnoticed.
  EXPECT_NE(Run("help me\n").find("FAIL 1: help me: "), std::string::npos);
  EXPECT_EQ(console_->failed(), 1);
}

TEST_F(ConsoleTest, CommandsThatCannotRunFailAndTheScriptGoesOn) {
  struct Case {
    const char* line;
    const char* says;
  };
  Run("load 0\n");
  // Besides unknown names, the cases feed numbers that don't fit their target. Converting a double
  // beyond the range of int is undefined in C++, so such a value has to be refused before the
  // conversion; 2147483648 is just one above the largest 32-bit int. The last few are not refused
  // as wrong usage: they are compared or looked up, and fail because nothing matches.
  for (Case c : {Case{"warp 9", "unknown command warp"}, Case{"click /Nowhere", "no object at /Nowhere"},
                 Case{"set Probe.colour 3", "Probe has no field colour"}, Case{"expect field Nope.x 1", "unknown type Nope"},
                 Case{"set Probe.count many", "expected an int"}, Case{"call Probe.Bump", "needs an argument"},
                 Case{"expect visible /Root#9 on", "has no child 9"}, Case{"expect banana", "unknown expectation banana"},
                 Case{"frame 3e9", "usage: frame"}, Case{"wait 1e300", "usage: wait"},
                 Case{"prefs.int K 1e300", "usage: prefs.int"}, Case{"prefs.int K 2147483648", "usage: prefs.int"},
                 Case{"prefs.float K 1e300", "usage: prefs.float"}, Case{"timescale 1e300", "usage: timescale"},
                 Case{"clock.advance 9e9", "usage: clock.advance"}, Case{"touch 1 1 0 0 1e9", "usage: touch"},
                 Case{"seed 1e300", "usage: seed"}, Case{"load 1e300", "could not be loaded"},
                 Case{"expect visible /Root#1e300 on", "bad child index"}, Case{"expect scene 1e300", "expected 1e300"},
                 Case{"expect log.count \"x\" 1e300", "expected 1e+300"}}) {
    int before = console_->failed();
    std::string out = Run(c.line);
    // Exactly one more failure: a bad line must neither pass quietly nor be counted twice.
    EXPECT_EQ(console_->failed(), before + 1) << c.line;
    EXPECT_NE(out.find(std::string("FAIL 1: ") + c.line + ": "), std::string::npos) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
  }
  // After all those failures, among them a load that could not be done, scene 0 is still the
  // loaded one and the console still answers.
  EXPECT_EQ(Run("expect scene 0"), "ok 1: expect scene 0\n");
}

TEST_F(ConsoleTest, LinesOfOnlyWhiteSpaceDoNothing) {
  // Vertical tab and form feed count as white space too; a check for blanks and tabs alone would
  // take them for an unknown command.
  for (const char* line : {"\v", "\f", " \v\f\t ", "\t\r"}) {
    // The character's code is printed because the line itself would be invisible in a failure
    // message.
    EXPECT_EQ(Run(line), "") << int(line[0]);
    EXPECT_EQ(console_->failed(), 0);
  }
}

TEST_F(ConsoleTest, LogAndAnalyticsCountOnlySinceTheMark) {
  engine::Log::Info("before the mark");
  analytics_sdk::Analytics::LogEvent("GameStart");
  Run("log.mark\n");
  engine::Log::Info("one");
  engine::Log::Info("two");
  analytics_sdk::Analytics::LogEvent("LevelComplete", "Level", 3);
  // The two log lines and one event after the mark are all that counts, so the first line passes
  // because the earlier text is out of view. The last line fails for the same reason: GameStart
  // was logged before the mark.
  std::string out = Run(
      "expect nolog \"before the mark\"\n"
      "expect log.order \"one\" \"two\"\n"
      "expect log.lines 2\n"
      "expect log.count \"one\" 1\n"
      "expect analytics \"LevelComplete\" Level 3\n"
      "expect analytics.count 1\n"
      "expect analytics \"GameStart\"\n");
  EXPECT_EQ(console_->failed(), 1) << out;
  EXPECT_NE(out.find("FAIL 7"), std::string::npos) << out;
}

TEST_F(ConsoleTest, AnEnteredTaggedVolumeStaysUntilItsExit) {
  // The volume gives one stay call per frame, so three frames make 3, and the two frames after the
  // exit leave it at 3. The second exit fails because the pair was already ended by the first.
  std::string out = Run(
      "load 0\n"
      "enter /Root tag:Water\n"
      "frame 3\n"
      "expect field Probe.stays 3\n"
      "expect field Probe.lastTag \"Water\"\n"
      "exit /Root tag:Water\n"
      "frame 2\n"
      "expect field Probe.stays 3\n"
      "expect field Probe.exits 1\n"
      "exit /Root tag:Water\n");
  EXPECT_EQ(console_->failed(), 1) << out;
  EXPECT_NE(out.find("FAIL 10: exit /Root tag:Water: /Root never entered a tag:Water volume"), std::string::npos) << out;
  // The failed exit must leave nothing behind: no contact is kept, and the object made to carry
  // the Water tag is gone from the roots.
  EXPECT_EQ(engine_->contacts.size(), 0u);
  for (engine::GameObject* root : engine_->Roots()) EXPECT_EQ(root->tag, "Untagged") << root->Path() << " stayed";
}

TEST_F(ConsoleTest, ACollisionWithATaggedObjectLastsOneFrame) {
  // The collision is reported within the command itself, so the count is 1 before any frame has
  // run. The frame is there only to remove the partner.
  std::string out = Run(
      "load 0\n"
      "collide /Root tag:Wall\n"
      "expect field Probe.collisions 1\n"
      "frame\n");
  EXPECT_EQ(console_->failed(), 0) << out;
  for (engine::GameObject* root : engine_->Roots()) EXPECT_NE(root->tag, "Wall") << "the partner went at the end of the frame";
}

TEST_F(ConsoleTest, ATaggedVolumeGoesWithTheSceneItWasEnteredIn) {
  // The second load replaces /Root and its Probe. Had the contact survived, the two frames would
  // have raised the new Probe's stays; they stay 0, and exit finds no volume to leave.
  std::string out = Run(
      "load 0\n"
      "enter /Root tag:Water\n"
      "load 0\n"
      "frame 2\n"
      "expect field Probe.stays 0\n"
      "exit /Root tag:Water\n");
  EXPECT_EQ(console_->failed(), 1) << out;  // the /Root of the new scene entered nothing
  EXPECT_NE(out.find("FAIL 6: exit /Root tag:Water: /Root never entered"), std::string::npos) << out;
}

TEST_F(ConsoleTest, FileWordsStayInsideTheDataFolder) {
  std::filesystem::create_directories(data_.parent_path() / "outside");
  // A link inside the data folder that points out of it. A path through it has no ".." and isn't
  // absolute, so checking the text alone would let it pass; the real location has to be resolved.
  std::filesystem::create_symlink(data_.parent_path() / "outside", data_ / "link");
  struct Case {
    const char* line;
    const char* says;
  };
  // "a/../../escape.txt" steps into a, back to the data folder and then above it, so looking for
  // ".." only at the start would miss it. Reading words are held to the same rule as writing ones.
  // The last two lines stay inside the folder but break other limits, on picture size and on
  // deleting a folder.
  for (Case c : {Case{"file.write ../escape.txt \"x\"", "outside the data folder"},
                 Case{"file.write a/../../escape.txt \"x\"", "outside the data folder"},
                 Case{"file.png /tmp/escape.png 2 2", "an absolute path"},
                 Case{"file.delete ../prefs.db", "outside the data folder"},
                 Case{"file.write link/escape.txt \"x\"", "leads outside the data folder"},
                 Case{"expect file ../x on", "outside the data folder"},
                 Case{"expect file.text /etc/hostname \"x\"", "an absolute path"},
                 Case{"expect file.size .. 0", "outside the data folder"},
                 Case{"file.png big.png 0 3", "1 to 2048 pixels"},
                 Case{"file.delete .", "is a folder"}}) {
    int before = console_->failed();
    std::string out = Run(c.line);
    EXPECT_EQ(console_->failed(), before + 1) << c.line;
    EXPECT_NE(out.find(std::string("FAIL 1: ") + c.line + ": "), std::string::npos) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
  }
  // The messages alone don't prove that nothing was written before the refusal, so both places the
  // files would have landed in are looked at.
  EXPECT_FALSE(std::filesystem::exists(data_.parent_path() / "escape.txt"));
  EXPECT_FALSE(std::filesystem::exists(data_.parent_path() / "outside" / "escape.txt"));
  // This folder lies beside the data folder, so TearDown does not remove it.
  std::filesystem::remove_all(data_.parent_path() / "outside");
}

TEST_F(ConsoleTest, APngHasTheSizeAsked) {
  // A command that works prints nothing. The shots folder did not exist before, so the word has to
  // create it.
  ASSERT_EQ(Run("file.png shots/a.png 300 7"), "");
  std::ifstream in(data_ / "shots" / "a.png", std::ios::binary);
  // A PNG begins with 8 signature bytes, then the length and type of the header chunk, 4 bytes
  // each. That puts the width at 16 and the height at 20, so 24 bytes reach just past both.
  std::vector<unsigned char> head(24);
  in.read(reinterpret_cast<char*>(head.data()), 24);
  ASSERT_TRUE(in);
  // The first byte of the signature isn't a letter; "PNG" stands in bytes 1 to 3.
  EXPECT_EQ(std::string(head.begin() + 1, head.begin() + 4), "PNG");
  // PNG stores numbers with the highest byte first, so 300 is held as 0, 0, 1, 44, and 1 << 8 | 44
  // gives it back.
  auto be32 = [&](size_t at) { return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]; };
  EXPECT_EQ(be32(16), 300);  // the header chunk's width and height
  EXPECT_EQ(be32(20), 7);
}

// Counts down one unit of work per frame.
struct Countdown : engine::FrameHook {
  size_t left = 0;
  int frames = 0;
  void BeforeFrame() override {
    // Counts every frame, including those with no work left, so that a surplus frame run by settle
    // would show.
    ++frames;
    if (left > 0) --left;
  }
};

TEST_F(ConsoleTest, SettleRunsFramesUntilNothingIsInFlight) {
  Countdown work;
  // The engine gets a pointer to a local variable, so the hook has to be taken off again at the
  // end of the test, before the local goes; the engine itself lives on until TearDown.
  engine_->AddHook(&work);
  // Settle asks this function how much is left and uses the name in its message when it gives up.
  console_->AddInFlight("probe work", [&] { return work.left; });
  work.left = 3;
  EXPECT_EQ(Run("settle"), "");
  // Three units take three frames. The amount left is checked before a frame is run, so the second
  // settle, which starts with nothing left, adds none.
  EXPECT_EQ(work.frames, 3) << "no frame runs once nothing is in flight";
  EXPECT_EQ(Run("settle"), "");
  EXPECT_EQ(work.frames, 3);

  work.left = 1000;
  std::string out = Run("settle 0.5");
  // Half a second at 50 frames per second is 25 frames. They take 1000 units down to 975, the
  // number the failure message must show.
  EXPECT_EQ(work.frames, 3 + 25) << "at most half a second of frames at 50 per second";
  EXPECT_NE(out.find("FAIL 1: settle 0.5: still in flight after 0.5 s: probe work: 975"), std::string::npos) << out;
  EXPECT_NE(Run("settle soon").find("usage: settle [S]"), std::string::npos);
  engine_->RemoveHook(&work);
}

TEST_F(ConsoleTest, WordsHoldVariablesFieldCountsAndOtherBracesAsTheyStand) {
  // A named variable is looked up when a line runs, and its value replaces the braces before the
  // command sees its words.
  console_->AddVariable("probe.url", [] { return std::string("http://127.0.0.1:1"); });
  Run("load 0\n");
  std::string out = Run(
      "expect field Probe.label \"root\"\n"
      "set Probe.label \"{probe.url}/a\"\n"
      "expect field Probe.label \"http://127.0.0.1:1/a\"\n"
      "set Probe.label \"{\\\"Version\\\":{Probe.count}}\"\n"
      "expect field Probe.label \"{\\\"Version\\\":7}\"\n"
      "expect field Probe.count {#Probe.targets}\n"
      "set Probe.label \"{data.path}\"\n"
      "set Probe.label \"{unknown.thing} {nodot} {\"\n"
      "expect field Probe.label \"{unknown.thing} {nodot} {\"\n"
      "set Probe.label \"gr\u00fcn\"\n"
      "expect field Probe.count {#Probe.label}\n"
      "expect field Probe.count {#Probe.count}\n");
  EXPECT_EQ(console_->failed(), 3) << out;  // two targets and four characters, not 7; an int has no count
  EXPECT_NE(out.find("FAIL 6: expect field Probe.count {#Probe.targets}: expected 2, got 7"), std::string::npos) << out;
  EXPECT_NE(out.find("FAIL 11: expect field Probe.count {#Probe.label}: expected 4, got 7"), std::string::npos) << out;
  EXPECT_NE(out.find("FAIL 12: expect field Probe.count {#Probe.count}: Probe.count is not a list or a text (int)"),
            std::string::npos)
      << out;
}

// Each line must hold on the console scene, run in order.
TEST_F(ConsoleTest, PathsReachVectorsRecordsAndThroughComponentReferences) {
  Run("load 0\n");
  // The order matters, since later lines read what earlier ones set: offset starts as 1 2 3,
  // becomes 4 5.5 -6 as a whole, and then gets 1 in its third place. The tolerance ~1e-6 is given
  // because 0.1 and 0.2 have no exact float value. Setting the peer's count to 12 must leave the
  // first Probe's at 7, which shows that the path really went through the reference.
  for (const char* line : {
           "expect field Probe.offset 1 2 3",
           "expect field Probe.offset[1] 2",
           "expect field Probe.look.offset 0.665 0",
           "expect field Probe.look.color 1 0 0 1",
           "expect field Probe.look.texture \"bricks\"",
           "set Probe.offset 4 5.5 -6",
           "expect field Probe.offset 4 5.5 -6",
           "set Probe.offset[2] 1",
           "expect field Probe.offset 4 5.5 1",
           "set Probe.look.offset 0.1 0.2",
           "expect field Probe.look.offset 0.1 0.2 ~1e-6",
           "expect field Probe.peer.label \"child\"",
           "expect field Probe.peers[1].label \"grandchild\"",
           "set Probe.peer.count 12",
           "expect field Probe.peer.count 12",
           "expect field Probe.count 7",
           "expect field Probe.instance.label \"root\"",
           "expect field Probe.instance.peer /Root/Child",
           "expect position Probe.peers[1] 0 5 0",
           "expect visible Probe.instance.peers[1] on",
           "expect field Probe.label \"{Probe.offset}\"",
           "expect field Probe.asset.name \"{Probe.asset}\"",
           "expect field Probe.asset.weight {Probe.asset.weight}",
       }) {
    std::string out = Run(line);
    bool expectation = std::string_view(line).rfind("expect", 0) == 0;
    if (!expectation) {
      // A set that works is silent; any output here would be a failure message.
      EXPECT_EQ(out, "") << line;
    } else if (std::string_view(line).find("{Probe.offset}") == std::string_view::npos) {
      // The line comparing the label with {Probe.offset} is passed over here, as it is meant to
      // fail; it is run again after the loop for its exact message.
      EXPECT_EQ(out, std::string("ok 1: ") + line + "\n");
    }
  }
  // Inside a text a vector is written as its numbers with blanks between them, so the three
  // changed values appear as "4 5.5 1".
  EXPECT_EQ(Run("expect field Probe.label \"{Probe.offset}\""),
            "FAIL 1: expect field Probe.label \"{Probe.offset}\": expected \"4 5.5 1\", got \"root\"\n");
}

TEST_F(ConsoleTest, WordsOnAComponentOfAnObject) {
  // The .on words name the object first and then a component on it, whereas plain Probe.count goes
  // to the Probe on /Root; hence 3 on the child and still 7 there. Enables reads 2 because loading
  // enabled the component once already. Hiding the child also disables the Probe on the
  // grandchild, though nothing was done to that object itself. The last line works because
  // Probe.target refers to /Root/Hidden.
  std::string out = Run(
      "load 0\n"
      "set.on /Root/Child Probe.count 3\n"
      "expect on /Root/Child Probe.count 3\n"
      "expect field Probe.count 7\n"
      "set.on Probe.peers[1] Probe.offset 1 1 1\n"
      "expect on /Root/Child/Grandchild Probe.offset 1 1 1\n"
      "set.on /Root/Child MeshRenderer.materials[1].offset 0 0.5\n"
      "expect on /Root/Child MeshRenderer.materials[1].offset 0 0.5\n"
      "expect on /Root/Child MeshRenderer.materials[0].texture \"grass\"\n"
      "enable /Root/Child Probe off\n"
      "expect enabled /Root/Child Probe off\n"
      "expect on /Root/Child Probe.disables 1\n"
      "enable /Root/Child Probe on\n"
      "expect on /Root/Child Probe.enables 2\n"
      "hide /Root/Child\n"
      "expect active /Root/Child off\n"
      "expect visible /Root/Child/Grandchild off\n"
      "expect on /Root/Child/Grandchild Probe.disables 1\n"
      "show /Root/Child\n"
      "expect visible /Root/Child/Grandchild on\n"
      "show /Root/Hidden\n"
      "expect visible Probe.target on\n");
  EXPECT_EQ(console_->failed(), 0) << out;
}

TEST_F(ConsoleTest, MoveStandsAnObjectUprightAndPoseComparesTwo) {
  std::string out = Run(
      "load 0\n"
      "expect pose /Root/Hidden /Root/Child/Grandchild\n"
      "move /Root/Hidden 0 5 0 90\n"
      "expect pose /Root/Hidden /Root/Child/Grandchild\n"
      "expect euler /Root/Hidden 0 90 0\n"
      "move /Root/Child 1 0 0\n"
      "expect position /Root/Child/Grandchild 1 5 0\n"
      "move /Root/Hidden 1 5 0 90.01\n"
      "expect pose /Root/Hidden Probe.peers[1] ~0.02\n"
      "expect pose /Root/Hidden Probe.peers[1]\n");
  EXPECT_EQ(console_->failed(), 2) << out;
  // The second text breaks off after "0.01" because the digits that follow depend on float
  // rounding.
  for (const char* says : {"FAIL 2: expect pose /Root/Hidden /Root/Child/Grandchild: expected 0 5 0 / euler 0 90 0, got 0 0 0 / euler 0 0 0 (5 away, 90 degrees off)",
                           "FAIL 10: expect pose /Root/Hidden Probe.peers[1]: expected 1 5 0 / euler 0 90 0, got 1 5 0 / euler 0 90.01 0 (0 away, 0.01"})
    EXPECT_NE(out.find(says), std::string::npos) << says << "\n" << out;
}

TEST_F(ConsoleTest, ListsTextsRenderersAndAnimators) {
  Run("load 0\n");
  engine::GameObject* child = engine_->FindPath("/Root/Child");
  ASSERT_TRUE(child);
  // The parameter is set directly in code. 0.75 has an exact float value, so the script can
  // compare it without a tolerance.
  child->GetComponent<engine::Animator>()->SetFloat("Speed", 0.75f);
  // The first ten expectations hold and the last five fail on purpose. Active.count counts only
  // the active objects: Probe.targets has two entries, one of them switched off, and gives 1.
  // Texture and material also search below the object named, so "wheel", which the grandchild
  // shows, is found from /Root. An animator parameter that was never set reads 0.
  std::string out = Run(
      "expect length Probe.numbers 3\n"
      "expect length Probe.label 4\n"
      "expect active.count Probe.targets 1\n"
      "expect active.count Probe.peers 2\n"
      "expect texture /Root \"wheel\"\n"
      "expect texture /Root/Child \"bricks\"\n"
      "expect material /Root/Child 1 Probe.look\n"
      "expect material /Root 1 Probe.look\n"
      "expect animator /Root/Child Speed 0.75\n"
      "expect animator /Root/Child Unset 0\n"
      "expect texture /Root/Child/Grandchild \"grass\"\n"
      "expect material /Root/Child 0 Probe.look\n"
      "expect length Probe.numbers 4\n"
      "expect active.count Probe.targets 2\n"
      "expect animator /Root/Child Speed 1\n");
  EXPECT_EQ(console_->passed(), 10) << out;
  for (const char* says : {"FAIL 11: expect texture /Root/Child/Grandchild \"grass\": expected \"grass\", got \"wheel\"",
                           "FAIL 12: expect material /Root/Child 0 Probe.look: expected {color: 1 0 0 1, texture: bricks",
                           "FAIL 13: expect length Probe.numbers 4: expected 4, got 3",
                           "FAIL 14: expect active.count Probe.targets 2: expected 2, got 1",
                           "FAIL 15: expect animator /Root/Child Speed 1: expected 1, got 0.75"})
    EXPECT_NE(out.find(says), std::string::npos) << says << "\n" << out;
}

TEST_F(ConsoleTest, LogLinesContainingATextAndUrlsInOrder) {
  Run("log.mark\n");
  engine::Log::Info("GG >> Admob:i:Loaded_H_Ecpm");
  engine::Log::Info("GG >> Admob:i:Loaded_M_Ecpm");
  engine::Log::Info("unrelated");
  engine_->app.OpenURL("https://a.example/1");
  engine_->app.OpenURL("https://b.example/2");
  std::string out = Run(
      "expect log.contains \"Loaded_H\"\n"
      "expect nolog.contains \"Failed\"\n"
      "expect log.count.contains \"Admob:i:\" 2\n"
      "expect log.count.contains \"nothing like it\" 0\n"
      "expect opened.order \"https://a.example/1\" \"https://b.example/2\"\n"
      "expect opened.order \"https://b.example/2\"\n"
      "expect log.contains \"Failed\"\n"
      "expect nolog.contains \"Loaded\"\n"
      "expect log.count.contains \"Loaded\" 1\n"
      "expect opened.order \"https://b.example/2\" \"https://a.example/1\"\n"
      "log.mark\n"
      "expect log.count.contains \"Loaded\" 0\n"
      "expect opened.order \"https://a.example/1\"\n");
  EXPECT_EQ(console_->passed(), 7) << out;
  for (const char* says : {"FAIL 7: expect log.contains \"Failed\": expected a line containing \"Failed\", got none",
                           "FAIL 8: expect nolog.contains \"Loaded\": expected no line containing \"Loaded\", got \"GG >> Admob:i:Loaded_H_Ecpm\"",
                           "FAIL 9: expect log.count.contains \"Loaded\" 1: expected 1, got 2",
                           "FAIL 10: expect opened.order \"https://b.example/2\" \"https://a.example/1\": expected \"https://a.example/1\" after the URLs before it, got \"https://a.example/1\" \"https://b.example/2\"",
                           "FAIL 13: expect opened.order \"https://a.example/1\": expected \"https://a.example/1\" after the URLs before it, got nothing opened"})
    EXPECT_NE(out.find(says), std::string::npos) << says << "\n" << out;
}

TEST_F(ConsoleTest, NewWordsFailOnAWrongReferenceFieldOrComponent) {
  struct Case {
    const char* line;
    const char* says;
  };
  Run("load 0\n");
  // A wrong path must be reported at the step where it breaks, with what was found there: an int
  // has no fields, a list has an end, a reference may be empty. A type the console doesn't know
  // and a known type the object lacks give different messages, as do too few numbers and a wrong
  // form of the command. Override refuses the static instance and the stays counter, and it checks
  // paths and number counts at once although no object is created yet.
  for (Case c : {Case{"expect field Probe.offset 1 2", "a vector of 3 is compared as 3 numbers"},
                 Case{"set Probe.offset 1 2", "expected 3 numbers, got 2"},
                 Case{"set Probe.count 1 2", "usage: set Type.Field V"},
                 Case{"expect field Probe.look.shine 1", "Probe.look has no field shine"},
                 Case{"expect field Probe.count.x 1", "Probe.count has no field x (int)"},
                 Case{"expect field Probe.peer.colour 1", "Probe.peer (a Probe) has no field colour"},
                 Case{"expect field Probe.peers[5].label \"x\"", "Probe.peers[5] is past the end (2 entries)"},
                 Case{"expect field Probe.peer.peer.label \"x\"", "Probe.peer.peer holds no Probe"},
                 Case{"expect field Probe.label[0] 1", "Probe.label is not a list (string)"},
                 Case{"expect field Probe.look 1", "cannot be compared as a whole"},
                 Case{"set.on /Root/Child Camera.depth 1", "/Root/Child has no Camera"},
                 Case{"set.on /Root/Child Nope.depth 1", "unknown component Nope"},
                 Case{"set.on /Root/Child count 1", "expected Component.Field, got count"},
                 Case{"expect on /Nowhere Probe.count 1", "no object at /Nowhere"},
                 Case{"expect on /Root/Child Probe.nothing 1", "Probe has no field nothing"},
                 Case{"enable /Root/Child Rigidbody off", "unknown component Rigidbody"},
                 Case{"enable /Root Animator off", "/Root has no Animator"},
                 Case{"show Probe.peers[9]", "past the end"},
                 Case{"hide", "usage: hide REF"},
                 Case{"move /Root 1 2", "usage: move REF X Y Z [YAW]"},
                 Case{"move Nope 1 2 3", "unknown type Nope"},
                 Case{"expect pose /Root /Nowhere", "no object at /Nowhere"},
                 Case{"expect length Probe.count 1", "Probe.count is not a list or a text (int)"},
                 Case{"expect active.count Probe.numbers 1", "Probe.numbers is not a list of objects"},
                 Case{"expect animator /Root Speed 1", "/Root has no animator"},
                 Case{"expect material /Root/Child 2 Probe.look", "/Root/Child: no renderer there has a material slot 2"},
                 Case{"expect material /Root/Child 0 Probe.label", "Probe.label holds no material (string)"},
                 Case{"expect material /Canvas 0 Probe.look", "/Canvas has no renderer, nor anything below it"},
                 Case{"expect texture /Nowhere \"x\"", "no object at /Nowhere"},
                 Case{"exit /Root tag:Never", "/Root never entered a tag:Never volume"},
                 Case{"expect log.count.contains \"x\"", "usage: expect log.count.contains"},
                 Case{"override Probe.instance.count 1", "Probe has no configured field instance"},
                 Case{"override Probe.stays 1", "Probe has no configured field stays"},
                 Case{"override Probe.look.shine 1", "Probe.look has no field shine"},
                 Case{"override Probe.look.offset 1", "expected 2 numbers, got 1"}}) {
    int before = console_->failed();
    std::string out = Run(c.line);
    // The failed total is compared with its value before the line, since it keeps growing from one
    // case to the next.
    EXPECT_EQ(console_->failed(), before + 1) << c.line;
    EXPECT_NE(out.find(std::string("FAIL 1: ") + c.line + ": "), std::string::npos) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.line << "\n" << out;
  }
}

TEST_F(ConsoleTest, AnOverrideReachesRecordsAndReferencedComponentsAtCreation) {
  // Overrides come before load because they apply while the scene's objects are created.
  // AwakeTexture being "moss" shows that they are in place before Awake runs. Only the named part
  // changes: offset turns from 1 2 3 into 1 9 3 and the colour stays. An override on Probe reaches
  // every Probe, so the child has the new texture too, while the one through peer renames the
  // object the reference leads to.
  std::string out = Run(
      "override Probe.look.offset 0.25 0.5\n"
      "override Probe.look.texture \"moss\"\n"
      "override Probe.offset[1] 9\n"
      "override Probe.peer.label \"renamed\"\n"
      "load 0\n"
      "expect field Probe.look.offset 0.25 0.5\n"
      "expect field Probe.look.texture \"moss\"\n"
      "expect field Probe.awakeTexture \"moss\"\n"
      "expect field Probe.look.color 1 0 0 1\n"
      "expect field Probe.offset 1 9 3\n"
      "expect on /Root/Child Probe.label \"renamed\"\n"
      "expect on /Root/Child Probe.look.texture \"moss\"\n");
  EXPECT_EQ(console_->failed(), 0) << out;
}

}  // namespace
