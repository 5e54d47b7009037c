// A long random walk of the editor's changes on a program with many subprograms, checked after every
// step against a plain model: a vector of events whose subprogram ranges are renumbered by counting,
// event by event, as the program's numbers are defined. The walk covers inserts, range deletes
// (refusals included), moves, cut and paste through the event clipboard, replacements, numbers typed
// in place, edits stored and edits left with Esc, and copies of the list; ranges include the odd ones
// a program file may hold (beyond the subprogram, backwards, 0).

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/SysStat.h"
#include "events/ProgramDoc.h"
#include "events/copy/Clipboard.h"
#include "framework/KeyCodes.h"
#include "screens/editor/EditRanges.h"
#include "screens/editor/ProgEditor.h"
#include "screens/editor/ProgramEditorCore.h"
#include "tests/screens/editor/EditorEvents.h"

namespace {

using namespace editortest;

struct ModelEvent {
  int id;
  bool sub;
  long long first;
  long long last;
};

// The program as numbers: every rule counts, nothing is remembered by reference.
class Model {
 public:
  std::vector<ModelEvent> events;

  // A new event as number n: the ranges of the subprograms from n on that reach n move on by one.
  void Insert(int n, const ModelEvent& event) {
    for (size_t i = static_cast<size_t>(n - 1); i < events.size(); ++i) {
      ModelEvent& e = events[i];
      if (!e.sub || e.last < n) continue;
      if (n <= e.first) ++e.first;
      ++e.last;
    }
    events.insert(events.begin() + (n - 1), event);
  }

  // Events first..last go, unless a subprogram behind them would be left repeating nothing.
  bool Delete(int first, int last) {
    const int count = static_cast<int>(events.size());
    if (first < 1) first = 1;
    if (last > count) last = count;
    if (first > count || last <= 0 || first > last) return false;
    for (size_t i = static_cast<size_t>(last); i < events.size(); ++i) {
      const ModelEvent& e = events[i];
      if (e.sub && e.first >= first && e.last <= last && e.first <= e.last) return false;
    }
    for (int k = first; k <= last; ++k) {
      const int n = first;
      for (size_t i = static_cast<size_t>(n); i < events.size(); ++i) {
        ModelEvent& e = events[i];
        if (!e.sub || e.last < n) continue;
        if (e.last == n) {
          if (e.first < n) --e.last;
        } else {
          --e.last;
          if (n < e.first) --e.first;
        }
      }
      events.erase(events.begin() + (n - 1));
    }
    return true;
  }
};

class RangeWalk : public ::testing::Test {
 protected:
  RangeWalk() : doc(CurrentProgramDoc()) {
    doc.events.RemoveAll();
    ProgEditor.SetEvent(nullptr);
    ProgEditor.insertSequence = 0;
  }
  ~RangeWalk() override {
    ProgEditor.SetEvent(nullptr);
    ProgEditor.insertSequence = 0;
    ProgEditor.storeOnLeave = 1;
    doc.events.RemoveAll();
    EventClipboard().RemoveAll();
  }

  std::uint32_t Pick(std::uint32_t below) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % below;
  }
  // Any number a range may hold: mostly in front of the subprogram, sometimes at or past it, or 0.
  long long AnyNumber(int around) { return static_cast<long long>(Pick(static_cast<std::uint32_t>(around) + 4)); }

  LetterEvent Made(bool sub, long long first, long long last) {
    LetterEvent event(TypeOf(sub ? 'R' : 'P'));
    event.MarkValid();
    if (sub) {
      event.FIRSTEVENT.SetInt(static_cast<int>(first));
      event.LASTEVENT.SetInt(static_cast<int>(last));
    }
    return event;
  }
  ModelEvent ModelOf(const LetterEvent& event) const {
    return {event.GetRunningId(), event.type == TypeOf('R'), event.type == TypeOf('R') ? event.FIRSTEVENT.GetInt() : 0,
            event.type == TypeOf('R') ? event.LASTEVENT.GetInt() : 0};
  }
  // A subprogram for number n that repeats a stretch in front of it, or now and then an odd range.
  LetterEvent SubprogramFor(int n) {
    if (Pick(4) == 0) return Made(true, AnyNumber(n), AnyNumber(n));
    const long long last = n > 1 ? 1 + Pick(static_cast<std::uint32_t>(n - 1)) : 0;
    const long long first = last > 0 ? 1 + Pick(static_cast<std::uint32_t>(last)) : 0;
    return Made(true, first, last);
  }

