/*
 * Runs the board's test and calibration modes from the service screens. InitProc lays out the
 * panel and, where the screen has a mode to run, sends the board an S or Q command; Leave then
 * ends that mode with Q0 and puts the panel back. Gains typed by hand go another way: OnTrigger
 * alternates between axis and value, SetFeedForwardGain writes the shared block, and
 * FeedForwardGainList reads the same words back for display. GainsOf maps axis letters to board
 * words for both, so writing and listing agree.
 */
#include "service/codes/BoardTestCodes.h"

#include "board/Slave.h"
#include "board/SysStat.h"
#include "framework/KeyCodes.h"
#include "service/codes/ServiceKeys.h"
#include "service/codes/ServiceMachine.h"
#include "service/codes/ServiceTexts.h"
#include "settings/CConfig.h"
#include "service/codes/ServiceCodePanel.h"
#include "service/codes/ServiceValueEntry.h"
#include "widgets/ErrorMessage.h"
#include "widgets/MainWindow.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

constexpr int kAbsSet = 321, kSignKey = 445, kMinusKey = 189, kPlusKey = 187;
constexpr int kFeedForwardTitle = 1209;
constexpr int kLargestGain = 10;
constexpr BYTE kTakeImage = 255;

CSlave& Board() { return GetSlave(); }
// A missing text becomes an empty string, because building a std::string from a null pointer is
// undefined.
std::string Text(int id) {
  const char* text = GetLanguageText(id);
  return text ? text : "";
}

// The words of the gains of one axis, positive then negative direction.
struct GainPair {
  BoardField<WORD>* positive;
  BoardField<WORD>* negative;
};
// 'X', 'Y' or 'Z' as the board keeps them; a lathe's second axis, Z, uses the Y pair.
GainPair GainsOf(char axis) {
  // The pair points into the shared block itself, so writing through it changes the board's image
  // directly. An unknown letter, or Y on a lathe, gives two null pointers that the caller has to
  // check for.
  SlaveSharedBlock& block = Block();
  if (axis == 'X') return {&block.XFFDPE, &block.XFFDNE};
  if (axis == 'Y' && !Lathe()) return {&block.YFFDPE, &block.YFFDNE};
  if (axis == 'Z') return Lathe() ? GainPair{&block.YFFDPE, &block.YFFDNE} : GainPair{&block.ZFFDPE, &block.ZFFDNE};
  return {nullptr, nullptr};
}

// The board keeps gains as 16-bit words; the cast brings the sign back, so 0xFFFB reads as -5 and
// not 65531.
int Signed(WORD word) { return static_cast<SHORT>(word); }

// The board test modes end with Q0.
void EndBoardTest() { Board().SetCommand('Q', 0); }

// Leaving a board test that showed the raw positions in the big read-out.
void EndBoardTestWithDro() {
  // Q0 goes out before the offsets are enabled again, so the test mode is told to end before the
  // read-out leaves raw positions.
  CMainWindow& main = GetMainWindow();
  main.HideMessage();
  EndBoardTest();
  main.BigDro.EnableOffsets();
  main.HideDroPanel();
}

}  // namespace

void SetFeedForwardGain(char axis, int value) {
  const GainPair gains = GainsOf(axis);
  if (gains.positive == nullptr) return;
  // The value is limited before the word is chosen: 25 is held to 10 and goes to the positive
  // word, -25 is held to -10 and goes to the negative word. The other word of the pair keeps its
  // content.
  const int held = std::clamp(value, -kLargestGain, kLargestGain);
  BoardField<WORD>* word = held >= 0 ? gains.positive : gains.negative;
  *word = static_cast<WORD>(static_cast<SHORT>(held));
  // The request comes after the gain is written; set earlier, the board could take over the image
  // with the old gain. The pause then holds the caller for 100 ms.
  Block().REEEP = kTakeImage;
  Board().GetClock().Sleep(100);
}

std::string FeedForwardGainList() {
  std::string list;
  // These letters must stay within those GainsOf knows for the machine, since the pointers are
  // used below without a null check.
  for (char axis : std::string(Lathe() ? "XZ" : "XYZ")) {
    const GainPair gains = GainsOf(axis);
    char positive[32];
    char negative[32];
    // The width of six includes the sign: 10 is shown as 000010 and -5 as -00005.
    std::snprintf(positive, sizeof positive, " %06d      ", Signed(*gains.positive));
    std::snprintf(negative, sizeof negative, " %06d", Signed(*gains.negative));
    list += std::string(1, axis) + " " + Text(1243) + positive + Text(1244) + negative + "\n";
  }
  return list;
}

// Code 12, the feed-forward menu.

