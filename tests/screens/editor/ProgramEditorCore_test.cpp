// The editor's list work on programs written as letters: roles, group ranges, the cycle's position
// run, solved groups, deleting with subprogram ranges kept right, and the OK flags.

#include "screens/editor/ProgramEditorCore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "board/SysStat.h"
#include "tests/screens/editor/EditorEvents.h"

namespace {

using namespace editortest;

TEST(ProgramEditorCore, RolesFollowTheTypeAndTheEventNumber) {
  struct Case {
    char letter;
    int contour;
    int cycle;
  };
  const Case cases[] = {{'P', 0, 0}, {'S', 1, 0}, {'I', 1, 0}, {'L', 2, 0}, {'A', 2, 0},
                        {'C', 0, 1}, {'T', 0, 2}, {'X', 0, 3}, {'R', 0, 0}};
  EventList list;
  for (const Case& c : cases) {
    Fill(list, std::string(1, c.letter));
    EXPECT_EQ(GetContourRoleInList(list, 1), c.contour) << c.letter;
    EXPECT_EQ(GetContourRole(At(list, 1)), c.contour) << c.letter;
    EXPECT_EQ(GetCycleRoleInList(list, 1), c.cycle) << c.letter;
    // Each program here holds one event, so 0, -1 and 2 lie in front of it and just behind it. The
    // lookup by number has to answer 0 for them, the same as for a plain event.
    for (int outside : {0, -1, 2}) {
      EXPECT_EQ(GetContourRoleInList(list, outside), 0) << c.letter << " event " << outside;
      EXPECT_EQ(GetCycleRoleInList(list, outside), 0) << c.letter << " event " << outside;
    }
    EXPECT_EQ(list.ErrorFlags(), 0) << "a look outside the program leaves no error behind";
  }
  // The overload that takes an event accepts null, so the result of a failed lookup can be passed
  // straight in.
  EXPECT_EQ(GetContourRole(nullptr), 0);
}

// The range is passed in and out through first: it brings any event of the chain and leaves as the
// chain's first event. In PSLLAP, 4 becomes 2 and last becomes 5. For a plain event the call
// returns false and both numbers name that event itself.
TEST(ProgramEditorCore, ContourGroupRangeWidensToTheWholeChain) {
  struct Case {
    const char* program;
    int first;
    bool found;
    int groupFirst;
    int groupLast;
  };
  const Case cases[] = {
      {"PSLLAP", 4, true, 2, 5},   // an element in the middle
      {"PSLLAP", 2, true, 2, 5},   // the start itself
      {"PSLLAP", 5, true, 2, 5},   // the last element
      {"PSLLAP", 1, false, 1, 1},  // a plain event
      {"PSLLAP", 6, false, 6, 6},
      {"SLLSAA", 3, true, 1, 3},   // two chains side by side stay apart
      {"SLLSAA", 5, true, 4, 6},
      {"PS", 2, true, 2, 2},       // a start without elements
      {"LLP", 2, true, 1, 2},      // elements without a start
  };
  EventList list;
  for (const Case& c : cases) {
    Fill(list, c.program);
    int first = c.first;
    // A value no case expects, so a call that leaves last unwritten shows up, even where the
    // result is false.
    int last = -7;
    EXPECT_EQ(GetContourGroupRange(list, first, last), c.found) << c.program << " from " << c.first;
    EXPECT_EQ(first, c.groupFirst) << c.program << " from " << c.first;
    EXPECT_EQ(last, c.groupLast) << c.program << " from " << c.first;
  }
}

TEST(ProgramEditorCore, CyclePositionRunIsFoundFromAnyEventBehindTheCycle) {
  struct Case {
    const char* program;
    int from;
    // 0 is a complete run, 1 no cycle, 2 a cycle without a position behind it, 3 a run that goes
    // on to the end of the program. In PCTTXXP the cycle is event 2, its turns are 3 and 4, the
    // positions are 5 and 6, and the P at 7 closes the run, which gives 0.
    int result;
    int cycle;
    int firstPos;
    int lastPos;
  };
  const Case cases[] = {
      {"PCTTXXP", 6, 0, 2, 5, 6},
      {"PCTTXXP", 2, 0, 2, 5, 6},
      {"PCTTXXP", 7, 0, 2, 5, 6},
      {"PCTTP", 4, 2, 2, 0, 99},   // no position behind the cycle
      {"PCTXX", 5, 3, 2, 4, 99},   // the run reaches the end: last keeps what it came with
      {"PPP", 3, 1, 3, 0, 99},     // no cycle at all
      {"CXX", 0, 1, 0, 0, 99},
      {"CXPCTX", 6, 3, 4, 6, 99},  // the nearest cycle counts
  };
  EventList list;
  for (const Case& c : cases) {
    Fill(list, c.program);
    // n is input and output: the search runs back from it and leaves the cycle's number there.
    // Without a cycle it keeps its value, as with PPP from 3.
    int n = c.from;
    int firstPos = 0;
    // 99 shows whether lastPos was written: it is still there for results 1, 2 and 3, so a caller
    // may rely on lastPos only after 0.
    int lastPos = 99;
    EXPECT_EQ(FindCyclePositionRange(list, n, firstPos, lastPos), c.result) << c.program << " from " << c.from;
    EXPECT_EQ(n, c.cycle) << c.program;
    EXPECT_EQ(firstPos, c.firstPos) << c.program;
    EXPECT_EQ(lastPos, c.lastPos) << c.program;
  }
}

// The event looked at is the one in front of current: with PSLL and current 5 it is event 4, and
// its whole group 2 to 4 decides. One unsolved element, a missing start or a start without
// elements makes the answer false.
TEST(ProgramEditorCore, AGroupIsSolvedOnlyWithElementsThatAllAre) {
  struct Case {
    const char* program;
    const char* unsolved;  // 'u' marks an unsolved event
    int current;
    bool solved;
  };
  const Case cases[] = {
      {"PSLL", "", 5, true},      {"PSLL", "...u", 5, false}, {"PSLL", "..u.", 4, false},
      {"PS", "", 3, false},       // a start with no element
      {"PSLLP", "", 6, false},    // the event in front is no contour
      {"LL", "", 3, false},       // elements without their start
      {"SLA", "", 1, true},       // current 1 looks at event 1
  };
  EventList list;
  for (const Case& c : cases) {
    Fill(list, c.program, c.unsolved);
    EXPECT_EQ(IsContourGroupSolved(list, c.current), c.solved) << c.program << " " << c.unsolved;
  }
}

// A range shrinks with the events it loses and slides down with those removed in front of it: 4-5
// becomes 1-2 when events 1 to 3 go. Losing its last event pulls the end back, so 2-4 without
// event 4 is 2-3. A delete that would leave a remaining subprogram with nothing to repeat is
// refused.
TEST(ProgramEditorCore, DeletingKeepsSubprogramRangesOnTheirEvents) {
  struct Case {
    const char* name;
    const char* program;
    std::initializer_list<std::pair<int, int>> ranges;
    int first;
    int last;
    bool ok;
    const char* after;
    const char* rangesAfter;
  };
  // Limits are clamped before the check: 0 to 9 on three events means 1 to 3. That delete succeeds
  // although it covers the whole range 1-1, because the subprogram goes as well.
  const Case cases[] = {
      {"in front of the range", "PPPPR", {{3, 4}}, 1, 1, true, "PPPR", "2-3"},
      {"inside the range", "PPPPR", {{2, 4}}, 3, 3, true, "PPPR", "2-3"},
      {"the range's last event", "PPPPR", {{2, 4}}, 4, 4, true, "PPPR", "2-3"},
      {"behind the range", "PPPRP", {{1, 2}}, 5, 5, true, "PPPR", "1-2"},
      {"the subprogram itself", "PPR", {{1, 2}}, 3, 3, true, "PP", ""},
      {"a range of three", "PPPPPR", {{4, 5}}, 1, 3, true, "PPR", "1-2"},
      {"clamped to the program", "PPR", {{1, 1}}, 0, 9, true, "", ""},
      {"the only event of a range", "PPPR", {{2, 2}}, 2, 2, false, "PPPR", "2-2"},
      {"a range that takes a whole subprogram range", "PPPPR", {{2, 3}}, 2, 3, false, "PPPPR", "2-3"},
      {"beyond the program", "PPR", {{1, 2}}, 4, 5, false, "PPR", "1-2"},
      {"an empty request", "PPR", {{1, 2}}, 2, 0, false, "PPR", "1-2"},
  };
  EventList list;
  for (const Case& c : cases) {
    Fill(list, c.program, "", c.ranges);
    EXPECT_EQ(DeleteEventRange(list, c.first, c.last), c.ok) << c.name;
    // Refused deletes run through the same checks, so a refusal has to leave both the events and
    // the ranges as they were.
    EXPECT_EQ(Letters(list), c.after) << c.name << ": no event lost or left over";
    EXPECT_EQ(Ranges(list), c.rangesAfter) << c.name;
    EXPECT_EQ(list.ErrorFlags(), 0) << c.name;
  }
}

// The new event takes number at and pushes the old one back. With range 2-3, an insert at 3 lands
// between the two ends and gives 2-4, while an insert at 4 moves only the subprogram. A number
// past the end, such as 9 on four events, appends.
TEST(ProgramEditorCore, InsertingMovesTheSubprogramRangesBehindIt) {
  struct Case {
    const char* name;
    int at;
    const char* after;
    const char* rangesAfter;
  };
  const Case cases[] = {
      {"in front of the range", 1, "LPPPR", "3-4"},
      {"inside the range", 3, "PPLPR", "2-4"},
      {"behind the range", 4, "PPPLR", "2-3"},
      {"appended", 9, "PPPRL", "2-3"},
  };
  EventList list;
  for (const Case& c : cases) {
    Fill(list, "PPPR", "", {{2, 3}});
    LetterEvent line(TypeOf('L'));
    line.MarkValid();
    EXPECT_TRUE(InsertEventAt(list, c.at, line)) << c.name;
    EXPECT_EQ(Letters(list), c.after) << c.name;
    EXPECT_EQ(Ranges(list), c.rangesAfter) << c.name;
  }
}

// A long program with many subprograms through a fixed walk of inserts, deletes, replacements that
// turn a plain event into a subprogram, and copies of the list: every subprogram's range keeps naming
// the same first and last events, however far in front of it the change was.
TEST(ProgramEditorCore, RangesStayOnTheirEventsThroughAWalkOfChanges) {
  EventList list;
  std::map<int, std::pair<int, int>> ends;  // subprogram's id -> ids of its first and last event
  // Looks the event up without a null check, so n must lie in the program. It also moves the
  // list's cursor, which matters to code that works on the current event.
  const auto idAt = [&list](int n) { return At(list, n)->GetRunningId(); };
  // A subprogram for event n repeating events n - 3 .. n - 2 of the list as it stands.
  const auto subprogramFor = [&](int n) {
    // The ids are read while the list is still unchanged, and the new subprogram is entered in
    // ends at once, so the caller has to put the returned event into the list. Both ends lie in
    // front of n, so placing it at n does not move them. n must be at least 4, or n - 3 would fall
    // below 1.
    LetterEvent sub(TypeOf('R'));
    sub.MarkValid();
    sub.FIRSTEVENT.SetInt(n - 3);
    sub.LASTEVENT.SetInt(n - 2);
    ends[sub.GetRunningId()] = {idAt(n - 3), idAt(n - 2)};
    return sub;
  };
  // An event that ends a range must stay: without it the range would close up on a neighbour, and
  // the ids kept in ends would no longer match.
  const auto isEnd = [&](int id) {
    for (const auto& [sub, range] : ends)
      if (range.first == id || range.second == id) return true;
    return false;
  };
  Fill(list, "PPPP");
  // Numbers 10, 20 and so on up to 200 become subprograms; the one at 10 repeats events 7 to 8.
  for (int n = 5; n <= 200; ++n) {
    LetterEvent event = n % 10 == 0 ? subprogramFor(n) : LetterEvent(TypeOf('P'));
    event.MarkValid();
    ASSERT_TRUE(InsertEventAt(list, n, event));
  }
  std::uint32_t seed = 11;
  const auto pick = [&seed](int below) {
    // Unsigned arithmetic wraps by definition, and the fixed seed repeats the same walk on each
    // run. The shift drops the low bits, which in such a generator repeat after short periods.
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(below));
  };
  for (int round = 0; round < 200; ++round) {
    const int count = list.Count();
    // Starting at 4 keeps n - 3 at 1 or more for subprogramFor.
    const int n = 4 + pick(count - 3);  // 4..count
    LetterEvent* there = At(list, n);
    ASSERT_NE(there, nullptr);
    std::string step = "round " + std::to_string(round) + ": ";
    switch (pick(5)) {
      case 0: {
        LetterEvent plain(TypeOf('P'));
        plain.MarkValid();
        ASSERT_TRUE(InsertEventAt(list, n, plain));
        step += "insert at " + std::to_string(n);
        break;
      }
      case 1:
        ASSERT_TRUE(InsertEventAt(list, n, subprogramFor(n)));
        step += "subprogram inserted at " + std::to_string(n);
        break;
      case 2:
        // continue leaves the switch and the round: nothing has changed, so there is nothing to
        // check.
        if (isEnd(there->GetRunningId())) continue;
        // Done before the delete, while there still points to an event in the list. For a plain
        // event the erase finds nothing.
        ends.erase(there->GetRunningId());
        ASSERT_TRUE(DeleteEventRange(list, n, n));
        step += "delete " + std::to_string(n);
        break;
      case 3:
        list = EventList(list);
        step += "list copied";
        break;
      default: {
        // Replacing a subprogram would leave its old id in ends, and the count at the end of the
        // round would no longer agree.
        if (isEnd(there->GetRunningId()) || there->type == TypeOf('R')) continue;
        const LetterEvent sub = subprogramFor(n);
        // The seek has to come after subprogramFor, whose lookups move the cursor; otherwise
        // ReplaceCurrent would hit event n - 2.
        ASSERT_TRUE(list.SeekTo(n - 1));
        ASSERT_TRUE(list.ReplaceCurrent(sub));
        step += "event " + std::to_string(n) + " becomes a subprogram";
        break;
      }
    }
    size_t seen = 0;
    for (int i = 1; i <= list.Count(); ++i) {
      LetterEvent* sub = At(list, i);
      ASSERT_NE(sub, nullptr) << step;
      if (sub->type != TypeOf('R')) continue;
      ++seen;
      const auto range = ends.at(sub->GetRunningId());
      const int first = sub->FIRSTEVENT.GetInt();
      const int last = sub->LASTEVENT.GetInt();
      // Checked before the ids are compared, because idAt needs numbers inside the program.
      ASSERT_TRUE(first >= 1 && last < i) << step << ", subprogram " << i << " covers " << first << "-" << last;
      EXPECT_EQ(idAt(first), range.first) << step << ", subprogram " << i << " first " << first;
      EXPECT_EQ(idAt(last), range.second) << step << ", subprogram " << i << " last " << last;
    }
    // Catches a subprogram that vanished from the list, which the loop above cannot notice.
    EXPECT_EQ(seen, ends.size()) << step;
    // EXPECT lets the test go on, and later rounds would only build on the broken state.
    if (HasFailure()) return;
  }
}

