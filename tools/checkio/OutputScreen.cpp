/*
 * Shows the control's outputs as a list with lamps and lets the softkeys switch them or open the
 * tap reverse and frequency views. OnKey hands keys to the view in use, and ShowView makes the
 * change from one view to another. The two signal tables drive the list, the keys and the lamps
 * alike, so the position of an entry fixes its softkey and its row. A key writes the output byte;
 * the lamps follow when the inherited poll reads that byte back through ReadStates.
 */
#include "tools/checkio/OutputScreen.h"

#include "framework/TString.h"
#include "platform/Time.h"
#include "tools/checkio/CheckIOProgram.h"
#include "tools/checkio/CheckKeys.h"
#include "tools/checkio/IsaServo.h"
#include "tools/checkio/MachineModels.h"
#include "tools/checkio/ProgramTexts.h"

#include <cstdio>
#include <cstdlib>

namespace {

using namespace CheckIOBlock;

constexpr int kTapReverseMask = 0x10;
constexpr int kFrequencyDigits = 10;
constexpr int kRangeModels[] = {1, 3, 11, 13, 21, 31, 41};

// Entry n belongs to softkey Fn: here F6 and F8 open views, in the other table F5 and F6.
// OutputCount must match the table lengths, as Output does not check its number.
constexpr OutputSignal kEdition3Outputs[] = {
    {501, 0x04, 0}, {502, 0x01, 0}, {503, 0x08, 0}, {504, 0x40, 0},
    {505, 0x20, 0}, {506, 0, 2},    {507, 0x02, 0}, {508, 0, 3},
};
constexpr OutputSignal kOtherOutputs[] = {
    {601, 0x04, 0}, {602, 0x01, 0}, {603, 0x08, 0}, {604, 0x20, 0}, {605, 0, 2}, {606, 0, 3},
};

// The copy is needed because the next GetProgramText call on this thread overwrites the buffer.
std::string Line(int textId) { return std::string(GetProgramText(textId)) + "\n"; }

}  // namespace

int OutputScreen::OutputCount(bool edition3) { return edition3 ? 8 : 6; }

const OutputSignal& OutputScreen::Output(bool edition3, int number) {
  return edition3 ? kEdition3Outputs[number - 1] : kOtherOutputs[number - 1];
}

std::string OutputScreen::FrequencyRangeLines() {
  std::string lines;
  for (const int id : kRangeModels) {
    const MachineModel& model = MachineModelTable()[id];
    char line[128];
    // Text 224 serves as the format, so its conversions must fit a string and two ints in this
    // order.
    std::snprintf(line, sizeof line, GetProgramText(224), model.Name, model.MinFrequency, model.MaxFrequency);
    lines += std::string(line) + "\n";
  }
  return lines;
}

void OutputScreen::Draw() {
  switch (view) {
    case kTapReverseView:
      DrawTapReverse();
      break;
    case kFrequencyView:
      DrawFrequency();
      break;
    default:
      DrawOutputs();
      break;
  }
}

void OutputScreen::DrawOutputs() {
  ScreenFrame& frame = GetScreenFrame();
  if (edition3) {
    frame.SetSoftkeys({100, 101, 102, 103, 104, 105, 106, 109});
  } else {
    frame.SetSoftkeys({100, 101, 102, 103, 104, 105, kBlank, kBlank});
  }
  // The heading takes row 1, so output n stands in row n + 1, which is index n of the states.
  std::vector<int> rows = {500};
  for (int number = 1; number <= OutputCount(edition3); ++number) rows.push_back(Output(edition3, number).textId);
  while (static_cast<int>(rows.size()) < kListRows) rows.push_back(kBlank);
  frame.ShowList(kListRows, 30, rows, 320);
  frame.ShowMessageById(204);
  frame.ShowFrame();
}

void OutputScreen::DrawTapReverse() {
  ScreenFrame& frame = GetScreenFrame();
  std::string text = "\n" + Line(210) + "\n" + Line(211) + "\n" + Line(212) + Line(213);
  CISA_Servo& servo = GetIsaServo();
  if (servo.GetBlock()) {
    const BYTE reversed = servo.ReadByte(offsetof(SlaveSharedBlock, SpindleReversed));
    text += "\n" + Line(reversed != 0 ? 214 : 215);
  }
  frame.SetSoftkeys({205, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, 11});
  frame.ShowTextView(text.c_str());
}

