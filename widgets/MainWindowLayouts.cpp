/*
 * Arranges the main window for the screens, one layout method per screen or step. A typical layout
 * sets the top strip, the eight softkey labels and the prompt, shows or hides panels, and shows
 * the frame last. A layout touches just the parts it names, so anything else stays as the previous
 * screen left it, and several short ones depend on that. The helpers at the top hold the sequences
 * shared by the sheet screens and the file browser screens. Labels are text ids by key position,
 * adjusted for machine type and options before they reach the softkeys.
 */
#include "board/Slave.h"
#include "board/SysStat.h"
#include "events/ProgramDoc.h"
#include "framework/ResourceText.h"
#include "settings/CConfig.h"
#include "widgets/FlashingMessages.h"
#include "widgets/MainWindow.h"
#include "widgets/PanelLook.h"

#include <algorithm>
#include <initializer_list>
#include <string>

namespace {

using Labels = int[CSoftkeyBar::kKeyCount];
constexpr int kPopupCentred = 1;

void Title(CMainWindow& w, int textId) {
  w.TopStrip.GetField(CTopStatusStrip::eModeTitle).SetTextFromRes(textId, TRANSPARENT);
}

void ShowAll(std::initializer_list<CWidget*> panels) {
  for (CWidget* panel : panels) panel->ShowWidget();
}

void HideAll(std::initializer_list<CWidget*> panels) {
  for (CWidget* panel : panels) panel->HideWidget();
}

void ShowPopupText(CMainWindow& w, int textId) { w.Popup.ShowTextById(textId, kPopupCentred, 0); }

// The size is set before the panel is shown, so the read-out does not appear first in the layout
// of an earlier run screen.
void LargeDro(CMainWindow& w) {
  w.BigDro.LayoutLarge(&w.InfoWindow);
  w.BigDro.ShowWidget();
}

void PromptEntry(CMainWindow& w, int promptId) {
  w.InputLine.SetPromptById(promptId);
  w.InputLine.SetValueTextById(0);
  w.InputLine.ShowPrompt(0);
}

// The continuous run shows its notice in the prompt label.
void ContinuousRunPrompt(CMainWindow& w) {
  // Hidden first in both cases, so a notice from an earlier run goes away when the run is not
  // continuous.
  w.InputLine.HidePrompt(0);
  if (GetSysStat().continuousRun) {
    w.InputLine.SetPromptText(GetLanguageText(901));
    w.InputLine.ShowPromptLabel();
  }
}

bool IsLathe() { return SysStat::IsLathe(); }
bool HasSpindle() { return GetSysStat().HasSpindleOutput(); }

// A zero result is taken to mean that a position is set; the coordinates themselves are not used.
bool ReferencePositionSet() {
  double x = 0, y = 0, z = 0;
  return GetSysStat().GetRefPosition(&x, &y, &z) == 0;
}

CProgramDoc& CurrentDoc() { return CurrentProgramDoc(); }

// The plain screens: a standard strip, labels, the prompt hidden, the information window and two
// sheets, and the pop-up text.
void SheetScreen(CMainWindow& w, const Labels& labels, int popup) {
  w.TopStrip.ShowStandard();
  w.Softkeys.SetLabels(labels);
  w.InputLine.HidePrompt(0);
  ShowAll({&w.InfoWindow, &w.Sheet1, &w.Sheet2});
  // Zero leaves the pop-up as it stands, which is what LayoutProgSubCopy asks for.
  if (popup) ShowPopupText(w, popup);
  w.Frame.Show();
}

// The program I/O screens with the file browser.
void FileScreen(CMainWindow& w, const Labels& labels, int iconType, int blankMask = 0) {
  w.TopStrip.ShowStandard();
  w.Softkeys.SetLabels(labels);
  // The mask uses one bit per key. The default of zero disables nothing; the backup screen passes
  // 0x10 for its fifth key.
  w.DisableSoftkeys(blankMask);
  if (iconType)
    w.InputLine.ShowPrompt(iconType);
  else
    w.InputLine.HidePrompt(0);
  ShowAll({&w.InfoWindow, &w.FileDialogWindow});
  w.Frame.Show();
}

}  // namespace

void CMainWindow::ShowLargeDro() { LargeDro(*this); }