// The cut of 2 is taken off both ends: 3-3 becomes 1-1 and 4-5 becomes 2-3.
TEST(ProgramEditorCore, RangesCutDownToStartAtOne) {
  EventList list;
  Fill(list, "PPPRR", "", {{3, 3}, {4, 5}});
  EXPECT_TRUE(ShiftSubEventRangesDown(2, list));
  EXPECT_EQ(Ranges(list), "1-1 2-3");
  // A false result does not undo anything: 3-3 has moved to 1-1, while 1-2 keeps its numbers
  // because its start would drop to -1.
  Fill(list, "PPPRR", "", {{3, 3}, {1, 2}});
  EXPECT_FALSE(ShiftSubEventRangesDown(2, list)) << "a range in front of the cut cannot move";
  EXPECT_EQ(Ranges(list), "1-1 1-2");
}

TEST(ProgramEditorCore, OkFlagsFollowTheEnteredFields) {
  struct Case {
    char letter;
    bool xEntered;
    bool yEntered;
    bool ok;
  };
  const Case cases[] = {
      {'P', true, true, true},  {'P', true, false, false}, {'P', false, false, false},
      {'L', false, false, true},  // an element is completed by the solver
      {'T', true, true, true},
  };
  for (const Case& c : cases) {
    LetterEvent event(TypeOf(c.letter));
    event.MarkValid();
    // With the flag cleared first, the OK expected for L can only come from UpdateEventOk.
    if (c.letter != 'P' && c.letter != 'T') event.ClearOk();
    event.X.SetState(c.xEntered ? CEventField::eEntered : CEventField::eEmpty);
    event.Y.SetState(c.yEntered ? CEventField::eEntered : CEventField::eEmpty);
    UpdateEventOk(event);
    EXPECT_EQ(event.IsOk(), c.ok) << c.letter << c.xEntered << c.yEntered;
    EXPECT_EQ(event.startCleared, c.letter == 'T') << "a cycle element starts where the one before ends";
  }

  EventList list;
  Fill(list, "PPL");
  At(list, 1)->X.SetState(CEventField::eEntered);
  At(list, 1)->Y.SetState(CEventField::eEntered);
  At(list, 2)->SetOk();
  UpdateAllEventsOk(list);
  EXPECT_TRUE(At(list, 1)->IsOk());
  EXPECT_FALSE(At(list, 2)->IsOk()) << "an OK flag left from before is taken back";
  EXPECT_TRUE(At(list, 3)->IsOk());
}

