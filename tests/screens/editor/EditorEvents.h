#pragma once
// Events of any type code for the editor's list work: a program is written as one letter per event,
// so that a table of cases reads like the programs it is about.

#include <string>

#include "events/Event.h"
#include "framework/EventList.h"
#include "events/ModalState.h"

namespace editortest {

// P position, S pocket contour start, I island start, L contour line, A contour arc, C lathe canned
// cycle, T cycle turn, X cycle position, R subprogram repeat.
inline int TypeOf(char letter) {
  switch (letter) {
    case 'S': return 8;
    case 'I': return 11;
    case 'L': return 15;
    case 'A': return 16;
    case 'C': return 28;
    case 'T': return 31;
    case 'X': return 29;
    case 'R': return 20;
    default: return 1;
  }
}

inline char LetterOf(int type) {
  for (char letter : std::string("SILACTXRP"))
    if (TypeOf(letter) == type) return letter;
  return '?';
}

class LetterEvent : public CEventClass<LetterEvent>, public HasChainedStart {
 public:
  explicit LetterEvent(int type = 1) : type(type) {}

  void GetStartState(CModalSnapshot& snapshot) override { snapshot.eventNumber = GetEventNumber(); }
  void GetEndState(CModalSnapshot& snapshot) override {
    GetStartState(snapshot);
    snapshot.pointX.Set(X.GetDouble(), !X.IsIncremental());
  }
  void TakeOverState(CModalSnapshot& snapshot) override { taken = snapshot.tool.value; }
  void WriteGCode(CModalState&, TString&) override {}
  EventKind Kind() const override { return KindOfNumber(type); }
  int GetNameTextId() const override { return 180; }
  bool IsSolved() const override { return solved; }
  bool ClearStartPoint() override {
    startCleared = true;
    return true;
  }
  void GetEditFields(EditFieldList& list) override {
    list.Add(&X);
    list.Add(&Y);
    if (type == 20) {
      list.Add(&FIRSTEVENT);
      list.Add(&LASTEVENT);
    }
  }
  void CopyFieldValues(const EditFieldList&) override {}
  void GetFieldTable(EventFieldTable& table) override {
    table.slots[FieldSlot::eCenterX] = &X;
    table.slots[FieldSlot::eCenterY] = &Y;
    table.slots[FieldSlot::eFirstEvent] = &FIRSTEVENT;
    table.slots[FieldSlot::eLastEvent] = &LASTEVENT;
  }
  void ScaleLengths(double) override {}
  void SerializeFields(CProgramStream&) override {}

  int type;
  bool solved = true;
  bool startCleared = false;
  int taken = -1;
  CCoordField X;
  CCoordField Y;
  CUIntField FIRSTEVENT;
  CUIntField LASTEVENT;
};

// The program of the letters; a subprogram event covers the range given in ranges, in its order.
inline void Fill(EventList& list, const std::string& letters, const std::string& unsolved = "",
                 std::initializer_list<std::pair<int, int>> ranges = {}) {
  list.RemoveAll();
  list.ClearErrors();
  auto range = ranges.begin();
  for (size_t i = 0; i < letters.size(); ++i) {
    LetterEvent event(TypeOf(letters[i]));
    event.MarkValid();
    event.solved = unsolved.size() <= i || unsolved[i] != 'u';
    if (event.type == 20 && range != ranges.end()) {
      event.FIRSTEVENT.SetInt(range->first);
      event.LASTEVENT.SetInt(range->second);
      ++range;
    }
    list.Append(event);
  }
}

inline LetterEvent* At(EventList& list, int n) {
  if (!list.SeekTo(n - 1)) {
    list.ClearErrors();
    return nullptr;
  }
  return list.Current<LetterEvent>();
}

inline std::string Letters(EventList& list) {
  std::string letters;
  for (int n = 1; n <= list.Count(); ++n)
    if (LetterEvent* event = At(list, n)) letters += LetterOf(event->type);
  return letters;
}

// "first-last" of every subprogram event, in program order.
inline std::string Ranges(EventList& list) {
  std::string text;
  for (int n = 1; n <= list.Count(); ++n) {
    LetterEvent* event = At(list, n);
    if (event == nullptr || event->type != 20) continue;
    if (!text.empty()) text += ' ';
    text += std::to_string(event->FIRSTEVENT.GetInt()) + "-" + std::to_string(event->LASTEVENT.GetInt());
  }
  return text;
}

}  // namespace editortest