  // Position to event by seeking in a scattered order, event to position by walking the links, the
  // count, the cursor index, and every range as the model counts it.
  void Check(const std::string& step) {
    EventList& list = doc.events;
    list.ClearErrors();
    const int count = static_cast<int>(model.events.size());
    ASSERT_EQ(list.Count(), count) << step;
    for (int k = 0; k < count; ++k) {
      const int i = static_cast<int>((static_cast<long long>(k) * 7919) % count);
      ASSERT_TRUE(list.SeekTo(i)) << step;
      ASSERT_EQ(list.Index(), i) << step;
      auto* event = list.Current<LetterEvent>();
      ASSERT_NE(event, nullptr) << step;
      const ModelEvent& expected = model.events[static_cast<size_t>(i)];
      ASSERT_EQ(event->GetRunningId(), expected.id) << step << ": event " << i + 1;
      if (!expected.sub) continue;
      EXPECT_EQ(event->FIRSTEVENT.GetInt(), expected.first) << step << ": first of the subprogram " << i + 1;
      EXPECT_EQ(event->LASTEVENT.GetInt(), expected.last) << step << ": last of the subprogram " << i + 1;
    }
    if (count > 0) {
      ASSERT_TRUE(list.SeekTo(0));
      int position = 0;
      do {
        ASSERT_EQ(list.Current<LetterEvent>()->GetRunningId(), model.events[static_cast<size_t>(position)].id)
            << step << ": the walk meets event " << position + 1;
        ++position;
      } while (list.Next());
      EXPECT_EQ(position, count) << step;
    }
    list.ClearErrors();
  }

  CProgramDoc& doc;
  Model model;
  std::uint32_t seed = 2027;
};