void CMainWindow::SetArrowKeys() { Softkeys.SetArrowLabels(); }

void CMainWindow::LayoutInitScreen() {
  TopStrip.HideAll();
  // On a lathe this field carries the tool group type, so it is blanked here until a run layout
  // fills it again.
  if (IsLathe()) TopStrip.GetField(CTopStatusStrip::eAxisMode).SetTextFromRes(kBlank, TRANSPARENT);
  Labels labels = {769, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank};
  const CConfig& config = GetConfig();
  // The seventh key gets a label only when the slave is absent, 927 for editions 2 and 4 and 926
  // otherwise. The eighth gets one only when the station mode is not 1.
  if (!GetSlave().IsPresent()) labels[6] = config.IsEdition2() || config.IsEdition4() ? 927 : 926;
  if (GetSysStat().StationMode != 1) labels[7] = IsLathe() ? 320 : 322;
  Softkeys.SetLabels(labels);
  InputLine.HidePrompt(0);
  ShowAll({&InfoWindow});
  HideAll({&BigDro, &Popup, &Sheet1, &Sheet2, &Sheet3, &FeedStrip, &SpindleStrip, &RunStrip, &FileDialogWindow});
  Frame.Show();
}

void CMainWindow::LayoutSelectMode() {
  TopStrip.HideAll();
  Softkeys.SetLabels({59, 141, 142, 143, 140, 21, kBlank, kBlank});
  // Key 4 carries label 140, the title of the run screen. Without a reference position it is
  // greyed, except on a two-axis mill, where it stays enabled.
  if (!ReferencePositionSet()) {
    if (SysStat::IsTwoAxisMill())
      Softkeys.EnableKey(4);
    else
      Softkeys.GreyKey(4);
  }
  CProgramDoc& doc = CurrentDoc();
  // Key 2 carries label 142, the title of the edit screen. It is greyed when the current program
  // has neither events nor G-code.
  if (doc.events.Count() == 0 && !doc.gcodeProgram) Softkeys.GreyKey(2);
  // Comes after the greying on purpose of order: with an empty current program and three events in
  // program 1, key 2 is first greyed and then enabled again. Swapping the two lines would leave it
  // grey.
  if (GetProgramDoc(1).events.Count() > 0) Softkeys.EnableKey(2);
  // A G-code program greys key 1, whose label 141 is also the title of the programming screen.
  if (doc.gcodeProgram) Softkeys.GreyKey(1);
  InputLine.HidePrompt(0);
  ShowAll({&InfoWindow});
  BigDro.HideWidget();
  GetFlashingMessages().HideAll();
  HideAll({&Sheet1, &Sheet2, &Sheet3, &FileDialogWindow, &RunStrip, &FeedStrip, &SpindleStrip});
  ShowPopupText(*this, 135);
  Frame.Show();
}

void CMainWindow::LayoutDro() {
  // A run screen before may have left the read-out with the room it keeps for its messages.
  BigDro.LayoutLarge(&InfoWindow);
  Title(*this, 59);
  TopStrip.ShowStandard();
  Labels labels = {58, 62, 63, 64, 65, 66, 669, 85};
  if (IsLathe()) {
    const Labels lathe = {kBlank, 62, 63, 64, kBlank, 50, 634, 85};
    // Arrays cannot be assigned, so the lathe set is copied over the mill set whole.
    std::copy(std::begin(lathe), std::end(lathe), labels);
  }
  // The option checks follow the lathe copy so that they hold for both machines; done earlier, the
  // copy would bring the labels back. Positions 6 and 3 belong to the spindle and the handwheels
  // in either set.
  if (!HasSpindle()) labels[6] = kBlank;
  if (!GetSysStat().HasHandwheels()) labels[3] = kBlank;
  Softkeys.SetLabels(labels);
  InputLine.HidePrompt(0);
  ShowAll({&InfoWindow, &BigDro, &FeedStrip});
  if (HasSpindle()) SpindleStrip.ShowWidget();
  Frame.Show();
  ShowToolNumber(GetSysStat().GetTool());
}

