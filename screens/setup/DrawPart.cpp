/*
 * Turns the current program into a run file and draws the part by replaying that file through
 * DrawRunFile. InitProc replays it once to gather the extents, hands them to the shared
 * CPartDrawingView and asks about crossed soft limits; Paint then replays it for each redraw, up
 * to the position SeekStep finds for the shown step. The single-step, adjust-view and exit screens
 * keep no state of their own and work on the Setup_DrawPart object, as the static paint callback
 * does. The drawing outlives Leave, so those screens can use it; Discard ends it, and the next
 * InitProc builds anew.
 */
#include "screens/setup/DrawPart.h"

#include <GL/gl.h>

#include <algorithm>
#include <string>

#include "board/SysStat.h"
#include "drawing/DrawPrimitives.h"
#include "drawing/OpenGLWindow.h"
#include "events/EventMessage.h"
#include "events/ProgramDoc.h"
#include "framework/KeyCodes.h"
#include "framework/ScreenDirectory.h"
#include "framework/ScreenTable.h"
#include "framework/TString.h"
#include "geometry/GeoPosition.h"
#include "platform/DrivePaths.h"
#include "run/ExecuteRunData.h"
#include "run/ModeRecords.h"
#include "run/ProgramPreprocessor.h"
#include "screens/KeyRepeat.h"
#include "screens/run/DrawRunFile.h"
#include "screens/run/PreprocessProgram.h"
#include "screens/run/RunScreen.h"
#include "screens/run/ToolPathWindow.h"
#include "screens/setup/PocketIslandCheck.h"
#include "settings/CConfig.h"
#include "widgets/ErrorMessage.h"
#include "widgets/MainWindow.h"
#include "widgets/SoftkeyPrompt.h"
#include "widgets/graphics/GraphicsView.h"

SetupDrawPartScreen Setup_DrawPart;
SetupDrawPartSingleStepScreen Setup_DrawPart_SingleStep;
SetupDrawPartAdjViewScreen Setup_DrawPart_AdjView;
SetupDrawPartSlowScreen Setup_DrawPart_Slow;
SetupDrawPartExitScreen Setup_DrawPart_Exit;
static const ScreenNameRegistration DrawPartRegistration("Setup_DrawPart", &Setup_DrawPart);
static const ScreenNameRegistration SingleStepRegistration("Setup_DrawPart_SingleStep", &Setup_DrawPart_SingleStep);
static const ScreenNameRegistration AdjViewRegistration("Setup_DrawPart_AdjView", &Setup_DrawPart_AdjView);
static const ScreenNameRegistration SlowRegistration("Setup_DrawPart_Slow", &Setup_DrawPart_Slow);

namespace {
constexpr int kNoRunFile = 9015, kEventText = 194, kFixtureText = 993;
constexpr int kPocketOverIsland = 9254;
constexpr int kLimitsDegenerate = 1158, kLimitLatheZMin = 1159, kLimitXMin = 1160, kLimitXMax = 1161;
constexpr int kLimitMillYMin = 1162, kLimitMillYMax = 1163, kLimitLatheZMax = 1164;
constexpr int kLimitsQuestion = 1247, kLimitsQuestionEnd = 1248;
constexpr int kBlank = 61, kExitLabel = 11;
constexpr int kF1 = 112, kF2 = 113, kF3 = 114, kF4 = 115, kF5 = 116, kF6 = 117, kF7 = 118, kF8 = 119;
constexpr int kSideView = 1, kTopView = 2, kFrontView = 4, kIsoView = 6;
// Extent boxes start inverted, minima at this value and maxima at its negative, so that the first
// point grown into them sets both sides.
constexpr double kOpenBox = 10000.0;

bool IsStepRecord(int type) {
  return (type >= eG00 && type <= eG03) || type == 8 || type == 9 || type == eM06 || type == eM30 || type == eN;
}

// N records are left out here because SeekStep tests for eN first, to note the event number, and
// counts them there.
bool IsSeekStep(int type) {
  return (type >= eG00 && type <= eG03) || (type >= 6 && type <= 9) || type == eM06 || type == eM30;
}

long FileSize(std::FILE* file) {
  const long here = std::ftell(file);
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::fseek(file, here, SEEK_SET);
  return size;
}

// Where this holds, InitProc forces the top view and blanks the labels of the view keys F5 to F8.
bool DrawsOnlyTop() { return SysStat::IsLathe() || MachineMode == 2; }

// Sorts the two corners axis by axis, so each pair comes out as minimum, maximum whichever corner
// held the smaller value.
void Bounds(double box[6]) {
  CGeoPosition maxCorner, minCorner;
  GetPartDrawingView().GetBounds(maxCorner, minCorner);
  box[0] = std::min(minCorner.x, maxCorner.x);
  box[1] = std::max(minCorner.x, maxCorner.x);
  box[2] = std::min(minCorner.y, maxCorner.y);
  box[3] = std::max(minCorner.y, maxCorner.y);
  box[4] = std::min(minCorner.z, maxCorner.z);
  box[5] = std::max(minCorner.z, maxCorner.z);
}
}  // namespace

