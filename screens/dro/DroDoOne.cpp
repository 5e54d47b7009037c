// The single operations: one event programmed into a throw-away program and run at once.

#include "board/Slave.h"
#include "board/SysStat.h"
#include "events/ProgramDoc.h"
#include "framework/KeyCodes.h"
#include "framework/ScreenDirectory.h"
#include "framework/TMessagePump.h"
#include "platform/Message.h"
#include "screens/dro/DroCommon.h"
#include "screens/dro/DroScreens.h"
#include "screens/editor/EventSheets.h"
#include "screens/editor/ProgEditor.h"
#include "settings/CConfig.h"
#include "widgets/MainWindow.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// Numbers of the two programs used here: the main one lends its header settings, the other is
// reset for each visit to the menu.
constexpr int kMainProgram = 0, kSingleOperationProgram = 2;
constexpr int kProgramName = 1264;
constexpr int kDoOneHelp = 954, kDoOneHelpTwoAxis = 964;
constexpr int kBlank = 61, kExit = 11, kBack = 1288;
constexpr int kStepOverPrompt = 1003, kStepOverHelp = 1004;
constexpr int kMaximumStepOver = 70;
constexpr int kMoreHelp = 192;
constexpr int kHeaderBits = CProgramDoc::eOfferDwell | CProgramDoc::eOfferAux | CProgramDoc::eOfferScale |
                            CProgramDoc::eOfferToolpath | CProgramDoc::eOfferSpindleOff;

// The header items offered on this machine, the fixture bit left as it is.
void SetHeaderMask(CProgramDoc& doc) {
  // A lathe is offered aux and spindle off; a mill is offered dwell, aux, scale and toolpath.
  const int shown = SysStat::IsLathe() ? CProgramDoc::eOfferAux | CProgramDoc::eOfferSpindleOff
                                       : CProgramDoc::eOfferDwell | CProgramDoc::eOfferAux |
                                             CProgramDoc::eOfferScale | CProgramDoc::eOfferToolpath;
  // The whole group is cleared before the new bits go in; a plain OR would leave items of an
  // earlier mask switched on.
  doc.headerOptions = (doc.headerOptions & ~kHeaderBits) | shown;
}

}  // namespace

Dro_DoOneScreen Dro_DoOne;
Dro_DoOne_PocketScreen Dro_DoOne_Pocket;
Dro_DoOne_ProfileScreen Dro_DoOne_Profile;
Dro_DoOne_MoreScreen Dro_DoOne_More;
Dro_DoOneLatheScreen Dro_DoOneLathe;
DroInertScreen Dro_DoOne_Posn, Dro_DoOne_Drill, Dro_DoOne_BoltHole, Dro_DoOne_Mill, Dro_DoOne_Arc, Dro_DoOne_Helix,
    Dro_DoOne_ThreadMill, Dro_DoOne_Tap, Dro_DoOne_PocketCircle, Dro_DoOne_PocketRect, Dro_DoOne_Event_DataFwd,
    Dro_DoOne_Event_DataBack;

// Static objects in one source file are constructed in the order of their definition, so this
// table stays below the screens it registers.
static const ScreenNameRegistration DoOneRegistrations[] = {
    {"Dro_DoOne", &Dro_DoOne},
    {"Dro_DoOne_Pocket", &Dro_DoOne_Pocket},
    {"Dro_DoOne_Profile", &Dro_DoOne_Profile},
    {"Dro_DoOne_More", &Dro_DoOne_More},
    {"Dro_DoOneLathe", &Dro_DoOneLathe},
    {"Dro_DoOne_Posn", &Dro_DoOne_Posn},
    {"Dro_DoOne_Drill", &Dro_DoOne_Drill},
    {"Dro_DoOne_BoltHole", &Dro_DoOne_BoltHole},
    {"Dro_DoOne_Mill", &Dro_DoOne_Mill},
    {"Dro_DoOne_Arc", &Dro_DoOne_Arc},
    {"Dro_DoOne_Helix", &Dro_DoOne_Helix},
    {"Dro_DoOne_ThreadMill", &Dro_DoOne_ThreadMill},
    {"Dro_DoOne_Tap", &Dro_DoOne_Tap},
    {"Dro_DoOne_PocketCircle", &Dro_DoOne_PocketCircle},
    {"Dro_DoOne_PocketRect", &Dro_DoOne_PocketRect},
    {"Dro_DoOne_Event_DataFwd", &Dro_DoOne_Event_DataFwd},
    {"Dro_DoOne_Event_DataBack", &Dro_DoOne_Event_DataBack},
};

// Resets the single-operation program, lends it the main program's header settings and only then
// selects it, so that the operation runs with the same scale, dwell, aux, toolpath and spindle-off
// choices as the main program.
void Dro_DoOneScreen::InitProc() {
  CProgramDoc& single = GetProgramDoc(kSingleOperationProgram);
  single.Reset("0");
  ProgEditor.chainClosed = 1;
  // This comes before SelectProgram and so acts on the program that is current on entry. If that
  // is the main program, the copy of the header bits below picks up the fresh mask.
  SetHeaderMask(CurrentProgramDoc());
  single.name = GetLanguageText(kProgramName);
  single.named = 1;
  const CProgramDoc& main = GetProgramDoc(kMainProgram);
  // Only the bits in kHeaderBits are taken from the main program; the other header options keep
  // what Reset gave them.
  single.headerOptions = (single.headerOptions & ~kHeaderBits) | (main.headerOptions & kHeaderBits);
  single.SCALE = main.SCALE;
  single.USE_DWELL = main.USE_DWELL;
  single.USE_AUX = main.USE_AUX;
  single.SetToolpathMode(main.IS_TOOLPATH != 0);
  single.IS_SPINDLEOFF = main.IS_SPINDLEOFF;
  single.currentEventNumber = 1;
  GetSysStat().SelectProgram(kSingleOperationProgram);
  CMainWindow& window = GetMainWindow();
  window.LayoutDroDoOne();
  window.ShowMessageById(SysStat::IsTwoAxisMill() ? kDoOneHelpTwoAxis : kDoOneHelp, 1, 0);
  ShowProgramEditLayout();
}