TEST(ProgramEditorCore, PositionBeforeAnEventAddsUpIncrementalMoves) {
  GetSysStat().SetMetric();
  EventList list;
  Fill(list, "PPP");
  At(list, 1)->X.SetDouble(10);
  At(list, 1)->X.SetMode(CEventField::eAbsolute);
  At(list, 2)->X.SetDouble(5);
  At(list, 2)->X.SetMode(CEventField::eIncremental);
  At(list, 3)->X.SetDouble(-40);
  At(list, 3)->X.SetMode(CEventField::eAbsolute);
  struct Case {
    int n;
    double x;
  };
  // An absolute X replaces the sum and an incremental one adds to it: 10, then 10 + 5 = 15, then
  // -40. Number 4 is one past the last event and gives the position at the program's end.
  for (const Case& c : {Case{1, 0}, Case{2, 10}, Case{3, 15}, Case{4, -40}}) {
    CGeoPosition position;
    PositionBeforeEvent(list, c.n, position);
    EXPECT_DOUBLE_EQ(position.x, c.x) << "before event " << c.n;
  }
  GetSysStat().SetInch();
  CGeoPosition inches;
  PositionBeforeEvent(list, 3, inches);
  EXPECT_NEAR(inches.x, 15 / 25.4, 1e-12) << "in display units";
  // The unit setting is shared beyond this test, so it goes back to metric for whatever runs next.
  GetSysStat().SetMetric();
}

}  // namespace