// Works on a box the caller can spare, since sides that stay inside are overwritten with the
// limits. The limit pairs are put in ascending order first, so it does not matter which of the two
// was set lower. A pair closer than 0.0001 gives -2 and a message even with report false; callers
// that look for crossed sides therefore test for a result above 0.
int CheckSoftLimitBox(double box[5], bool draw, bool report) {
  SysStat& status = GetSysStat();
  if (!status.AreLimitsOn()) return 0;
  const bool lathe = SysStat::IsLathe();
  CMainWindow* main = MainWindowExists() ? &GetMainWindow() : nullptr;
  auto say = [&](int id) {
    if (report && main) main->ShowMessageById(id, 1, 0);
  };
  double zLevel = status.GetReference(SysStat::LimitZ);
  double x1 = status.GetReference(SysStat::LimitX1), x2 = status.GetReference(SysStat::LimitX2);
  double s1 = status.GetReference(SysStat::LimitY1), s2 = status.GetReference(SysStat::LimitY2);
  if (lathe) {
    // The lathe's X limits are halved before they meet the box: a pair of -40 and 100 is checked
    // as -20 and 50.
    x1 /= 2.0;
    x2 /= 2.0;
  }
  if (MachineMode == 2) zLevel = -1000.0;
  if (x1 > x2) std::swap(x1, x2);
  if (s1 > s2) std::swap(s1, s2);
  if (x2 - x1 < 0.0001 || s2 - s1 < 0.0001) {
    if (main) main->ShowMessageById(kLimitsDegenerate, 1, 0);
    return -2;
  }
  if (draw) {
    glDisable(GL_LINE_SMOOTH);
    glColor3d(1.0, 0.0, 1.0);
    glLineWidth(1.0f);
    glLineStipple(1, 0xF0F0);
    glEnable(GL_LINE_STIPPLE);
    glBegin(GL_LINE_STRIP);
    glVertex3d(x1, s1, zLevel);
    glVertex3d(x2, s1, zLevel);
    glVertex3d(x2, s2, zLevel);
    glVertex3d(x1, s2, zLevel);
    glVertex3d(x1, s1, zLevel);
    glEnd();
    glDisable(GL_LINE_STIPPLE);
  }
  // A side that only touches its limit counts as inside. With X limits 0 and 100, a program from
  // 10 to 120 gets box[0] = 0, keeps box[1] = 120 and answers 2, so the box then spans both the
  // limits and the overrun.
  int result = 0;
  if (x1 <= box[0]) box[0] = x1; else { result |= 1; say(kLimitXMin); }
  if (x2 < box[1]) { result |= 2; say(kLimitXMax); } else box[1] = x2;
  if (s1 <= box[2]) box[2] = s1; else { result |= 4; say(lathe ? kLimitLatheZMin : kLimitMillYMin); }
  if (s2 < box[3]) { result |= 8; say(lathe ? kLimitLatheZMax : kLimitMillYMax); } else box[3] = s2;
  if (box[4] >= zLevel) box[4] = zLevel; else { result |= 16; say(kLimitLatheZMin); }
  return result;
}

SetupDrawPartScreen::~SetupDrawPartScreen() { CloseRunFile(); }