// Clears the display only. The single-operation program stays selected, as nothing here switches
// back to the main one.
void Dro_DoOneScreen::Leave() {
  CMainWindow& main = GetMainWindow();
  main.Sheet1.HideWidget();
  main.Sheet2.HideWidget();
  main.HideMessage();
}

void Dro_DoOne_PocketScreen::InitProc() {
  CMainWindow& main = GetMainWindow();
  main.Softkeys.SetLabels({463, 464, kBlank, kBlank, kBlank, kBlank, kBlank, kExit});
  main.HideMessage();
  main.InputLine.HidePrompt(2);
}

void Dro_DoOne_PocketScreen::Leave() { GetMainWindow().InputLine.HidePrompt(0); }

int Dro_DoOne_PocketScreen::OnTrigger(int key) {
  if (key == KEY_HELP) StepOverEntry();
  return ScreenResult::Handled;
}

// Runs a key loop of its own inside OnTrigger, so the outer key loop gets no key until the entry
// ends. It ends with a finished value, with back or F8, with a mode, exit or escape key, or with a
// quit.
void Dro_DoOne_PocketScreen::StepOverEntry() {
  CMainWindow& main = GetMainWindow();
  CConfig& config = GetConfig();
  // Shown as a whole number because the entry accepts digits only.
  dro::ShowEntry(kStepOverPrompt, std::to_string(static_cast<int>(config.StepOverPercent)));
  main.InfoWindow.ShowWidget();
  main.Sheet1.HideWidget();
  main.Sheet2.HideWidget();
  main.ShowMessageById(kStepOverHelp, 1, 0);
  main.Softkeys.SetLabels({kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kExit});
  // Keys pressed before the prompt came up must not be taken as part of the value.
  MessagePump.DrainMessages();
  for (;;) {
    const int key = MessagePump.ReadKey();
    if (key == 0) return;  // the quit stays queued for the key loop
    GetSysStat().NoteKey(key);
    // True means that the entry is finished; until then the keys tested below can still break it
    // off.
    if (main.InputLine.EditValueDefault(key, "0123456789", 2)) break;
    if (key == KEY_MODE || key == KEY_EXIT || key == KEY_ESC) {
      // The key is put back in this thread's queue, so the outer key loop reads it after the
      // return and acts on it as usual. The setting stays unchanged.
      PostThreadMessage(GetCurrentThreadId(), WM_KEYDOWN, static_cast<WPARAM>(key), 0);
      return;
    }
    // Gives up the entry and puts the pocket menu back without touching the setting.
    if (key == KEY_BACK || key == dro::kF8) {
      InitProc();
      return;
    }
  }
  // Holds the value within 1 to 70: an entry of 85 becomes 70, while 0 or an empty line, which
  // atoi reads as 0, becomes 1.
  const int percent = std::clamp(std::atoi(dro::EntryText().c_str()), 1, kMaximumStepOver);
  config.StepOverPercent = percent;
  config.WriteConfig("QENConfig.ini");
  // Brings back the pocket softkeys and removes the help text and the prompt.
  InitProc();
}

void Dro_DoOne_ProfileScreen::InitProc() {
  GetMainWindow().Softkeys.SetLabels({470, 471, kBlank, kBlank, kBlank, kBlank, kBlank, kExit});
}

void Dro_DoOne_MoreScreen::InitProc() {
  // A two-axis mill gets no menu here, and OnTrigger refuses its keys by the same test; the two
  // must stay in step.
  if (SysStat::IsTwoAxisMill()) return;
  CMainWindow& main = GetMainWindow();
  // F8 leads back to the single-operation menu, so it reads BACK as the event menus' back key does.
  main.Softkeys.SetLabels({188, 190, 191, kBlank, kBlank, kBlank, kBlank, kBack});
  main.ShowMessageById(kMoreHelp, 1, 0);
  ShowProgramEditLayout();
}

int Dro_DoOne_MoreScreen::OnTrigger(int) {
  return SysStat::IsTwoAxisMill() ? ScreenResult::Refused : ScreenResult::Handled;
}

void Dro_DoOneLatheScreen::InitProc() {
  // The texts come from the screen's own labels array, unlike the fixed numbers of the mill menus.
  GetMainWindow().Softkeys.SetLabels(
      {labels[0], labels[1], labels[2], labels[3], labels[4], labels[5], labels[6], labels[7]});
  ShowReadout();
  GetSlave().HandwheelsOn();
}

void Dro_DoOneLatheScreen::ShowReadout() {
  CMainWindow& main = GetMainWindow();
  main.InputLine.HidePrompt(0);
  main.BigDro.LayoutLarge(&main.InfoWindow);
  main.BigDro.ShowWidget();
}