void OutputScreen::DrawFrequency() {
  ScreenFrame& frame = GetScreenFrame();
  frame.ShowMessageById(220);
  char value[32];
  std::snprintf(value, sizeof value, "%0.1f", GetModelSelector().ReferenceToHz(GetIsaServo().GetFrequency()));
  frame.ShowEntry(GetProgramText(221), value);
  const std::string text = "\n" + Line(222) + "\n" + Line(223) + "\n" + FrequencyRangeLines();
  frame.ShowTextView(text.c_str());
  frame.SetSoftkeys({kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, 11});
}

void OutputScreen::ShowView(int newView) {
  // Hiding the message also clears the input line, so it must come before Draw, which may put the
  // frequency there.
  GetScreenFrame().HideMessage();
  view = newView;
  Draw();
  Refresh(true);
}

void OutputScreen::Leave() {
  PolledScreen::Leave();
  GetScreenFrame().HideMessage();
}

int OutputScreen::OnKey(int key) {
  if (FaultShown()) return 0;
  if (LeavesForStart(key)) {
    LeaveForStart();
    return 0;
  }
  switch (view) {
    case kTapReverseView:
      if (key == kKeyF1) {
        CISA_Servo& servo = GetIsaServo();
        servo.SetOutputs(static_cast<BYTE>(servo.GetOutputs() ^ kTapReverseMask));
        // The redraw reads SpindleReversed, not the bit just toggled; the pause gives it time to
        // follow.
        Sleep(500);
        Draw();
      } else if (key == kKeyF8) {
        ShowView(kOutputsView);
      }
      break;
    case kFrequencyView:
      OnFrequencyKey(key);
      break;
    default:
      OnOutputKey(key);
      break;
  }
  return 0;
}

void OutputScreen::OnOutputKey(int key) {
  const int number = key - kKeyF1 + 1;
  if (number < 1 || number > OutputCount(edition3)) return;
  const OutputSignal& output = Output(edition3, number);
  if (output.view != 0) {
    ShowView(output.view);
    return;
  }
  // The board's byte is switched as the operator sees the lamp: off when lit, on when dark.
  CISA_Servo& servo = GetIsaServo();
  const BYTE outputs = servo.GetOutputs();
  const bool lit = ShownState(number + 1) == 1;
  // With outputs 0x05 and mask 0x04, a lit lamp gives 0x01; a dark one with outputs 0x01 gives
  // 0x05. The other bits stay as read.
  servo.SetOutputs(static_cast<BYTE>(lit ? outputs & ~output.mask : outputs | output.mask));
}

void OutputScreen::OnFrequencyKey(int key) {
  if (key == kKeyF8) {
    ShowView(kOutputsView);
    return;
  }
  CInputLine& input = GetScreenFrame().GetInputLine();
  if (!input.EditValueDefault(key, "1234567890.", kFrequencyDigits)) return;
  TString value;
  input.GetValue(value);
  // strtol stops at the decimal point and gives 0 for an empty entry; 120 Hz with a maximum of 200
  // becomes reference 2457.
  const long hz = std::strtol(value.GetText() ? value.GetText() : "", nullptr, 10) & 0xFFFF;
  GetIsaServo().SetFrequency(static_cast<int>(GetModelSelector().HzToReference(static_cast<double>(hz))));
  GetScreenFrame().ResetInputLine();
  ShowView(kOutputsView);
}

ListStates OutputScreen::ResetStates() const {
  ListStates states{};
  for (int number = 1; number <= OutputCount(edition3); ++number)
    states[number] = Output(edition3, number).mask != 0 ? -1 : 0;
  return states;
}

void OutputScreen::ReadStates(ListStates& states) {
  // Leaving the states alone in the other views makes the poll see no change. Refresh calls this
  // with its lock held, so ShownState, which takes the same lock, must not be called here.
  if (view != kOutputsView) return;
  const BYTE outputs = GetIsaServo().GetOutputs();
  for (int number = 1; number <= OutputCount(edition3); ++number) {
    const OutputSignal& output = Output(edition3, number);
    if (output.mask != 0) states[number] = (outputs & output.mask) ? 1 : -1;
  }
}