void CFeedForwardMenuScreen::InitProc() {
  CMainWindow& main = GetMainWindow();
  main.Sheet1.HideWidget();
  GetSysStat().SetMetric();
  ServiceCodePanel.ShowFrame(kFeedForwardTitle, {806, 807, 808, kBlank, kBlank, kBlank, kBlank, kExit});
  ServiceCodePanel.PrepareTextWindow();
  Message(1219);
  ServiceCodePanel.ShowText(TString((Text(1240) + Text(Lathe() ? 1242 : 1241)).c_str()));
}

void CFeedForwardMenuScreen::Leave() {
  if (Lathe()) {
    // The calibration moved the axes on raw positions: the read-out takes its offsets back as the
    // board's position, and shows 0 there.
    CBigDroWindow& dro = GetMainWindow().BigDro;
    // Both offsets are read before either axis is set to 0, so the board is preset with the values
    // held on leaving. The lathe's Z is axis 1 on the board, and the third offset is not used.
    double x = 0, z = 0, unused = 0;
    dro.GetOffsets(x, z, unused);
    dro.SetAxisValue('X', 0, 0);
    Board().PresetAxis(0, x);
    dro.SetAxisValue('Z', 0, 0);
    Board().PresetAxis(1, z);
  }
  GetMainWindow().HideMessage();
  ServiceCodePanel.HideText();
}

// Code 12, the automatic run.

void CFeedForwardAutoScreen::InitProc() {
  CMainWindow& main = GetMainWindow();
  main.BigDro.DisableOffsets();
  main.BigDro.SetAllAbsolute();
  main.Softkeys.SetLabels(ServiceCodePanel.defaultLabels);
  main.Frame.Show();
  ServiceCodePanel.ShowDro();
  Message(1220);
  CSlave& board = Board();
  board.SetCommand('S', 7);
  bool done = false;
  // InitProc polls here and returns only when the board reports the end or the polls run out. With
  // 31 polls and a one-second sleep after each unfinished one, message 1221 comes after about 31
  // seconds; a run seen as done on the fourth poll shows a count of 3 and ends with 1222.
  for (int second = 0; second < kMaximumPolls && !done; ++second) {
    Message(Text(1220) + Text(1237) + std::to_string(second));
    done = Block().Code12Done != 0;
    if (!done) board.GetClock().Sleep(1000);
  }
  Message(done ? 1222 : 1221);
}

// The leave key passes on at once. Of the others, only the two set keys count: they pass on when
// the board has no abort text, and otherwise send Q0 and keep the operator on this screen.
int CFeedForwardAutoScreen::OnTrigger(int key) {
  if (key == kLeaveKey) return ScreenResult::PassOn;
  if (key != kAbsSet && key != kIncSet) return ScreenResult::Handled;
  if (Board().GetAbortTextId() == 0) return ScreenResult::PassOn;
  // The board stopped the run: the screen stays and the test ends.
  EndBoardTest();
  return ScreenResult::Handled;
}

void CFeedForwardAutoScreen::Leave() { EndBoardTestWithDro(); }

// Code 12, the gains by hand.

void CFeedForwardManualScreen::InitProc() {
  CMainWindow& main = GetMainWindow();
  main.Softkeys.SetLabels(ServiceCodePanel.defaultLabels);
  main.InputLine.ShowPrompt(0);
  main.InfoWindow.ShowWidget();
  main.Frame.Show();
  main.InfoWindow.SetTextA(FeedForwardGainList().c_str(), TRANSPARENT);
  // Each entry starts again at the axis choice with the sign key at its first position; the screen
  // object is kept between visits, so the old values would otherwise remain.
  step = 1;
  minusNext = 0;
}

void CFeedForwardManualScreen::PrepareAxisChoice() {
  allowed = Lathe() ? "XZ" : "XYZ";
  Message(1223);
  CInputLine& line = GetMainWindow().InputLine;
  line.SetPromptById(97);
  line.SetValueText("X");
}

void CFeedForwardManualScreen::PrepareGainEntry() {
  allowed = "+-.1234567890";
  Message(1224);
  CInputLine& line = GetMainWindow().InputLine;
  line.SetPromptById(1204);
  line.SetValueText("");
}

// One axis letter is enough, with no confirming key: the result of the line editor is ignored and
// the letter itself decides. KEY_SCREEN_SWITCHED sets up the prompt first, then runs through the
// same checks.
int CFeedForwardManualScreen::ChooseAxis(int key) {
  if (key == KEY_SCREEN_SWITCHED) PrepareAxisChoice();
  // Only character codes are put in upper case, since toupper is not defined for larger key codes.
  const int upper = key < 256 ? std::toupper(key) : key;
  std::string typed;
  EditServiceValue(upper, allowed.c_str(), 3, typed);
  if (upper != 'X' && upper != 'Z' && (upper != 'Y' || Lathe())) return ScreenResult::Handled;
  axis = static_cast<char>(upper);
  return ScreenResult::PassOn;
}