TEST_F(RangeWalk, EveryChangeKeepsTheRangesAsCounting) {
  for (int n = 1; n <= 300; ++n) {
    const LetterEvent event = n % 9 == 0 ? SubprogramFor(n) : Made(false, 0, 0);
    ASSERT_TRUE(InsertEventAt(doc.events, n, event));
    model.Insert(n, ModelOf(event));
  }
  Check("the program built");
  for (int round = 0; round < 400 && !HasFailure(); ++round) {
    EventList& list = doc.events;
    const int count = list.Count();
    const int n = 1 + static_cast<int>(Pick(static_cast<std::uint32_t>(count)));
    std::string step = "round " + std::to_string(round) + ": ";
    switch (Pick(10)) {
      case 0: {
        const LetterEvent event = Pick(3) == 0 ? SubprogramFor(n) : Made(false, 0, 0);
        const int at = Pick(20) == 0 ? count + 1 : n;
        ASSERT_TRUE(InsertEventAt(list, at, event));
        model.Insert(at, ModelOf(event));
        step += "insert at " + std::to_string(at);
        break;
      }
      case 1: {
        const int last = n + static_cast<int>(Pick(4));
        const bool done = DeleteEventRange(list, n, last);
        EXPECT_EQ(done, model.Delete(n, last)) << step << "delete " << n << "-" << last;
        step += "delete " + std::to_string(n) + "-" + std::to_string(last) + (done ? "" : " refused");
        break;
      }
      case 2: {
        // A move: the events go and come back elsewhere, in their order.
        const int last = std::min(count, n + static_cast<int>(Pick(3)));
        std::vector<LetterEvent> moving;
        for (int k = n; k <= last; ++k) moving.push_back(*At(list, k));
        if (!DeleteEventRange(list, n, last)) {
          EXPECT_FALSE(model.Delete(n, last)) << step;
          step += "move refused";
          break;
        }
        ASSERT_TRUE(model.Delete(n, last));
        const int to = 1 + static_cast<int>(Pick(static_cast<std::uint32_t>(list.Count() + 1)));
        for (size_t k = 0; k < moving.size(); ++k) {
          const int at = to + static_cast<int>(k);
          ASSERT_TRUE(InsertEventAt(list, at, moving[k]));
          model.Insert(at, ModelOf(moving[k]));
        }
        step += "move " + std::to_string(n) + "-" + std::to_string(last) + " to " + std::to_string(to);
        break;
      }
      case 3: {
        // Cut and paste through the event clipboard: the copied ranges count from the first copy,
        // and the paste counts them from where it goes in.
        const int last = std::min(count, n + static_cast<int>(Pick(4)));
        if (EditRanges::CopyRange(list, n, last) != 0) {
          step += "copy refused";
          break;
        }
        if (EditRanges::DeleteRange(list, n, last) != 0) {
          EXPECT_FALSE(model.Delete(n, last)) << step;
          step += "cut refused";
          break;
        }
        std::vector<ModelEvent> cut(model.events.begin() + (n - 1), model.events.begin() + last);
        ASSERT_TRUE(model.Delete(n, last));
        const int to = 1 + static_cast<int>(Pick(static_cast<std::uint32_t>(list.Count() + 1)));
        EventList& clipboard = EventClipboard();
        ASSERT_EQ(clipboard.Count(), static_cast<int>(cut.size())) << step;
        for (int c = 1; c <= clipboard.Count(); ++c) {
          LetterEvent pasted = *At(clipboard, c);
          ModelEvent expected = cut[static_cast<size_t>(c - 1)];
          if (expected.sub) {
            // As the clipboard holds them (a number the copy could not lower stays as it was).
            pasted.FIRSTEVENT.SetInt(pasted.FIRSTEVENT.GetInt() + to - 1);
            pasted.LASTEVENT.SetInt(pasted.LASTEVENT.GetInt() + to - 1);
            expected.first = pasted.FIRSTEVENT.GetInt();
            expected.last = pasted.LASTEVENT.GetInt();
          }
          ASSERT_TRUE(InsertEventAt(list, to + c - 1, pasted));
          model.Insert(to + c - 1, expected);
        }
        step += "cut " + std::to_string(n) + "-" + std::to_string(last) + ", pasted at " + std::to_string(to);
        break;
      }
      case 4: {
        const LetterEvent event = Pick(2) == 0 ? SubprogramFor(n) : Made(false, 0, 0);
        ASSERT_TRUE(list.SeekTo(n - 1));
        ASSERT_TRUE(list.ReplaceCurrent(event));
        model.events[static_cast<size_t>(n - 1)] = ModelOf(event);
        step += "event " + std::to_string(n) + " replaced";
        break;
      }
      case 5: {
        // Numbers typed into a stored subprogram in place, then a change in front of it.
        LetterEvent* there = At(list, n);
        if (there->type != TypeOf('R')) continue;
        const long long first = AnyNumber(n);
        const long long last = AnyNumber(n);
        there->FIRSTEVENT.SetInt(static_cast<int>(first));
        there->LASTEVENT.SetInt(static_cast<int>(last));
        model.events[static_cast<size_t>(n - 1)].first = first;
        model.events[static_cast<size_t>(n - 1)].last = last;
        const LetterEvent plain = Made(false, 0, 0);
        ASSERT_TRUE(InsertEventAt(list, 1, plain));
        model.Insert(1, ModelOf(plain));
        step += "range of " + std::to_string(n) + " typed in place, then an insert at 1";
        break;
      }
      case 6:
      case 7: {
        // An edit in the editor: stored, or left with Esc (the program keeps what it had).
        doc.currentEventNumber = n;
        ASSERT_TRUE(ProgEditor.LoadCurrentEvent()) << step;
        auto* edited = dynamic_cast<LetterEvent*>(ProgEditor.GetEvent());
        ASSERT_NE(edited, nullptr);
        if (edited->type != TypeOf('R')) {
          ProgEditor.SetEvent(nullptr);
          continue;
        }
        const long long first = AnyNumber(n);
        const long long last = AnyNumber(n);
        edited->FIRSTEVENT.SetInt(static_cast<int>(first));
        edited->LASTEVENT.SetInt(static_cast<int>(last));
        ProgEditor.modified = 1;
        if (Pick(2) == 0) {
          ASSERT_TRUE(ProgEditor.StoreEvent());
          model.events[static_cast<size_t>(n - 1)].first = first;
          model.events[static_cast<size_t>(n - 1)].last = last;
          step += "edit of " + std::to_string(n) + " stored";
        } else {
          ProgEditor.OnTrigger(KEY_ESC);
          EXPECT_EQ(ProgEditor.storeOnLeave, 0) << step;
          if (ProgEditor.storeOnLeave) ProgEditor.StoreEvent();
          step += "edit of " + std::to_string(n) + " left with Esc";
        }
        ProgEditor.SetEvent(nullptr);
        ProgEditor.storeOnLeave = 1;
        break;
      }
      case 8:
        list = EventList(list);
        step += "list copied";
        break;
      default: {
        EventList copy(list);
        list.RemoveAll();
        list = copy;
        step += "list emptied and copied back";
        break;
      }
    }
    Check(step);
  }
}

}  // namespace