void SetupDrawPartScreen::CloseRunFile() {
  if (runFile) std::fclose(runFile);
  runFile = nullptr;
}

// A G-code program is read from its own path; any other is first written as G-code to the run file
// path, and MakeRunFile turns either one into the file that is replayed. The previous run file is
// closed before the new one is made. On failure runFile stays null, which InitProc reports and the
// other methods test for.
void SetupDrawPartScreen::PrepareRunFile() {
  const std::string textPath = SysStat::GetRunFilePath();
  ProcessProgram.ShowProcessingPopup(textPath.c_str());
  CProgramDoc& doc = CurrentProgramDoc();
  std::string input = textPath;
  bool written = true;
  if (doc.gcodeProgram) {
    doc.GetFullPath(input);
  } else {
    ToolpathMode = doc.IS_TOOLPATH ? 1 : 0;
    GetProgramPreprocessor().SetResultFlag(0);
    GatheredEventMessages gathered;
    written = GetProgramPreprocessor().WriteGCode(doc, textPath.c_str(), 1) == CProgramPreprocessor::eWritten;
  }
  TString gcodePath;
  TString runPath;
  gcodePath.Assign(input.c_str());
  CloseRunFile();
  GetProgramPreprocessor().SetStartBlock(0);
  if (written && GetProgramPreprocessor().MakeRunFile(&gcodePath, &runPath) && runPath.GetText()) {
    runFilePath = runPath.GetText();
    runFile = std::fopen(TranslatePath(runFilePath).c_str(), "rb");
  } else {
    runFilePath.clear();
  }
  ProcessProgram.HideProcessingPopup();
}