void CMainWindow::LayoutDroJog() {
  TopStrip.ShowStandard();
  SetEntrySoftkeys();
  InputLine.HidePrompt(0);
  InfoWindow.ShowWidget();
  ShowLargeDro();
  FeedStrip.ShowWidget();
  if (HasSpindle()) SpindleStrip.ShowWidget();
  Frame.Show();
}

// Shows neither the frame nor the information window, so it relies on the read-out screen before
// it having them up.
void CMainWindow::LayoutDroGoTo() {
  SetEntrySoftkeys();
  InputLine.HidePrompt(0);
  ShowLargeDro();
}

void CMainWindow::LayoutDroReturnAbs0() {
  SetEntrySoftkeys();
  InputLine.HidePrompt(0);
  InfoWindow.ShowWidget();
  ShowLargeDro();
  ShowPopupText(*this, 225);
  Frame.Show();
}

void CMainWindow::LayoutDroToolNum() {
  SetEntrySoftkeys();
  PromptEntry(*this, 395);
  InfoWindow.ShowWidget();
  ShowLargeDro();
  std::u16string text = GetResText(394);
  // The digits from to_string are plain ASCII, so widening them one at a time gives the right
  // UTF-16 text; tool 12 adds a 1 and then a 2.
  for (char c : std::to_string(GetSysStat().GetTool())) text.push_back(static_cast<char16_t>(c));
  Popup.ShowTextW(text.c_str(), kPopupCentred, 0);
  Frame.Show();
}

void CMainWindow::LayoutDroDoOne() {
  TopStrip.HideAll();
  // The two-axis mill gets its own first key and has the second and eighth left blank; the keys
  // between are the same.
  if (SysStat::IsTwoAxisMill())
    Softkeys.SetLabels({784, kBlank, 182, 183, 184, 185, 186, kBlank});
  else
    Softkeys.SetLabels({180, 181, 182, 183, 184, 185, 186, 187});
  InputLine.HidePrompt(0);
  InfoWindow.ShowWidget();
  HideAll({&BigDro, &Sheet1, &Sheet2, &Sheet3, &FileDialogWindow, &RunStrip, &FeedStrip, &SpindleStrip});
  ShowPopupText(*this, 192);
  Frame.Show();
}

void CMainWindow::LayoutProg() {
  Title(*this, 141);
  TopStrip.ShowStandard();
  Softkeys.SetLabels({107, 108, 68, 69, 70, 71, 72, kBlank});
  // The mask 0x03 covers keys 0 and 1, so labels 107 and 108 start out disabled here, while
  // LayoutProgIo offers the same two enabled.
  DisableSoftkeys(0x03);
  InputLine.ShowPrompt(0);
  ShowAll({&InfoWindow, &Sheet1});
  HideAll({&FeedStrip, &SpindleStrip, &RunStrip});
  Frame.Show();
}

void CMainWindow::LayoutSelectEvent() {
  if (IsLathe())
    SheetScreen(*this, {180, 181, 224, 223, 184, 537, 635, 187}, 192);
  else
    SheetScreen(*this, {180, 181, 182, 183, 184, 185, 186, 187}, 192);
}

void CMainWindow::LayoutSelect2DEvent() {
  Labels labels = {784, 182, 183, 184, 185, 186, 1283, 187};
  // Depends on SetContourContinues having been called for this entry, as the flag keeps its last
  // value. When it is set, the third and fourth keys change from 183 and 184 to 747 and 748.
  if (ContourContinues()) {
    labels[2] = 747;
    labels[3] = 748;
  }
  SheetScreen(*this, labels, 192);
}

void CMainWindow::LayoutSelectOvuEvent() {
  SheetScreen(*this, {582, 583, kBlank, kBlank, kBlank, kBlank, 479, 480}, 192);
}

// Label 191 needs a spindle output. It sits at position 2 on a lathe and at position 5 on a mill,
// so each branch blanks its own index.
void CMainWindow::LayoutSelectEventMore() {
  if (IsLathe()) {
    Labels labels = {487, 793, 191, kBlank, kBlank, kBlank, kBlank, 1288};
    if (!HasSpindle()) labels[2] = kBlank;
    SheetScreen(*this, labels, 192);
  } else {
    Labels labels = {188, 189, 100, 190, 193, 191, 1283, 1288};
    if (!HasSpindle()) labels[5] = kBlank;
    SheetScreen(*this, labels, 192);
  }
}

