/*
 * Shows 24 table entries as three views of eight lamp rows, each entry naming a text, a byte and
 * bit of the board's block and the level that lights the lamp. Signal finds the entry for a view
 * and row, and Draw, ResetStates and ReadStates all go through it, so texts, boxes and lamps stay
 * in step. F1 and F2 change the view, after which the list is drawn anew and a refresh is forced.
 */
#include "tools/checkio/InputScreen.h"

#include "tools/checkio/CheckIOProgram.h"
#include "tools/checkio/CheckKeys.h"
#include "tools/checkio/IsaServo.h"

#include <atomic>

namespace {

using namespace CheckIOBlock;

constexpr int kViews = 3;
constexpr int kRowsPerView = 8;
constexpr int kFirstSignalRow = 3;

// Set lights the lamp on a 1 bit and Clear on a 0 bit; Dark keeps its text but never lights.
constexpr InputSignal Set(int id, std::size_t byte, int bit) { return {id, byte, bit, true}; }
constexpr InputSignal Clear(int id, std::size_t byte, int bit) { return {id, byte, bit, false}; }
constexpr InputSignal Dark(int id) { return {id, 0, -1, true}; }

// The order is the screen layout: entries 0 to 7 are view 1, 8 to 15 view 2 and 16 to 23 view 3.
// Inserting or removing an entry moves the ones after it to other rows.
constexpr InputSignal kEdition3Inputs[kViews * kRowsPerView] = {
    Set(301, kMachineInputsB, 0),  Set(302, kMachineInputsB, 1),   Set(303, kMachineInputsB, 3),
    Set(304, kMachineInputsB, 4),  Set(305, kMachineInputsB, 6),   Set(306, kMachineInputsB, 7),
    Clear(307, kMachineInputsA, 1), Clear(308, kMachineInputsA, 2), Clear(309, kMachineInputsA, 3),
    Clear(310, kMachineInputsA, 4), Set(311, kMachineInputsA, 6),  Set(312, kMachineInputsA, 5),
    Set(313, kMachineInputsA, 7),  Clear(314, kMachineInputsB, 2), Clear(315, kMachineInputsB, 5),
    Clear(316, kSpindleSwitch, 1), Clear(317, kSpindleSwitch, 2),  Clear(318, kSpindleSwitch, 0),
    Dark(319),                     Set(320, kJogSticks, 4),        Set(321, kJogSticks, 5),
    Set(322, kJogSticks, 6),       Set(323, kJogSticks, 7),        Set(324, kMachineInputsA, 7),
};

// Follows the same layout. The last two entries have text 0 and leave rows 9 and 10 of view 3
// blank.
constexpr InputSignal kOtherInputs[kViews * kRowsPerView] = {
    Set(401, kMachineInputsB, 0),   Set(402, kMachineInputsB, 3),   Set(403, kMachineInputsB, 6),
    Set(404, kMachineInputsA, 5),   Set(405, kMachineInputsA, 7),   Dark(406),
    Dark(407),                      Set(408, kJogSticks, 4),        Set(409, kJogSticks, 5),
    Set(410, kJogSticks, 6),        Set(411, kJogSticks, 7),        Clear(412, kMachineInputsB, 2),
    Clear(413, kMachineInputsA, 1), Clear(414, kMachineInputsA, 2), Clear(415, kMachineInputsA, 3),
    Clear(416, kMachineInputsA, 4), Set(417, kMachineInputsA, 7),   Set(418, kMachineInputsA, 6),
    Clear(419, kMachineInputsB, 5), Clear(420, kSpindleSwitch, 1),  Clear(421, kSpindleSwitch, 2),
    Clear(422, kSpindleSwitch, 0),  InputSignal{0, 0, -1, true},    InputSignal{0, 0, -1, true},
};

BYTE ReadInput(const BYTE* block, std::size_t offset) {
  if (!block) return 0;
  // The const is cast away only because atomic_ref is made here over a plain BYTE; the byte is
  // loaded and not written.
  return std::atomic_ref<BYTE>(const_cast<BYTE&>(block[offset])).load(std::memory_order_acquire);
}

}  // namespace

const InputSignal& InputScreen::Signal(bool edition3, int view, int row) {
  // View 2, row 5 gives 1 * 8 + 2 = 10, which is text 311 or 411. Nothing checks the range, so
  // callers must keep to views 1 to 3 and rows 3 to 10.
  const int index = (view - 1) * kRowsPerView + (row - kFirstSignalRow);
  return (edition3 ? kEdition3Inputs : kOtherInputs)[index];
}

void InputScreen::Draw() {
  ScreenFrame& frame = GetScreenFrame();
  frame.SetSoftkeys({52, 53, kBlank, kBlank, kBlank, kBlank, kBlank, 11});
  // Two rows come before the signals, which is why the first signal stands in row 3.
  std::vector<int> rows = {300, kBlank};
  for (int row = kFirstSignalRow; row < kFirstSignalRow + kRowsPerView; ++row) {
    const int id = Signal(edition3, view, row).textId;
    rows.push_back(id == 0 ? kBlank : id);
  }
  rows.push_back(kBlank);
  frame.ShowList(kListRows, 30, rows, 320);
  frame.ShowFrame();
}

int InputScreen::OnKey(int key) {
  if (FaultShown()) return 0;
  if (key == kKeyF8 || LeavesForStart(key)) {
    LeaveForStart();
  } else if (key == kKeyF1 || key == kKeyF2) {
    // F1 goes 1, 2, 3, 1 and F2 the other way. Adding kViews - 2 keeps the left side of the
    // remainder from going negative: view 1 gives (1 + 3 - 2) % 3 + 1 = 3.
    view = key == kKeyF1 ? view % kViews + 1 : (view + kViews - 2) % kViews + 1;
    Draw();
    Refresh(true);
  }
  return 0;
}

ListStates InputScreen::ResetStates() const {
  ListStates states{};
  // A row without text gets 0, as it has no box; the others start dark at -1.
  for (int row = kFirstSignalRow; row < kFirstSignalRow + kRowsPerView; ++row)
    states[row - 1] = Signal(edition3, view, row).textId == 0 ? 0 : -1;
  return states;
}

void InputScreen::ReadStates(ListStates& states) {
  // The inputs are read as they stand, without the board lock.
  const BYTE* block = GetIsaServo().GetBlock();
  // Copied once, so that the eight rows come from one view even if the view changes during the
  // loop.
  const int shownView = view;
  for (int row = kFirstSignalRow; row < kFirstSignalRow + kRowsPerView; ++row) {
    const InputSignal& signal = Signal(edition3, shownView, row);
    if (signal.textId == 0) {
      states[row - 1] = 0;
      continue;
    }
    bool lit = false;
    if (signal.bit >= 0) {
      const bool set = (ReadInput(block, signal.byte) >> signal.bit) & 1;
      // For a Clear entry such as 314, a 0 bit equals litWhenSet false and lights the lamp, while
      // a 1 bit leaves it dark.
      lit = set == signal.litWhenSet;
    }
    states[row - 1] = lit ? 1 : -1;
  }
}
