/*
 * Both words work on a sheet built afresh from the running ad components, so nothing is kept
 * between calls. The command prints the whole sheet or changes one unit's fill setting, while the
 * expectation walks sections, then rows, and compares the text of the first row that matches.
 */
#include "game/ads/AdInspectorWords.h"

#include "game/ads/AdInspector.h"

void AddInspectorWords(console::Console& console) {
  console.AddCommand("inspector", [&console](const console::Line& l) {
    if (l.words.size() == 1) {
      console.out() << AdInspector::Text();
      return console::Outcome::Done();
    }
    // The count is tested first because words[2] is read below; the command itself is words[0], so
    // `inspector clear UNIT` makes three words.
    if (l.words.size() != 3 || (l.words[1] != "no-fill" && l.words[1] != "clear"))
      return console::Outcome::Error("usage: inspector [no-fill|clear UNIT]");
    const bool done = l.words[1] == "no-fill" ? AdInspector::ForceNoFill(l.words[2]) : AdInspector::ClearFill(l.words[2]);
    if (!done) return console::Outcome::Error("no ad network runs, or UNIT is empty or *");
    return console::Outcome::Done();
  });
  // expect inspector SECTION LABEL TEXT: the row LABEL of SECTION (as the dump prints it, without
  // its indent) holds TEXT after its label: in its value, "(!)" or its "[button]".
  console.AddExpectation("inspector", [](const console::Line& l) {
    if (l.words.size() != 5) return console::Outcome::Error("usage: expect inspector SECTION LABEL TEXT");
    const ui::Sheet sheet = AdInspector::Build();
    for (const ui::SheetSection& section : sheet.sections) {
      if (section.title != l.words[2]) continue;
      for (const ui::SheetRow& row : section.rows) {
        const std::string text = ui::RowText(row);
        // rfind from position 0 tests for a prefix only. The ": " belongs to it, so LABEL "Banner"
        // takes "Banner: ready" but not "Banner top: ready".
        if (text.rfind(l.words[3] + ": ", 0) != 0) continue;
        // The search starts behind the label and its ": ", at 8 for a label of 6 characters, so
        // TEXT that occurs only in the label does not pass. The first row with this label decides;
        // later ones are not tried.
        if (text.find(l.words[4], l.words[3].size() + 2) != std::string::npos) return console::Outcome::Pass();
        return console::Outcome::Fail("a row holding \"" + l.words[4] + "\"", "\"" + text + "\"");
      }
      return console::Outcome::Fail("a row \"" + l.words[3] + "\" in \"" + l.words[2] + "\"", "no such row");
    }
    return console::Outcome::Fail("a section \"" + l.words[2] + "\"", "no such section");
  });
}
