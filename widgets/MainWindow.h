#pragma once
// The one main window of the control: a frame holding the softkeys, the top status strip, the input
// line and the information window with every panel a screen can show. Screens call one layout
// operation on entry and then fill the panels.

#include "platform/WinTypes.h"
#include "widgets/AlphaEditor.h"
#include "widgets/BigDroWindow.h"
#include "widgets/InputLine.h"
#include "widgets/MainFrame.h"
#include "widgets/PopupMessage.h"
#include "widgets/SoftkeyBar.h"
#include "widgets/SpreadSheet.h"
#include "widgets/StatusStrips.h"
#include "widgets/graphics/GuessView.h"

#include <atomic>

class CGeoVec3;

class CMainWindow {
 public:
  CMainWindow();
  CMainWindow(const CMainWindow&) = delete;
  CMainWindow& operator=(const CMainWindow&) = delete;
  ~CMainWindow() = default;

  // Status fields.
  void ShowInchUnits();
  void ShowMetricUnits();
  void ShowTwoAxisMode();
  void ShowThreeAxisMode();
  void ShowToolGroupType();
  void ShowProgramName(const char* name);
  void ShowToolNumber(int tool);
  void ShowRunTime(double seconds, int percent);
  void RefreshRunTime();
  void ShowFeed(int sign);
  void ShowSpindle();
  bool ShowWarningFlags(int mode);

  static void DisplayToMm(double& value);
  static void MmToDisplay(double& value);
  static void PointMmToDisplay(const CGeoVec3& from, CGeoVec3& to);
  static HFONT MakeFont(const char* face, int size, int weight, HFONT& out);

  // Messages in the pop-up.
  void ShowMessage(const char* text, int format, int placement);
  void ShowMessageW(const WCHAR* text, int format, int placement);
  void ShowMessageById(int textId, int format, int placement);
  void ShowMessageUntilKeyW(const WCHAR* text, int format);
  void ShowMessageUntilKey(int textId, int format);
  void HideMessage();
  void ReshowMessage();
  const WCHAR* GetMessageText() const;
  bool IsMessageShown() const;

  // Softkeys.
  void DisableSoftkeys(int mask);
  void EnableSoftkeys(int mask);
  void GreySoftkeys(int mask);
  bool IsSoftkeyEnabled(int mask) const;
  void ClearSoftkeys();
  void SetEntrySoftkeys();

  // Panels.
  void HideDroPanel();
  void HideDroAndOverrides();
  void HideRunPanels();
  void HideRunPanelsAndMessage();
  void HideSheets();

  // Layouts of the main screens.
  void LayoutInitScreen();
  void LayoutSelectMode();
  void LayoutDro();
  void LayoutDroJog();
  void LayoutDroGoTo();
  void LayoutDroReturnAbs0();
  void LayoutDroToolNum();
  void LayoutDroDoOne();
  void LayoutProg();
  void LayoutSelectEvent();
  void LayoutSelect2DEvent();
  void LayoutSelectOvuEvent();
  void LayoutSelectEventMore();
  void LayoutSelect2DEventMore();
  void LayoutProgPocket();
  void LayoutProgProfile();
  void LayoutProgSubCopy();
  void LayoutProgEditor();
  void LayoutEdit();
  void LayoutEditSearchEdit();
  void LayoutEditSearchEditHelp();
  void LayoutEditSearchEditSort();
  void LayoutEditGCodeEdit();
  void LayoutEditAction();
  void LayoutSetup();
  void LayoutSetupToolTable();
  void LayoutSetupFixtureOffset();
  void LayoutSetupToolTableConfirm();
  void LayoutSetupFixtureOffsetConfirm();
  void LayoutSetupRefPosn();
  void LayoutServiceCodeValueEntry();
  void LayoutServiceCodeDro();
  void LayoutRun();
  void LayoutRunStart();
  void LayoutRunStartRunOver();
  void LayoutProgIo();
  void LayoutProgIoFind();
  void LayoutProgIoOpen();
  void LayoutProgIoPrompt();
  void LayoutProgIoSave();
  void LayoutProgIoCopy();
  void LayoutProgIoDelete();
  void LayoutProgIoBackup();
  void LayoutProgIoRename();
  void LayoutProgIoCreate();
  void LayoutProgInOutRetrv();

  // In the windowed mode the pop-ups are top-level windows: every repaint puts them back.
  void ReanchorPopups();
  // Moves the pointer out of the way, to the lower right corner inside the main window: without a
  // window manager the keys go to the window under the pointer, so it never leaves the control.
  void ParkPointer();

  CMainFrame Frame;
  CSoftkeyBar Softkeys;
  CTopStatusStrip TopStrip;
  CInputLine InputLine;
  CInfoWindow InfoWindow;
  CSpreadSheet Sheet1;
  CSpreadSheet Sheet2;
  CSpreadSheet Sheet3;
  CBigDroWindow BigDro;
  COverrideStrip FeedStrip;
  COverrideStrip SpindleStrip;
  CRunStatusStrip RunStrip;
  CFileDialogWindow FileDialogWindow;
  CPopupMessage Popup;
  CAlphaEditor AlphaEditor;
  CGraphicsView GraphicsView;
  CGuessView GuessView;
  std::atomic<double> RunTimeLeft{0.0};
  std::atomic<unsigned char> RunTimeCounting{0};

 private:
  void SetArrowKeys();
  void ShowLargeDro();
};

// The main window, built on first use on the calling thread (the GUI thread), after the platform
// layer is up.
CMainWindow& GetMainWindow();
// True once the main window exists; worker threads and message boxes check it before using it.
bool MainWindowExists();

void GetInfoAreaRect(RECT& out);
void GetInfoWindowRect(RECT& out);
void GetInfoWindowSize(int& width, int& height);

// The flag the Select2DEvent screen sets before its layout when the event before the insertion point
// continues a contour; the layouts read it.
void SetContourContinues(bool flag);
bool ContourContinues();