void CMainWindow::LayoutSelect2DEventMore() {
  SheetScreen(*this, {100, 189, kBlank, kBlank, kBlank, kBlank, kBlank, 1288}, 192);
}

// The pocket menu says that an island event clears its own pocket, so no pocket goes before it.
void CMainWindow::LayoutProgPocket() { SheetScreen(*this, {463, 464, 465, kBlank, 466, 467, 468, kBlank}, 1392); }

void CMainWindow::LayoutProgProfile() {
  SheetScreen(*this, {470, 471, 472, kBlank, kBlank, kBlank, kBlank, kBlank}, 469);
}

void CMainWindow::LayoutProgSubCopy() { SheetScreen(*this, {487, 488, 489, 1044, kBlank, kBlank, kBlank, kBlank}, 0); }

void CMainWindow::LayoutProgEditor() {
  TopStrip.ShowStandard();
  Labels labels = {86, 87, 68, 69, 745, 195, 75, kBlank};
  // Program slot 2 loses the sixth and seventh keys, labels 195 and 75.
  if (GetSysStat().GetProgramSlot() == 2) labels[5] = labels[6] = kBlank;
  Softkeys.SetLabels(labels);
  InputLine.ShowPrompt(0);
  ShowAll({&Sheet1, &Sheet2, &InfoWindow});
  HideAll({&Popup, &Sheet3});
  Frame.Show();
}

void CMainWindow::LayoutEdit() {
  Title(*this, 142);
  TopStrip.ShowStandard();
  Labels labels = {kBlank, kBlank, 641, 1347, 76, 77, 78, kBlank};
  // The fourth key, label 1347, is kept for mills alone.
  if (!GetConfig().IsMill()) labels[3] = kBlank;
  Softkeys.SetLabels(labels);
  InputLine.HidePrompt(0);
  InfoWindow.ShowWidget();
  HideAll({&Sheet1, &Sheet2});
  Frame.Show();
}

void CMainWindow::LayoutEditSearchEdit() {
  TopStrip.ShowStandard();
  Softkeys.SetLabels({86, 87, kBlank, kBlank, kBlank, kBlank, 344, 345});
  SetArrowKeys();
  InputLine.ShowPrompt(2);
  ShowAll({&Sheet3, &InfoWindow});
  HideAll({&Popup, &Sheet1, &Sheet2});
  Frame.Show();
}

void CMainWindow::LayoutEditSearchEditHelp() {
  TopStrip.ShowStandard();
  SetEntrySoftkeys();
  SetArrowKeys();
  InputLine.HidePrompt(0);
  ShowPopupText(*this, 405);
  ShowAll({&InfoWindow, &Sheet2});
  HideAll({&Sheet1, &Sheet3});
  Frame.Show();
}

// Sets no softkeys, so those of the screen before remain in use.
void CMainWindow::LayoutEditSearchEditSort() {
  TopStrip.ShowStandard();
  InputLine.HidePrompt(0);
  ShowAll({&InfoWindow, &Sheet3});
  HideAll({&Popup, &Sheet1, &Sheet2});
  // Has to follow HideAll, because the pop-up is in that list and would otherwise be hidden again.
  ShowPopupText(*this, 640);
  Frame.Show();
}

void CMainWindow::LayoutEditGCodeEdit() {
  TopStrip.ShowStandard();
  Softkeys.SetLabels({1348, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, 11});
  InputLine.HidePrompt(0);
  InfoWindow.ShowWidget();
  HideAll({&Sheet1, &Sheet2});
  Frame.Show();
}

// Hides no panel, so the sheet being worked on stays in view above the entry prompt.
void CMainWindow::LayoutEditAction() {
  TopStrip.ShowStandard();
  SetEntrySoftkeys();
  InputLine.ShowPrompt(0);
  InfoWindow.ShowWidget();
  Frame.Show();
}

