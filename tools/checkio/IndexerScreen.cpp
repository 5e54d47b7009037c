/*
 * Reads one board status byte and shows it as lamps and as a tool position: bits 4 to 6 each light
 * a lamp, and the low four bits are the position, printed as a number and bit by bit. Draw fills
 * the two position rows at once, while an unforced Refresh has them rewritten on the GUI side only
 * when the position changed. Both ways share shownPosition, and the lamps are left to
 * PolledScreen, which gets them through ReadStates.
 */
#include "tools/checkio/IndexerScreen.h"

#include "tools/checkio/CheckIOProgram.h"
#include "tools/checkio/CheckKeys.h"
#include "tools/checkio/IsaServo.h"
#include "tools/checkio/ProgramTexts.h"

#include <cstdio>

namespace {

constexpr int kPositionRow = 8;
constexpr int kPatternRow = 9;
constexpr int kPositionBits = 0x0F;

struct IndexerLamp {
  int row;
  int bit;  // -1: always dark
};
constexpr IndexerLamp kLamps[] = {{3, 5}, {4, 4}, {5, 6}, {6, -1}};

BYTE ReadStatus() { return GetIsaServo().ReadByte(CheckIOBlock::kIndexerStatus); }

}  // namespace

void IndexerScreen::Draw() {
  ScreenFrame& frame = GetScreenFrame();
  frame.ShowList(kListRows, 29, {700, kBlank, 701, 702, 703, 704, kBlank, kBlank, kBlank, kBlank, kBlank}, 520);
  frame.SetSoftkeys({kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, 11});
  ShowToolPosition(ReadStatus());
  frame.ShowFrame();
}

void IndexerScreen::ShowToolPosition(BYTE status) {
  const int position = status & kPositionBits;
  shownPosition = position;
  char line[128];
  ScreenFrame& frame = GetScreenFrame();
  std::snprintf(line, sizeof line, GetProgramText(705), position);
  frame.SetListText(kPositionRow, line);
  std::snprintf(line, sizeof line, GetProgramText(706), (position >> 3) & 1, (position >> 2) & 1, (position >> 1) & 1,
                position & 1);
  frame.SetListText(kPatternRow, line);
}

void IndexerScreen::Refresh(bool force) {
  if (force) {
    ShowToolPosition(ReadStatus());
  } else {
    const BYTE status = ReadStatus();
    if ((status & kPositionBits) != shownPosition) {
      // Noted before the repaint is posted, so that the next look does not queue the same repaint
      // again.
      shownPosition = status & kPositionBits;
      GetScreenFrame().PostToGui([this, status] { ShowToolPosition(status); });
    }
  }
  PolledScreen::Refresh(force);
}

void IndexerScreen::Leave() {
  PolledScreen::Leave();
  GetScreenFrame().HideMessage();
}

int IndexerScreen::OnKey(int key) {
  if (FaultShown()) return 0;
  if (key == kKeyF8 || LeavesForStart(key)) LeaveForStart();
  return 0;
}

ListStates IndexerScreen::ResetStates() const {
  ListStates states{};
  for (const IndexerLamp& lamp : kLamps) states[lamp.row - 1] = -1;
  return states;
}

void IndexerScreen::ReadStates(ListStates& states) {
  const BYTE status = ReadStatus();
  // Rows count from 1 and states from 0. A status of 0x25 lights row 3 (bit 5), leaves rows 4 to 6
  // dark and gives position 5, pattern 0 1 0 1.
  for (const IndexerLamp& lamp : kLamps) states[lamp.row - 1] = lamp.bit >= 0 && ((status >> lamp.bit) & 1) ? 1 : -1;
}
