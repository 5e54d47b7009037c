/*
 * Lays out a setup screen with a two-column sheet and eight softkeys, then calls Fill so that a
 * derived screen can adapt it. The tool group screen does so from the tool mode held in SysStat.
 * Each choice object sends its board commands, stores its mode there and calls that screen's Fill,
 * which moves the greyed softkey.
 */
#include "screens/dro/GridPanel.h"

#include "board/Slave.h"
#include "board/SysStat.h"
#include "framework/KeyCodes.h"
#include "framework/ScreenDirectory.h"
#include "platform/Message.h"
#include "settings/CConfig.h"
#include "widgets/MainWindow.h"

namespace {
constexpr int kBlank = 61;
constexpr COLORREF kWhite = 0xFFFFFF;
}  // namespace

Setup_ToolGroupScreen Setup_ToolGroup;
ToolGroupChoiceScreen Setup_SingleTool(0), Setup_GangTool(1), Setup_ToolIndexer(2);

static const ScreenNameRegistration ToolGroupRegistrations[] = {
    {"Setup_ToolGroup", &Setup_ToolGroup},
    {"Setup_SingleTool", &Setup_SingleTool},
    {"Setup_GangTool", &Setup_GangTool},
    {"Setup_ToolIndexer", &Setup_ToolIndexer},
};

void CGridPanel::SetLabels(int f1, int f2, int f3, int f4, int f5, int f6, int f7, int f8) {
  const int given[8] = {f1, f2, f3, f4, f5, f6, f7, f8};
  for (int i = 0; i < 8; ++i) labels[i] = given[i];
}

void CGridPanel::InitProc() {
  CMainWindow& main = GetMainWindow();
  CSpreadSheet& sheet = main.Sheet1;
  sheet.Reset();
  int width = 0, height = 0;
  GetInfoWindowSize(width, height);
  sheet.SetPos(2, 2);
  // The qualified call sizes the window; the sheet's own SetSize below sets rows and columns.
  sheet.TWin::SetSize(width - 5, height - 3);
  sheet.SetBackground(kWhite);
  sheet.SetSize(kRows, 2);
  sheet.SetColumnWidth(0, 100);
  sheet.SetColumnWidth(1, 700);
  sheet.SetColumnFont(0, "Arial", 22, 800);
  sheet.SetColumnFont(1, "Arial", 22, 400);
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < 2; ++column) sheet.SetCellTextById(row, column, kBlank, 0);
    sheet.SetRowHeight(row, 20);
  }
  if (showTable) sheet.Show();
  main.Softkeys.SetLabels(labels);
  // Comes last, so that an override that enables or greys softkeys acts on the labels just set.
  Fill();
}

Setup_ToolGroupScreen::Setup_ToolGroupScreen() { SetLabels(789, 788, 790, kBlank, kBlank, kBlank, kBlank, 11); }

void Setup_ToolGroupScreen::InitProc() {
  const CConfig& config = GetConfig();
  if (config.IsLathe() && config.IsEdition3()) CGridPanel::InitProc();
  else PostThreadMessage(GetCurrentThreadId(), WM_KEYDOWN, KEY_REFUSED, 0);
  GetMainWindow().ShowToolGroupType();
}

void Setup_ToolGroupScreen::Fill() {
  CMainWindow& main = GetMainWindow();
  // The mask 7 frees all three choices first, so the key greyed earlier comes back; then 1, 2 or 4
  // greys the one in force.
  main.EnableSoftkeys(7);
  const int mode = GetSysStat().GetToolMode();
  if (mode < 0 || mode > 2) return;
  main.GreySoftkeys(mode == 0 ? 1 : mode == 1 ? 2 : 4);
  main.InputLine.HidePrompt(0);
  main.ShowToolGroupType();
}

int ToolGroupChoiceScreen::Action(int, int) {
  // The board is told to leave the mode in force before the new one is set.
  CSlave& board = GetSlave();
  if (mode == 0) {
    board.SetCommand('S', 36);
    board.SetCommand('S', 46);
  } else if (mode == 1) {
    board.SetCommand('S', 46);
  } else {
    board.SetCommand('S', 36);
  }
  // Stored before Fill, which reads the mode back to pick the softkey to grey.
  GetSysStat().SetToolMode(mode);
  Setup_ToolGroup.Fill();
  return ScreenResult::PassOn;
}