void CMainWindow::LayoutSetup() {
  Title(*this, 143);
  TopStrip.ShowStandard();
  const CConfig& config = GetConfig();
  if (config.IsLathe()) {
    Labels labels = {630, 400, 81, 787, 631, 632, 82, 633};
    // On a lathe the fifth and eighth keys are there for edition 3 alone.
    if (!config.IsEdition3()) labels[4] = labels[7] = kBlank;
    Softkeys.SetLabels(labels);
  } else {
    Softkeys.SetLabels({79, 400, 81, 984, kBlank, kBlank, 82, kBlank});
  }
  InputLine.HidePrompt(1);
  InfoWindow.ShowWidget();
  Popup.HideWidget();
  Frame.Show();
}

void CMainWindow::LayoutSetupToolTable() {
  TopStrip.ShowStandard();
  // Hidden after ShowStandard, which sets up the whole strip, so that the tool field stays out of
  // sight on this screen.
  TopStrip.GetField(CTopStatusStrip::eTool).HideWidget();
  Labels labels = {131, 132, 133, 134, kBlank, 88, 58, 11};
  if (IsLathe()) labels[6] = kBlank;
  Softkeys.SetLabels(labels);
  InputLine.ShowPrompt(0);
  ShowAll({&InfoWindow, &Sheet1});
  Sheet2.HideWidget();
  Frame.Show();
}

void CMainWindow::LayoutSetupFixtureOffset() {
  TopStrip.ShowStandard();
  TopStrip.GetField(CTopStatusStrip::eTool).HideWidget();
  Softkeys.SetLabels({131, 132, 133, 134, kBlank, 88, 58, 11});
  InputLine.ShowPrompt(0);
  ShowAll({&InfoWindow, &Sheet1});
  Sheet2.HideWidget();
  Frame.Show();
}

// Changes the prompt, the softkeys and the pop-up only, so the tool table stays in place behind
// the question. The fixture offset confirmation works the same way with its own text.
void CMainWindow::LayoutSetupToolTableConfirm() {
  InputLine.HidePrompt(0);
  Softkeys.SetLabels({107, 108, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank});
  ShowPopupText(*this, 404);
  Frame.Show();
}

void CMainWindow::LayoutSetupFixtureOffsetConfirm() {
  InputLine.HidePrompt(0);
  Softkeys.SetLabels({107, 108, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank});
  ShowPopupText(*this, 986);
  Frame.Show();
}

void CMainWindow::LayoutSetupRefPosn() {
  TopStrip.ShowStandard();
  Labels labels = {90, kBlank, 68, 69, kBlank, kBlank, kBlank, 11};
  // The seventh key is offered only on a mill with three axes; a lathe or a two-axis mill keeps it
  // blank.
  if (GetConfig().IsMill() && GetConfig().GetAxisCount() == 3) labels[6] = 58;
  Softkeys.SetLabels(labels);
  InputLine.HidePrompt(0);
  ShowAll({&InfoWindow, &Sheet1});
  Sheet2.HideWidget();
  Frame.Show();
}

void CMainWindow::LayoutServiceCodeValueEntry() {
  TopStrip.ShowStandard();
  Softkeys.SetLabels({kBlank, 0, 0, 0, 0, 0, 0, 0});
  PromptEntry(*this, 138);
  InfoWindow.ShowWidget();
  Frame.Show();
}

void CMainWindow::LayoutServiceCodeDro() {
  Title(*this, 401);
  TopStrip.ShowStandard();
  InputLine.HidePrompt(0);
  InfoWindow.ShowWidget();
  ShowLargeDro();
  Frame.Show();
}

// Sets up the full run screen, on which the start and run-over layouts then build without placing
// the read-out again. LayoutDro puts the read-out back to its large layout afterwards.
void CMainWindow::LayoutRun() {
  // The read-out starts below the run strip's fixture row, which it would cover.
  BigDro.LayoutWithMessageRoom(&InfoWindow, RunStrip.GetFieldsBottom() + 1);
  Title(*this, 140);
  ShowToolGroupType();
  TopStrip.ShowStandard();
  Labels labels = {31, 32, 33, kBlank, kBlank, kBlank, 0, 0};
  if (IsLathe()) labels[2] = labels[3] = kBlank;
  Softkeys.SetLabels(labels);
  ContinuousRunPrompt(*this);
  InfoWindow.ShowWidget();
  // The read-out is put into absolute display with nothing highlighted, whatever the previous
  // screen had chosen.
  BigDro.SetAllAbsolute();
  BigDro.UnhighlightAll();
  BigDro.ShowWidget();
  FeedStrip.ShowWidget();
  if (HasSpindle()) SpindleStrip.ShowWidget();
  const bool fixtures = CurrentDoc().USE_FIXTURE != 0;
  // The label and its value are shown or hidden as a pair, following the current program's
  // USE_FIXTURE. Both branches are needed, because the fields keep their state from the last
  // program run.
  for (int field : {CRunStatusStrip::eFixtureLabel, CRunStatusStrip::eFixtureValue}) {
    if (fixtures)
      RunStrip.GetField(field).ShowWidget();
    else
      RunStrip.GetField(field).HideWidget();
  }
  RunStrip.ShowWidget();
  HideAll({&Sheet1, &Sheet2});
  Frame.Show();
}