void SetupDrawPartScreen::InitProc() {
  CMainWindow& main = GetMainWindow();
  SysStat& status = GetSysStat();
  const bool onlyTop = DrawsOnlyTop();
  if (onlyTop) viewCode = kTopView;
  CPartDrawingView& view = GetPartDrawingView();
  // The costly preparation runs only while no drawing is ready. Coming back from stepping or
  // panning takes the short branch below, whereas a failed preparation leaves ready at 0 and is
  // tried again on the next entry.
  if (!ready) {
    CProgramDoc& doc = CurrentProgramDoc();
    doc.events.ClearErrors();
    // The drawing shows the island cut away; the warning says which pocket does it.
    if (!doc.gcodeProgram) {
      if (const PocketOverIsland found = FindPocketOverIsland(doc.events); found.pocket != 0)
        CErrorMessage(CErrorMessage::eWarning, kPocketOverIsland, found.pocket);
    }
    PrepareScaledRunProgram();
    PrepareRunFile();
    // A stop during the preparation ends here, before a window exists, so nothing but the run file
    // is left behind.
    if (status.IsStopRequested()) {
      PostPseudoKey(ScreenResult::Refused);
      return;
    }
    drawWindow = std::make_unique<COpenGLWindow>();
    COpenGLWindow& window = *drawWindow;
    window.SetParentWin(&main.InfoWindow);
    window.AddStyle(WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    window.SetPos(2, 2);
    window.SetSize(main.InfoWindow.GetWidth() - 5, main.InfoWindow.GetHeight() - 3);
    window.SetPaintCallback(&SetupDrawPartScreen::Paint);
    view.SetWindow(drawWindow.get());
    view.SetViewType(viewCode);

    double box[6] = {kOpenBox, -kOpenBox, kOpenBox, -kOpenBox, kOpenBox, -kOpenBox};
    if (runFile) {
      CGeoPosition start;
      status.GetRefPoint(start);
      // Both corners start at the reference point, so the extents include the place the first move
      // leaves from. This replay is made for the corners it widens; the picture itself comes from
      // Paint.
      CGeoPosition maxCorner = start, minCorner = start, offset;
      if (window.MakeCurrent()) {
        std::rewind(runFile);
        DrawRunFile(runFile, FileSize(runFile), &window, start, maxCorner, minCorner, offset);
      }
      GrowBox(box, minCorner.x, minCorner.y, minCorner.z);
      GrowBox(box, maxCorner.x, maxCorner.y, maxCorner.z);
      view.SetBounds(CGeoPosition(box[1], box[3], box[5], 0), CGeoPosition(box[0], box[2], box[4], 0));
      ready = 1;
      view.SetDrawnSinceReset(true);
      showLimits = 0;
    } else {
      GrowBox(box, 0, 0, 0);
      view.SetBounds(CGeoPosition(), CGeoPosition());
    }

    // The check changes its box, so it gets a copy; the axis triad below still needs the drawing's
    // own extents.
    double limits[5] = {box[0], box[1], box[2], box[3], box[4]};
    if (CheckSoftLimitBox(limits, false, false) > 0) {
      // The first call has moved the inside sides onto the limits, where they still count as
      // inside, and left the crossed ones alone, so this call answers the same bits. A result of 6
      // (2 and 4) names X and the second axis, which is Z on a lathe and Y otherwise.
      const int crossed = CheckSoftLimitBox(limits, false, false);
      std::string question = GetLanguageText(kLimitsQuestion);
      if (crossed & 3) question += "X ";
      if (crossed & 12) question += SysStat::IsLathe() ? "Z " : "Y ";
      if (crossed & 16) question += "Z ";
      question += GetLanguageText(kLimitsQuestionEnd);
      CSoftkeyPrompt ask(question.c_str());
      if (ask.GetAnswer()) showLimits = 1;
    }
    // Set back to 0 so that no length from an earlier drawing is kept. If the window cannot be
    // made current, the length stays 0 and 0.15 is used instead.
    view.TriadSize = 0.0;
    double triadBox[6] = {box[0], box[1], box[2], box[3], box[4], box[5]};
    if (window.MakeCurrent()) DrawAxisTriad(triadBox, view.TriadSize);
    if (view.TriadSize <= 0.0) view.TriadSize = 0.15;
    window.Show();
    window.ResizeToClient();
    // Must follow the question about the limits, because FitView reads showLimits to choose the
    // box it fits.
    FitView();
    if (status.IsStopRequested()) return;
    if (!runFile) CErrorMessage(CErrorMessage::eErrorAndEscape, kNoRunFile);
  } else if (drawWindow) {
    // The tool-path window shares this view and may have put its own window there, so ours is set
    // again.
    view.SetWindow(drawWindow.get());
    drawWindow->Show();
  }
  int labels[8] = {536, 734, 737, kBlank, 539, 540, 541, 542};
  if (onlyTop) labels[4] = labels[5] = labels[6] = labels[7] = kBlank;
  main.Softkeys.SetLabels(labels);
  main.InputLine.HidePrompt(0);
}

void SetupDrawPartScreen::Leave() {
  ReleaseSubroutineExpansions();
  GetMainWindow().HideMessage();
}

int SetupDrawPartScreen::OnTrigger(int key) {
  GetMainWindow().HideMessage();
  switch (key) {
    case kF2:
      // A step equal to the count makes SeekStep answer -1, which Paint takes as the whole file.
      // This also holds before any counting, when both are -1.
      stepShown = stepCount;
      eventShown = 0;
      fixtureShown = 0;
      showLimits = 0;
      ResetView();
      break;
    case kF5: case kF6: case kF7: case kF8:
      if (MachineMode == 1 && !SysStat::IsLathe()) {
        static constexpr int kViews[4] = {kTopView, kSideView, kFrontView, kIsoView};
        SetView(kViews[key - kF5]);
      }
      break;
    case KEY_BACK:
    case KEY_HELP: Discard(); break;
    default: break;
  }
  return ScreenResult::Handled;
}

void SetupDrawPartScreen::FitView() {
  if (!drawWindow) return;
  CPartDrawingView& view = GetPartDrawingView();
  view.SetViewType(viewCode);
  if (!showLimits) {
    view.FitView();
    return;
  }
  // The limit box widens what the view fits, not the drawing's own extents.
  double box[6];
  // The check alters the first five values only, so the maximum Z remains the drawing's. The wider
  // bounds last just for the fit; the saved corners go back afterwards, or Paint would size the
  // triad by the limits.
  Bounds(box);
  CGeoPosition maxCorner, minCorner;
  view.GetBounds(maxCorner, minCorner);
  CheckSoftLimitBox(box, false, false);
  view.SetBounds(CGeoPosition(box[1], box[3], box[5], 0), CGeoPosition(box[0], box[2], box[4], 0));
  view.FitView();
  view.SetBounds(maxCorner, minCorner);
}

void SetupDrawPartScreen::Redraw() {
  if (ready && drawWindow) drawWindow->Draw();
}

void SetupDrawPartScreen::PanXMinus() {
  GetPartDrawingView().PanXMinus();
}
void SetupDrawPartScreen::PanXPlus() { GetPartDrawingView().PanXPlus(); }
void SetupDrawPartScreen::PanYMinus() { GetPartDrawingView().PanYMinus(); }
void SetupDrawPartScreen::PanYPlus() { GetPartDrawingView().PanYPlus(); }
void SetupDrawPartScreen::Zoom(int step) { GetPartDrawingView().Zoom(step); }

void SetupDrawPartScreen::ResetView() {
  if (!drawWindow) return;
  drawWindow->SetZoom(1.0);
  FitView();
  drawWindow->Draw();
}

void SetupDrawPartScreen::SetView(int code) {
  if (!drawWindow) return;
  drawWindow->SetZoom(1.0);
  viewCode = code;
  FitView();
  Redraw();
}

void SetupDrawPartScreen::Discard() {
  CPartDrawingView& view = GetPartDrawingView();
  // The shared view must let go of the window before it is destroyed, but only if it still points
  // to this one. The view code is not reset, so the next drawing opens in the same view unless
  // only the top view is allowed.
  if (view.GetWindow() == drawWindow.get()) view.SetWindow(nullptr);
  drawWindow.reset();
  ready = 0;
  runFilePath.clear();
  CloseRunFile();
  stepCount = -1;
  stepShown = 0;
  eventShown = 0;
  fixtureShown = 0;
}

// The count is kept after the first full read; -1 means not counted yet, and Discard restores it
// so that a new run file is counted afresh.
int SetupDrawPartScreen::CountSteps() {
  if (!runFile) return stepCount < 0 ? 0 : stepCount;
  std::rewind(runFile);
  if (stepCount < 0) {
    stepCount = 0;
    while (std::unique_ptr<CRunDataRecord> record = ReadRunRecord(runFile))
      if (IsStepRecord(record->GetEventType())) ++stepCount;
    std::rewind(runFile);
  }
  return stepCount;
}

void SetupDrawPartScreen::SetStep(int n) {
  stepShown = n;
  Redraw();
}

// Reads through a handle of its own, leaving runFile's position alone. Step 0 ends after the first
// record. For step 2 in the records G54, N10, G01, the G54 only sets the fixture, N10 sets
// eventShown to 10 and leaves one step to go, and G01 uses it up, so the drawing ends just after
// G01.
long SetupDrawPartScreen::SeekStep() {
  if (stepCount <= 0 || stepShown >= stepCount) return -1;
  std::FILE* file = std::fopen(TranslatePath(runFilePath).c_str(), "rb");
  if (!file) return -1;
  int k = stepShown;
  std::unique_ptr<CRunDataRecord> record = ReadRunRecord(file);
  while (record && k >= 1) {
    const int type = record->GetEventType();
    if (type == eN) {
      eventShown = static_cast<const CRDN&>(*record).N;
      --k;
    } else if (IsSeekStep(type)) {
      --k;
    } else if (type >= eG54 && type <= eG59) {
      fixtureShown = type - 18;
    }
    // No further record is read once the step is reached, as that would move the end position past
    // it.
    if (k >= 1) record = ReadRunRecord(file);
  }
  const long position = std::ftell(file);
  std::fclose(file);
  return position;
}

void SetupDrawPartScreen::Paint(COpenGLWindow* window) {
  SetupDrawPartScreen& self = Setup_DrawPart;
  if (!window) return;
  // Comes first because it also sets the event and fixture numbers written at the end.
  long end = self.SeekStep();
  glDisable(GL_DEPTH_TEST);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  window->ApplyView();
  CPartDrawingView& view = GetPartDrawingView();
  // A ready drawing takes the triad's box from the stored bounds, so the triad keeps its place
  // while stepping; otherwise it has to wait for the corners found below.
  if (self.ready) {
    double box[6];
    Bounds(box);
    DrawAxisTriad(box, view.TriadSize);
  }
  CGeoPosition maxCorner, minCorner;
  if (self.runFile) {
    if (end == -1) end = FileSize(self.runFile);
    std::rewind(self.runFile);
    CGeoPosition position, offset;
    GetSysStat().GetRefPoint(position);
    maxCorner = minCorner = position;
    DrawRunFile(self.runFile, end, window, position, maxCorner, minCorner, offset);
    DrainGlErrors();
  }
  if (self.showLimits) {
    double box[6];
    Bounds(box);
    // Called here for the rectangle it draws; the answer and the changed box are dropped.
    CheckSoftLimitBox(box, true, false);
  }
  if (!self.ready) {
    double box[6];
    EmptyBox(box);
    GrowBox(box, minCorner.x, minCorner.y, minCorner.z);
    GrowBox(box, maxCorner.x, maxCorner.y, maxCorner.z);
    DrawAxisTriad(box, view.TriadSize);
  }
  if (self.eventShown != 0) {
    glColor3d(1.0, 1.0, 1.0);
    const std::string event = std::string(GetLanguageText(kEventText)) + std::to_string(self.eventShown);
    window->DrawScreenText(10, 10, 0.0, static_cast<int>(event.size()), event.c_str());
    if (CurrentProgramDoc().USE_FIXTURE) {
      const std::string fixture = std::string(GetLanguageText(kFixtureText)) + std::to_string(self.fixtureShown);
      window->DrawScreenText(10, 40, 0.0, static_cast<int>(fixture.size()), fixture.c_str());
    }
  }
}

void SetupDrawPartSingleStepScreen::InitProc() {
  SetupDrawPartScreen& drawing = Setup_DrawPart;
  RepeatWhileHeld([&] {
    const int n = drawing.CountSteps();
    // Wraps round: with three steps the presses show 1, 2, 3, which is the whole part, and then 0.
    drawing.SetStep(drawing.GetStep() < n ? drawing.GetStep() + 1 : 0);
    return true;
  });
}

namespace {
// The pan keys F2 to F5, whose arrows stand on the keys they act on; F6 and F7 keep their zoom labels.
constexpr int kFirstPanKey = 1;
constexpr const WCHAR* kPanArrows[4] = {u"6", u"5", u"3", u"4"};  // down, up, left, right
}  // namespace

void SetupDrawPartAdjViewScreen::InitProc() {
  CSoftkeyBar& softkeys = GetMainWindow().Softkeys;
  softkeys.SetLabels({543, kBlank, kBlank, kBlank, kBlank, 544, 545, kExitLabel});
  for (int i = 0; i < 4; ++i) {
    softkeys.GetButton(kFirstPanKey + i).SetFont("Webdings", 24, 800, 0);
    // The arrows go in after SetLabels, which has just blanked these four keys. They are plain
    // digits that appear as arrows only in the Webdings font.
    softkeys.SetLabelText(kFirstPanKey + i, kPanArrows[i]);
  }
}

// The softkey bar is shared by the screens, so without this the next labels on F2 to F5 would show
// as symbols.
void SetupDrawPartAdjViewScreen::Leave() {
  CSoftkeyBar& softkeys = GetMainWindow().Softkeys;
  for (int i = 0; i < 4; ++i) softkeys.GetButton(kFirstPanKey + i).SetFont("Arial Narrow", 18, 800, 0);
}

int SetupDrawPartAdjViewScreen::OnTrigger(int key) {
  SetupDrawPartScreen& drawing = Setup_DrawPart;
  switch (key) {
    case kF1: drawing.ResetView(); break;
    case kF2: drawing.PanYMinus(); break;
    case kF3: drawing.PanYPlus(); break;
    case kF4: drawing.PanXMinus(); break;
    case kF5: drawing.PanXPlus(); break;
    case kF6: drawing.Zoom(1); break;
    case kF7: drawing.Zoom(-1); break;
    case KEY_HELP: drawing.Discard(); break;
    default: break;
  }
  return ScreenResult::Handled;
}

int SetupDrawPartExitScreen::Enter(TString*, TString*) {
  Setup_DrawPart.Discard();
  return ScreenResult::PassOn;
}
