// The edit menu's work on ranges of a program written as letters: deleting, copying into the
// clipboard, adding the teach program and where a recall lands.

#include "screens/editor/EditRanges.h"

#include <gtest/gtest.h>

#include "board/SysStat.h"
#include "events/copy/Clipboard.h"
#include "tests/screens/editor/EditorEvents.h"

namespace {

using namespace editortest;
using namespace EditRanges;

// Applies the range operations to event lists built from strings, one letter per event and
// numbered from 1, then reads the letters and the repeat ranges back for comparison. A result of 0
// means that the operation was done; a refusal must leave the target list as it was. Fill sets up
// the lists anew for every case, so nothing carries over although they are declared outside the
// loops. The clipboard is the one shared by the program.
TEST(EditRanges, DeleteTakesWholeGroupsAndKeepsSubprogramsRepeatingSomething) {
  struct Case {
    const char* program;
    // The first and last event number that each R in the program repeats.
    std::initializer_list<std::pair<int, int>> ranges;
    int first;
    int last;
    int refusal;
    const char* after;
    const char* rangesAfter;
  };
  // Ranges follow the events they cover: deleting 2 from 1-2 leaves 1-1, and deleting 1 in front
  // of 2-3 moves it to 1-2. A deletion may begin inside a chain, as 3..6 does, but may not end
  // inside one.
  const Case cases[] = {
      {"PSLLAP", {}, 1, 3, kCutsContourGroup, "PSLLAP", ""},   // ends inside the chain
      {"PSLLAP", {}, 3, 6, 0, "PS", ""},                       // the chain's tail and what follows
      {"PSLLAP", {}, 2, 5, 0, "PP", ""},                       // the whole chain
      {"PSLLAPSL", {}, 1, 8, 0, "", ""},                        // two whole chains
      {"PSLLAP", {}, 4, 2, kLastBelowFirst, "PSLLAP", ""},
      {"PPRP", {{1, 2}}, 1, 2, kCutsSubprogramRange, "PPRP", "1-2"},  // the repeat would repeat nothing
      {"PPPRP", {{1, 2}}, 2, 2, 0, "PPRP", "1-1"},
      {"PPPRP", {{2, 3}}, 1, 1, 0, "PPRP", "1-2"},
      {"PPPRP", {{1, 2}}, 1, 4, 0, "P", ""},                    // the repeat goes with its range
  };
  EventList list;
  for (const Case& c : cases) {
    Fill(list, c.program, "", c.ranges);
    EXPECT_EQ(DeleteRange(list, c.first, c.last), c.refusal) << c.program << " " << c.first << ".." << c.last;
    EXPECT_EQ(Letters(list), c.after) << c.program << " " << c.first << ".." << c.last;
    // The letters would look right even if a repeat still pointed at the old numbers, so the
    // ranges are compared separately.
    EXPECT_EQ(Ranges(list), c.rangesAfter) << c.program << " " << c.first << ".." << c.last;
  }
}

// Copying is stricter than deleting: a chain or cycle must lie wholly within the range, so 3..5 is
// refused here although a deletion may start in a chain. A repeat needs its repeated events copied
// along with it.
TEST(EditRanges, CopyRefusesPartsOfGroupsAndLeavesTheClipboardAlone) {
  struct Case {
    const char* program;
    std::initializer_list<std::pair<int, int>> ranges;
    int first;
    int last;
    int refusal;
    const char* clipboard;
    const char* clipboardRanges;
  };
  // A copied range is renumbered as old - first + 1: copying 2..4 turns 2-3 into 1-2, while
  // copying from 1 keeps 2-3.
  const Case cases[] = {
      {"PSLLP", {}, 2, 3, kContourNotInside, "XX", ""},
      {"PSLLP", {}, 3, 5, kContourNotInside, "XX", ""},
      {"PSLLP", {}, 2, 4, 0, "SLL", ""},
      {"PPRP", {{1, 2}}, 2, 3, kSubprogramNotInside, "XX", ""},
      {"PPPRP", {{2, 3}}, 2, 4, 0, "PPR", "1-2"},  // the range counts from the first copy
      {"PPPRP", {{2, 3}}, 1, 5, 0, "PPPRP", "2-3"},
      {"PCTXXP", {}, 2, 4, kCycleNotInside, "XX", ""},
      {"PCTXXP", {}, 3, 5, kCycleNotInside, "XX", ""},
      {"PCTXXP", {}, 2, 5, 0, "CTXX", ""},
      {"PP", {}, 2, 1, kLastBelowFirst, "XX", ""},
  };
  EventList list;
  EventList& clipboard = EventClipboard();
  for (const Case& c : cases) {
    Fill(list, c.program, "", c.ranges);
    // Known contents make both outcomes visible: a refusal must leave XX, and a copy must replace
    // it rather than add to it.
    Fill(clipboard, "XX");
    EXPECT_EQ(CopyRange(list, c.first, c.last), c.refusal) << c.program << " " << c.first << ".." << c.last;
    EXPECT_EQ(Letters(clipboard), c.clipboard) << c.program << " " << c.first << ".." << c.last;
    EXPECT_EQ(Ranges(clipboard), c.clipboardRanges) << c.program;
    EXPECT_EQ(Letters(list), c.program) << "copying leaves the program as it was";
  }
}

TEST(EditRanges, TeachEventsGoBehindTheTypedNumberOrAtTheEnd) {
  struct Case {
    const char* program;
    int typed;
    int refusal;
    const char* after;
  };
  // The typed number is kept between 0 and the event count: -4 inserts at the front and 40 behind
  // the third event. Behind 1 in SLL would split the chain and is refused, but behind 3 in SLLP
  // the chain is complete.
  const Case cases[] = {
      {"PPP", 1, 0, "PSAPP"},  {"PPP", 0, 0, "SAPPP"},  {"PPP", -4, 0, "SAPPP"},
      {"PPP", 3, 0, "PPPSA"},  {"PPP", 40, 0, "PPPSA"}, {"SLL", 1, kInsideContourChain, "SLL"},
      {"SLLP", 3, 0, "SLLSAP"}, {"", 0, 0, "SA"},
  };
  EventList program;
  EventList teach;
  for (const Case& c : cases) {
    Fill(program, c.program);
    Fill(teach, "SA");
    EXPECT_EQ(InsertTeachEvents(program, teach, c.typed), c.refusal) << c.program << " behind " << c.typed;
    EXPECT_EQ(Letters(program), c.after) << c.program << " behind " << c.typed;
    // The events are inserted as copies, so the same teach program can be added again.
    EXPECT_EQ(Letters(teach), "SA") << "the teach program stays";
  }
}

TEST(EditRanges, RecallLandsOnTheFirstIncompleteEventOrTheNumberKeptInRange) {
  struct Case {
    const char* notOk;  // 'n' marks an event that is not OK
    int typed;
    int target;
    bool allOk;
  };
  // Only events up to the typed number count. With event 2 incomplete, typing 4 lands on 2, but
  // typing 1 lands on 1 and reports all OK. 99 is first brought down to 5, and that event is
  // itself included in the check.
  const Case cases[] = {
      {".....", 3, 3, true},  {".....", 0, 1, true},  {".....", -7, 1, true}, {".....", 9, 5, true},
      {".n...", 4, 2, false}, {".n...", 1, 1, true},  {"....n", 99, 5, false},
  };
  EventList list;
  for (const Case& c : cases) {
    Fill(list, "PPPPP");
    // Only the OK marks are set; an 'n' relies on a freshly filled event not being OK. Events
    // count from 1 and the string from 0, hence n - 1.
    for (int n = 1; n <= 5; ++n)
      if (c.notOk[n - 1] != 'n') At(list, n)->SetOk();
    // Starts as the opposite of the expected value, so the check fails if RecallTarget does not
    // write its result.
    bool allOk = !c.allOk;
    EXPECT_EQ(RecallTarget(list, c.typed, allOk), c.target) << c.notOk << " " << c.typed;
    EXPECT_EQ(allOk, c.allOk) << c.notOk << " " << c.typed;
  }
}

}  // namespace