void CMainWindow::LayoutRunStart() {
  Title(*this, 140);
  ShowToolGroupType();
  TopStrip.ShowStandard();
  Softkeys.SetLabels({647, 648, kBlank, 112, 113, 114, 115, kBlank});
  // The mask 0x02 is bit 1, so the second key, label 648, is the one disabled.
  DisableSoftkeys(0x02);
  ContinuousRunPrompt(*this);
  InfoWindow.ShowWidget();
  Frame.Show();
}

// Leaves the title, the strip and the run panels as they are and replaces the softkeys, the prompt
// and the pop-up text.
void CMainWindow::LayoutRunStartRunOver() {
  Softkeys.SetLabels({31, 32, kBlank, kBlank, 0, 0, 0, 0});
  ContinuousRunPrompt(*this);
  InfoWindow.ShowWidget();
  ShowPopupText(*this, 139);
  Frame.Show();
}

void CMainWindow::LayoutProgIo() {
  Title(*this, 144);
  TopStrip.ShowStandard();
  Softkeys.SetLabels({107, 108, 101, 92, 100, 94, 124, 95});
  InputLine.HidePrompt(0);
  ShowAll({&Sheet1, &InfoWindow});
  // The file browser is hidden because a file screen may have been up before; FileScreen shows it
  // again.
  FileDialogWindow.HideWidget();
  Frame.Show();
}

// The file screens share labels 102, 68, 69 and 738 on the first four keys and differ in the rest;
// the create screen is the exception, with one labelled key and a prompt.
void CMainWindow::LayoutProgIoFind() { FileScreen(*this, {102, 68, 69, 738, kBlank, kBlank, kBlank, 106}, 0); }

void CMainWindow::LayoutProgIoOpen() { FileScreen(*this, {102, 68, 69, 738, kBlank, kBlank, 121, 11}, 0); }

void CMainWindow::LayoutProgIoPrompt() {
  TopStrip.ShowStandard();
  Softkeys.SetLabels({107, 108, kBlank, kBlank, kBlank, kBlank, kBlank, 106});
  PromptEntry(*this, 145);
  InfoWindow.ShowWidget();
  FileDialogWindow.HideWidget();
  Frame.Show();
}

void CMainWindow::LayoutProgIoSave() { FileScreen(*this, {102, 68, 69, 738, kBlank, 105, 127, 11}, 0); }

void CMainWindow::LayoutProgIoCopy() { FileScreen(*this, {102, 68, 69, 738, kBlank, 128, 111, 11}, 0); }

void CMainWindow::LayoutProgIoDelete() { FileScreen(*this, {102, 68, 69, 738, kBlank, 122, 123, 11}, 0); }

void CMainWindow::LayoutProgIoBackup() {
  // The mask 0x10 is bit 4, so label 158 on the fifth key is put up disabled.
  FileScreen(*this, {102, 68, 69, 738, 158, 109, 110, 11}, 0, 0x10);
}

void CMainWindow::LayoutProgIoRename() { FileScreen(*this, {102, 68, 69, 738, kBlank, 125, 126, 11}, 0); }

void CMainWindow::LayoutProgIoCreate() {
  FileScreen(*this, {kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, 106}, 2);
}

// Changes the softkeys alone; the strip, prompt and panels stay as the calling screen left them.
void CMainWindow::LayoutProgInOutRetrv() { ClearSoftkeys(); }