int CFeedForwardManualScreen::EnterGain(int key) {
  if (key == KEY_SCREEN_SWITCHED) PrepareGainEntry();
  if (key == kSignKey) {
    // The first press after entering the screen sends the minus key, the second the plus key, and
    // so on.
    minusNext = minusNext ? 0 : 1;
    key = minusNext ? kMinusKey : kPlusKey;
  }
  std::string typed;
  // The editor returns false while typing goes on, so the gain is written once, when the entry is
  // complete. The list is then built again from the board's words and shows a limited value as it
  // was stored.
  if (!EditServiceValue(key, allowed.c_str(), 7, typed)) return ScreenResult::Handled;
  SetFeedForwardGain(axis, ServiceValueInteger(typed));
  GetMainWindow().InfoWindow.SetTextA(FeedForwardGainList().c_str(), TRANSPARENT);
  return ScreenResult::PassOn;
}

// Finishing one step calls the other step's method with KEY_SCREEN_SWITCHED, which puts up its
// prompt. The screen thus loops between axis and gain until the leave key.
int CFeedForwardManualScreen::OnTrigger(int key) {
  if (key == kLeaveKey) return ScreenResult::PassOn;
  if (step == 1) {
    if (ChooseAxis(key) == ScreenResult::PassOn) {
      step = 2;
      EnterGain(KEY_SCREEN_SWITCHED);
    }
  } else if (EnterGain(key) == ScreenResult::PassOn) {
    step = 1;
    ChooseAxis(KEY_SCREEN_SWITCHED);
  }
  return ScreenResult::Handled;
}

void CFeedForwardManualScreen::Leave() {
  EndBoardTestWithDro();
  GetMainWindow().InfoWindow.SetTextA("", TRANSPARENT);
}

// Code 12, back to the board's default gains.

void CFeedForwardResetScreen::InitProc() {
  CMainWindow& main = GetMainWindow();
  main.Softkeys.SetLabels(ServiceCodePanel.defaultLabels);
  main.Frame.Show();
  Message(1225);
  Board().SetCommand('S', 24);
  // Holds the screen for 1.5 seconds after the reset command, so Q0 from Leave cannot follow it
  // immediately.
  Board().GetClock().Sleep(1500);
}

void CFeedForwardResetScreen::Leave() {
  EndBoardTest();
  GetMainWindow().HideMessage();
}

// Codes 11 and 133.

void CDroBoardTestScreen::InitProc() {
  CMainWindow& main = GetMainWindow();
  // Test 13 is the variant that waits: it blanks the softkeys, skips the opening box and sleeps
  // five seconds after the command. Other numbers show the box and label the last softkey as the
  // exit.
  const bool waitsForBoard = testNumber == 13;
  if (waitsForBoard) {
    ServiceCodePanel.ShowFrame(kDiagnosticTitle, {kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank});
  }
  main.Sheet1.HideWidget();
  if (!waitsForBoard) {
    // The box lives until the closing brace, so it is gone before the read-out changes to raw
    // positions.
    CErrorMessage box(CErrorMessage::eAnyKeyError, 7000);
  }
  main.BigDro.DisableOffsets();
  main.LayoutServiceCodeValueEntry();
  ServiceCodePanel.ShowDro();
  // The other labels keep what the screen before showed.
  if (!waitsForBoard) main.Softkeys.SetLabelById(7, kExit);
  Board().SetCommand('Q', testNumber);
  Message(waitsForBoard ? 1234 : 1218);
  if (waitsForBoard) Board().GetClock().Sleep(5000);
}

void CDroBoardTestScreen::Leave() { EndBoardTestWithDro(); }

// Code 132.

void CHandwheelTestScreen::InitProc() {
  // InitProc, OnTrigger and Leave make the same test, so a machine without handwheels gets neither
  // Q12 nor the matching Q0, and its panel is left alone.
  if (!GetSysStat().HasHandwheels()) return;
  CMainWindow& main = GetMainWindow();
  ServiceCodePanel.ShowTitle(kDiagnosticTitle);
  main.Sheet1.HideWidget();
  { CErrorMessage box(CErrorMessage::eAnyKeyError, Lathe() ? 7040 : 7004); }
  Board().SetCommand('Q', 12);
  main.Softkeys.SetLabels(ServiceCodePanel.defaultLabels);
  main.BigDro.DisableOffsets();
  main.LayoutDroJog();
}

int CHandwheelTestScreen::OnTrigger(int key) {
  if (!GetSysStat().HasHandwheels()) return ScreenResult::PassOn;
  return CKeyedCodeScreen::OnTrigger(key);
}

void CHandwheelTestScreen::Leave() {
  if (!GetSysStat().HasHandwheels()) return;
  EndBoardTest();
  CMainWindow& main = GetMainWindow();
  main.HideDroAndOverrides();
  main.BigDro.EnableOffsets();
}
