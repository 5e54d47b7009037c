/*
 * Runs a geometry calculator screen: typed figures go into inputs, a computation fills a flat
 * array of solution rows, and the rows are shown in a sheet and drawn in a GL window. Prepare has
 * to run first, since it fixes the machine type, the prompts and the array sizes that the rest
 * relies on. Two modes share the keys and currentField: with state 0 it is a zero-based entry
 * field, with state 1 the one-based number of the selected result point. On a lathe, X values are
 * stored and shown as diameters and halved again when read for drawing.
 */
#include "screens/mathhelp/MathHelpCalc.h"

#include "board/SysStat.h"
#include "framework/KeyCodes.h"
#include "framework/ShownNumber.h"
#include "framework/TKeyMask.h"
#include "framework/TString.h"
#include "screens/mathhelp/MathHelpController.h"
#include "screens/mathhelp/MathHelpWindow.h"
#include "settings/CConfig.h"
#include "drawing/OpenGLWindow.h"
#include "widgets/MainWindow.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr int F1 = 112, F2 = 113, F3 = 114, F4 = 115, F5 = 116, F6 = 117, F7 = 118, F8 = 119;
constexpr int kBlank = 61;
constexpr int kExit = 11;
constexpr int kNoSolution = 614;
constexpr int kSolutionWord = 1046;
constexpr int kOfWord = 1045;
constexpr COLORREF kHighlightBackground = RGB(0, 0, 140);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr int kMaximumEntryLength = 8;

// The calculator whose figure the GL window paints: the window's paint routine is a plain function.
CMathHelpCalc* paintingCalculator = nullptr;

// A plain function has no object of its own, so it paints through the shared pointer and does
// nothing while that is null, as it is after Leave.
void PaintCurrentCalculator(COpenGLWindow* window) {
  if (paintingCalculator && window) paintingCalculator->Paint(*window);
}

// Swaps a text id for its lathe wording; on other machines ids pass unchanged. Id 437 changes only
// for an output, so the same id used as a prompt stays 437, and 594, 596 and 598 change only in
// metric mode.
int LatheReplacement(int id, bool lathe, bool metric, bool output) {
  if (!lathe) return id;
  switch (id) {
    case 327: return 610;
    case 329: return 611;
    case 332: return 612;
    case 333: return 613;
    case 437: return output ? 438 : id;
    case 594: return metric ? 595 : id;
    case 596: return metric ? 597 : id;
    case 598: return metric ? 599 : id;
    default: return id;
  }
}

}  // namespace

// Gives the characters a field accepts, the decimals shown in the entry line and an upper bound.
// StoreInput treats the bound as exclusive: for kinds 3 and 4, 59 is accepted and 60 is refused.
CMathHelpCalc::InputKind CMathHelpCalc::KindOf(int kind) {
  switch (kind) {
    case 0: return {"0123456789.+-", 4, 99999.9};
    case 1: return {"0123456789.", 4, 99999.9};
    case 2: return {"0123456789", 0, 99999.9};
    case 3: return {"0123456789", 0, 60.0};
    case 4: return {"0123456789.", 4, 60.0};
    default: return {"01", 1, 99999.9};
  }
}

CMathHelpCalc::CMathHelpCalc(int rowWidth, int outputsShown, int selectablePoints, int excludedDiagramIndex)
    : rowWidth(rowWidth),
      outputsShown(outputsShown),
      selectablePoints(selectablePoints),
      excludedIndex(excludedDiagramIndex) {}

CMathHelpCalc::~CMathHelpCalc() = default;

void CMathHelpCalc::Prepare() {
  // The machine type and unit must be known before SetupFields, because AddPrompt, AddOutput and
  // SetLabel choose their texts from them as they are called.
  lathe = SysStat::IsLathe();
  metric = GetSysStat().IsMetric();
  currentField = 0;
  currentSolution = 0;
  solutionCount = 0;
  computed = false;
  state = 0;
  diagram.assign(kDiagramValues, 0.0);
  solutions.assign(kSolutionValues, 0.0);
  inputCount = 0;
  outputCount = 0;
  for (auto& label : labels) label.clear();
  SetupFields();
  // Sized only after SetupFields, when inputCount is final; every input starts at zero.
  inputs.assign(static_cast<size_t>(inputCount), 0.0);
  // Runs while computed is still false, so DiagramValue returns the starting figure's values
  // without lathe halving.
  SetDiagramPoints();
}

// A refused value leaves the earlier one in place. Only the upper side is bounded, so negative
// numbers pass; infinities and NaN do not.
bool CMathHelpCalc::StoreInput(int n, double value) {
  if (n < 0 || n >= inputCount) return false;
  if (!std::isfinite(value) || value >= KindOf(inputKinds[n]).bound) return false;
  inputs[n] = value;
  return true;
}

int CMathHelpCalc::RunComputation() {
  // Set before Compute, not after, because InputValue halves lathe diameters only once this flag
  // is on. A diameter of 50 then reaches the computation as 25.
  computed = true;
  solutionCount = 0;
  // Zeroing clears rows of an earlier run, so a shorter result leaves no old figures behind;
  // SolutionValue does not check against solutionCount.
  solutions.assign(kSolutionValues, 0.0);
  Compute();
  return solutionCount;
}

// Each new prompt starts with kind 0, so SetInputKind has to be called after the prompt it applies
// to. Prompts beyond kMaxPrompts are dropped.
void CMathHelpCalc::AddPrompt(int textId) {
  if (inputCount >= kMaxPrompts) return;
  promptIds[inputCount] = LatheReplacement(textId, lathe, metric, false);
  inputKinds[inputCount] = 0;
  ++inputCount;
}

void CMathHelpCalc::AddOutput(int textId) {
  if (outputCount >= kMaxPrompts) return;
  outputIds[outputCount++] = LatheReplacement(textId, lathe, metric, true);
}

void CMathHelpCalc::SetInputKind(int n, int kind) {
  if (n >= 0 && n < kMaxPrompts) inputKinds[n] = kind;
}

// Kinds 0 to 3 map to consecutive ids, so kind 2 gives 602, or 608 on a lathe. Kinds 4 to 9 have
// fixed ids, and any other number is used as a text id directly.
void CMathHelpCalc::SetLabel(int n, int kind) {
  if (n < 0 || n >= kLabelSlots) return;
  int id = kind;
  if (kind >= 0 && kind <= 3) {
    id = (lathe ? 606 : 600) + kind;
  } else {
    switch (kind) {
      case 4: id = 212; break;
      case 5: id = 512; break;
      case 6: id = 339; break;
      case 7: id = 340; break;
      case 8: id = 341; break;
      case 9: id = lathe ? 687 : 686; break;
      default: break;
    }
  }
  labels[n] = GetLanguageText(id);
}

void CMathHelpCalc::SetLabel(int n, const char* text) {
  if (n >= 0 && n < kLabelSlots) labels[n] = text ? text : "";
}

std::string CMathHelpCalc::GetLabel(int n) const { return n >= 0 && n < kLabelSlots ? labels[n] : std::string(); }

// Works on the ids held after LatheReplacement; these four are not among those it changes, so the
// test holds on every machine.
bool CMathHelpCalc::IsHalvedPrompt(int n) const {
  const int id = promptIds[n];
  return id == 326 || id == 328 || id == 330 || id == 331;
}

// Returns the figure to calculate with, while inputs keeps what was typed. ShowField and
// PrepareField read inputs directly and so go on showing the full diameter.
double CMathHelpCalc::InputValue(int n) const {
  if (n < 0 || n >= inputCount) return 0.0;
  const double value = inputs[n];
  return lathe && computed && IsHalvedPrompt(n) ? value / 2 : value;
}

void CMathHelpCalc::StoreRowValue(int index, double value) {
  if (index >= 0 && index < kSolutionValues) solutions[index] = value;
}

// Points go in as (x, y) pairs, with any plain values after them; a lathe shows X as a diameter.
void CMathHelpCalc::AddPointValues(std::initializer_list<double> values) {
  const int length = static_cast<int>(values.size());
  // A row is taken whole or not at all, so solutionCount counts complete rows only.
  if ((solutionCount + 1) * length > kSolutionValues) return;
  // Rows lie end to end: with four values per row, the second starts at index 4. SolutionValue
  // steps by rowWidth, so a row's length must equal rowWidth to be read back correctly.
  int index = solutionCount * length;
  int position = 0;
  for (double value : values) {
    StoreRowValue(index++, lathe && position % 2 == 0 ? value * 2 : value);
    ++position;
  }
  ++solutionCount;
}

void CMathHelpCalc::AddSolutionPoint(const CGeoPoint& p) { AddPointValues({p.x, p.y}); }

void CMathHelpCalc::AddSolutionPoints(const CGeoPoint& p, const CGeoPoint& q) { AddPointValues({p.x, p.y, q.x, q.y}); }

// The plain value lands in place 2, which the alternation in AddPointValues would take for an X
// and double on a lathe, so the three values are stored one by one.
void CMathHelpCalc::AddSolutionPointValue(const CGeoPoint& p, double v) {
  if ((solutionCount + 1) * 3 > kSolutionValues) return;
  const int index = solutionCount * 3;
  StoreRowValue(index, lathe ? p.x * 2 : p.x);
  StoreRowValue(index + 1, p.y);
  StoreRowValue(index + 2, v);
  ++solutionCount;
}

void CMathHelpCalc::AddSolutionRow(const CGeoPoint& p, const CGeoPoint& q, const CGeoPoint& r, double v) {
  if ((solutionCount + 1) * 7 > kSolutionValues) return;
  const int index = solutionCount * 7;
  const double values[7] = {p.x, p.y, q.x, q.y, r.x, r.y, v};
  // The limit k < 6 keeps the last value out of the doubling, as its place 6 is even like those of
  // the X values.
  for (int k = 0; k < 7; ++k) StoreRowValue(index + k, lathe && k % 2 == 0 && k < 6 ? values[k] * 2 : values[k]);
  ++solutionCount;
}

// Copies rowWidth values as they are, without lathe doubling; the caller's array must hold at
// least that many.
void CMathHelpCalc::AddRawRow(const double* values) {
  if ((solutionCount + 1) * rowWidth > kSolutionValues) return;
  for (int k = 0; k < rowWidth; ++k) StoreRowValue(solutionCount * rowWidth + k, values[k]);
  ++solutionCount;
}

// 0 means nothing computed yet, 1 at least one solution, 2 a computation that found none.
int CMathHelpCalc::ComputeState() const {
  if (!computed) return 0;
  return solutionCount > 0 ? 1 : 2;
}

void CMathHelpCalc::SetDiagramValue(int n, double v) {
  if (n >= 0 && n < kDiagramValues && static_cast<size_t>(n) < diagram.size()) diagram[n] = v;
}

// Undoes the lathe doubling for drawing: an X of 12.5 is stored as 25 and comes back as 12.5. Only
// even places within the selectable points are halved, apart from excludedIndex, and only after a
// computation.
double CMathHelpCalc::DiagramValue(int n) const {
  if (n < 0 || static_cast<size_t>(n) >= diagram.size()) return 0.0;
  const double value = diagram[n];
  const bool halved = lathe && computed && n % 2 == 0 && n < 2 * selectablePoints && n != excludedIndex;
  return halved ? value / 2 : value;
}

void CMathHelpCalc::SetSample(std::initializer_list<double> values) {
  int n = 0;
  for (double value : values) SetDiagramValue(n++, value);
}

// Inputs go behind the solution values: with rowWidth 4, input 0 lands in slot 4. Switching
// solutions overwrites only the slots below rowWidth, so these survive.
void CMathHelpCalc::CopyInputsToDiagram() {
  for (int i = 0; i < inputCount; ++i) SetDiagramValue(rowWidth + i, InputValue(i));
}

double CMathHelpCalc::SolutionValue(int i, int k) const {
  const int index = i * rowWidth + k;
  return i >= 0 && k >= 0 && k < rowWidth && index < kSolutionValues ? solutions[index] : 0.0;
}

// Turns the vector counter-clockwise by an angle in radians, then scales it to length. (1, 0)
// turned by pi/2 with length 5 gives (0, 5). A length of zero or less keeps the vector's own
// length, and a zero vector is left alone to avoid dividing by zero.
CGeoPoint CMathHelpCalc::RotateVector(const CGeoPoint& v, double angle, double length) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  CGeoPoint r(v.x * c - v.y * s, v.x * s + v.y * c, 0.0);
  const double own = std::hypot(r.x, r.y);
  if (length > 0 && own > 0) {
    r.x *= length / own;
    r.y *= length / own;
  }
  return r;
}

// ---- The screen.

void CMathHelpCalc::InitProc() {
  CMathHelpWindow& window = GetMathHelpWindow();
  Prepare();
  int w = 0;
  int h = 0;
  window.GetInfoSize(w, h);
  // The figure gets five eighths of the width and the sheet the rest: w = 805 gives 500 and 300,
  // with sheet columns of 180 and 110.
  const int a = ((w - 5) * 5) / 8;
  const int sheetWidth = (w - 5) - a;

  glWindow = std::make_unique<COpenGLWindow>();
  glWindow->SetParentWin(&window.InfoArea);
  glWindow->AddStyle(WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  glWindow->SetPos(2, 2);
  glWindow->SetSize(a, h - 3);
  glWindow->Show();
  glWindow->ResizeToClient();
  glWindow->SetFont("MS Sans Serif", 11, 600, 0);
  ShowDiagram();

  CSpreadSheet& sheet = window.FieldSheet;
  sheet.Reset();
  window.PlaceTitleSheet(a + 4, 2, sheetWidth, rowHeight + 5);
  window.SetTitleCell(title);
  sheet.SetPos(a + 4, rowHeight + 7);
  sheet.TWin::SetSize(sheetWidth, h - 3 - rowHeight - 5);
  sheet.SetBackground(kWhite);
  // Rows run in this order: the inputs, one spare row, the status line at inputCount + 1, then the
  // outputs from inputCount + 2. Other methods compute their rows from the same layout.
  sheet.SetSize(static_cast<long>(outputsShown + inputCount + 2), 2L);
  sheet.SetColumnWidth(0, (3 * sheetWidth) / 5);
  sheet.SetColumnFont(0, "Arial Narrow", 16, 600);
  sheet.SetColumnWidth(1, (2 * sheetWidth) / 5 - 10);
  sheet.SetColumnFont(1, "Arial", 16, 400);
  for (int i = 0; i < inputCount; ++i) {
    sheet.SetCellTextById(i, 0, promptIds[i], 0);
    ShowField(i);
  }
  sheet.SetHighlightColours(kHighlightBackground, kWhite);
  sheet.SetRowsHeight(0, rowHeight, sheet.GetRowCount() - 1);
  // Comes after the common height, which covers row 0 too and would otherwise replace this taller
  // one.
  sheet.SetRowHeight(0, rowHeight + 5);
  sheet.HighlightCell(0, 1);
  sheet.ShowWidget();
  sheet.Show();

  window.ShowTopStrip();
  window.InfoArea.ShowWidget();
  SetSoftkeys();
  // Has to follow SetSoftkeys, which blanks the entry line in entry mode.
  PrepareField(0);
  Repaint();
}

void CMathHelpCalc::Leave() {
  // Detached before the window is destroyed, so a late paint cannot reach this object. The
  // comparison leaves the pointer alone if another calculator has since taken it over.
  if (paintingCalculator == this) paintingCalculator = nullptr;
  glWindow.reset();
  inputs.clear();
  solutions.clear();
  diagram.clear();
  CMathHelpWindow& window = GetMathHelpWindow();
  window.FieldSheet.Reset();
  window.TitleSheet.HideWidget();
}

// Makes this calculator the one being painted and installs the callback; Repaint only redraws and
// relies on this having run.
void CMathHelpCalc::ShowDiagram() {
  if (!glWindow || !HasDiagram()) return;
  paintingCalculator = this;
  glWindow->SetPaintCallback(PaintCurrentCalculator);
  glWindow->Draw();
}

void CMathHelpCalc::Repaint() {
  if (glWindow && HasDiagram()) glWindow->Draw();
}

void CMathHelpCalc::ShowField(int n) {
  // Whole-number kinds show no decimals; every other kind shows four, as typed values are held.
  const int decimals = inputKinds[n] == 2 || inputKinds[n] == 3 ? 0 : 4;
  GetMathHelpWindow().FieldSheet.SetCellText(n, 1, ShownNumber(inputs[n], decimals).c_str(), 0);
}

void CMathHelpCalc::PrepareField(int n) {
  if (n < 0 || n >= inputCount) return;
  const InputKind kind = KindOf(inputKinds[n]);
  GetMathHelpWindow().ShowEntry(promptIds[n], ShownNumber(inputs[n], kind.decimals).c_str());
}

void CMathHelpCalc::NextField() {
  CSpreadSheet& sheet = GetMathHelpWindow().FieldSheet;
  sheet.UnhighlightCell(currentField, 1);
  // Computes after the last field, or earlier when NeedsMoreInput reports that the values so far
  // are enough.
  if (currentField >= inputCount - 1 || !NeedsMoreInput()) {
    ComputeAndShow();
    return;
  }
  ++currentField;
  sheet.HighlightCell(currentField, 1);
  PrepareField(currentField);
}

void CMathHelpCalc::PreviousField() {
  CSpreadSheet& sheet = GetMathHelpWindow().FieldSheet;
  sheet.UnhighlightCell(currentField, 1);
  // On the first field the index stays at 0, and the highlight just removed is put back.
  if (currentField > 0) --currentField;
  sheet.HighlightCell(currentField, 1);
  PrepareField(currentField);
}

void CMathHelpCalc::ComputeAndShow() {
  CMathHelpWindow& window = GetMathHelpWindow();
  CSpreadSheet& sheet = window.FieldSheet;
  RunComputation();
  sheet.UnhighlightCell(currentField, 1);
  // From here on currentField counts result points from 1, no longer entry fields. Both it and the
  // new solutionCount must be set before SetSoftkeys decides which keys apply.
  currentField = 1;
  state = 1;
  SetSoftkeys();
  // Clears the output rows up front, because ShowNextSolution writes them only when a solution
  // exists.
  for (int row = inputCount + 2; row < sheet.GetRowCount(); ++row) {
    sheet.UnhighlightRow(row);
    sheet.SetCellText(row, 0, "", 0);
    sheet.SetCellText(row, 1, "", 0);
  }
  currentSolution = 0;
  ShowNextSolution();
}

void CMathHelpCalc::ShowNextSolution() {
  CMathHelpWindow& window = GetMathHelpWindow();
  CSpreadSheet& sheet = window.FieldSheet;
  const int statusRow = inputCount + 1;
  sheet.SetRowFont(statusRow, "Arial Narrow", 18, 800, 0);
  // Steps and wraps around: with two solutions the number goes 1, 2, 1. ComputeAndShow resets it
  // to 0 so that this step lands on the first one.
  if (++currentSolution > solutionCount) currentSolution = 1;
  if (solutionCount == 0) {
    sheet.SetCellTextById(statusRow, 0, kNoSolution, 0);
    sheet.SetCellText(statusRow, 1, "", 0);
  } else {
    // The language texts come in one buffer per thread: each is copied before the next is read.
    const std::string solutionWord = GetLanguageText(kSolutionWord);
    const std::string ofWord = GetLanguageText(kOfWord);
    char status[160];
    std::snprintf(status, sizeof status, "%s %d %s %d", solutionWord.c_str(), currentSolution, ofWord.c_str(),
                  solutionCount);
    sheet.SetCellText(statusRow, 0, status, 0);
    sheet.SetCellText(statusRow, 1, "", 0);
    // Only the leading slots are replaced, with the diameters as stored; DiagramValue halves them
    // on reading. This precedes SetDiagramPoints so that it works with the solution now shown.
    for (int k = 0; k < rowWidth && k < kDiagramValues; ++k) diagram[k] = SolutionValue(currentSolution - 1, k);
    for (int k = 0; k < outputsShown && k < outputCount; ++k) {
      const int row = inputCount + 2 + k;
      sheet.UnhighlightRow(row);
      sheet.SetCellTextColour(row, 0, kRed);
      sheet.SetCellTextColour(row, 1, kRed);
      sheet.SetCellTextById(row, 0, outputIds[k], 0);
      sheet.SetCellText(row, 1, ShownNumber(SolutionValue(currentSolution - 1, k), 4).c_str(), 0);
    }
    if (selectablePoints > 1) HighlightSelectedPoint(true);
  }
  SetDiagramPoints();
  if (glWindow && lathe) {
    glWindow->SetStandardView(2);
    glWindow->SetAzimuth(glWindow->GetAzimuth() - 90.0f);
    glWindow->ApplyView();
  }
  Repaint();
}

void CMathHelpCalc::HighlightSelectedPoint(bool on) {
  CSpreadSheet& sheet = GetMathHelpWindow().FieldSheet;
  // Each point takes two rows, X and Y. With three inputs and point 2 selected, first is 3 + 2 + 2
  // = 7, so rows 7 and 8 are marked.
  const int first = inputCount + 2 + (currentField - 1) * 2;
  for (int row = first; row < first + 2 && row < sheet.GetRowCount(); ++row) {
    if (on) {
      sheet.HighlightRow(row);
    } else {
      sheet.UnhighlightRow(row);
      // Puts back the red that ShowNextSolution gives to output rows.
      sheet.SetCellTextColour(row, 0, kRed);
      sheet.SetCellTextColour(row, 1, kRed);
      sheet.RedrawCell(row, 0);
      sheet.RedrawCell(row, 1);
    }
  }
}

void CMathHelpCalc::SelectPoint(int step) {
  if (solutionCount == 0 || selectablePoints < 2) return;
  // The old rows must be cleared before currentField changes, since the rows are worked out from
  // it.
  HighlightSelectedPoint(false);
  currentField += step;
  if (currentField > selectablePoints) currentField = 1;
  if (currentField < 1) currentField = selectablePoints;
  HighlightSelectedPoint(true);
  SetSoftkeys();
}

// which is 0 for the start point, 1 for the end point and anything else for the centre; the
// controller decides whether it can take that point now.
bool CMathHelpCalc::CanHandOver(int which) const {
  if (solutionCount == 0 || selectablePoints == 0) return false;
  const CMathHelpController& controller = GetMathHelpController();
  switch (which) {
    case 0: return controller.CanHandOverStart();
    case 1: return controller.CanHandOverEnd();
    default: return controller.CanHandOverCenter();
  }
}

void CMathHelpCalc::HandOver(int which) {
  if (!CanHandOver(which)) return;
  const int k = currentField < 1 ? 1 : currentField;
  // Point k sits at places 2k - 2 and 2k - 1 of the row, so point 2 is read from 2 and 3.
  double x = SolutionValue(currentSolution - 1, 2 * k - 2);
  double y = SolutionValue(currentSolution - 1, 2 * k - 1);
  CMainWindow::DisplayToMm(x);
  CMainWindow::DisplayToMm(y);
  CMathHelpController& controller = GetMathHelpController();
  switch (which) {
    case 0: controller.SetEditedStart(x, y); break;
    case 1: controller.SetEditedEnd(x, y); break;
    default: controller.SetEditedCenter(x, y); break;
  }
}

void CMathHelpCalc::BackToEntry() {
  CSpreadSheet& sheet = GetMathHelpWindow().FieldSheet;
  // Done while currentField still names the selected point; after the reset to 0 the wrong rows
  // would be worked out.
  if (selectablePoints > 1 && solutionCount > 0) HighlightSelectedPoint(false);
  state = 0;
  currentField = 0;
  SetSoftkeys();
  sheet.HighlightCell(0, 1);
  PrepareField(0);
}

// Rebuilds labels and accepted keys together from state, solutionCount and selectablePoints, so it
// must be called again whenever one of them changes. Label positions count from 0, so position 5
// belongs to F6.
void CMathHelpCalc::SetSoftkeys() {
  CMathHelpWindow& window = GetMathHelpWindow();
  ValidKeys.RemoveSoftkeys();
  if (state == 0) {
    window.SetSoftkeyLabels({kBlank, kBlank, 131, 132, kBlank, kBlank, computed ? 550 : kBlank, kExit});
    ValidKeys.AddKeys({F3, F4, F8});
    if (computed) ValidKeys.AddKey(F7);
    window.ShowEntryText("", "");
    return;
  }
  window.SetSoftkeyLabels({131, 132, 546, 547, 548, 549, 551, kExit});
  ValidKeys.AddKeys({F1, F2, F6, F7, F8});
  if (solutionCount < 2) {
    window.Softkeys.DisableKey(5);
    ValidKeys.RemoveKey(F6);
  }
  if (selectablePoints < 2) {
    window.Softkeys.DisableKey(0);
    window.Softkeys.DisableKey(1);
    ValidKeys.RemoveKeys({F1, F2});
  }
  // F3 to F5 are left out of the keys added above and accepted one by one here. Without any
  // selectable point they are disabled; with points, a target that cannot take one now is greyed.
  for (int which = 0; which < 3; ++which) {
    if (selectablePoints == 0) {
      window.Softkeys.DisableKey(2 + which);
    } else if (!CanHandOver(which)) {
      window.Softkeys.GreyKey(2 + which);
    } else {
      ValidKeys.AddKey(F3 + which);
    }
  }
  window.HideEntry();
}

int CMathHelpCalc::OnTrigger(int key) {
  if (key == F8 || key == KEY_ESC) return ScreenResult::Handled;
  if (state == 0) {
    switch (key) {
      // Listed so that these unused softkeys do not fall into the default branch and get treated
      // as typed input.
      case F1:
      case F2:
      case F5:
      case F6:
        break;
      case F3:
        NextField();
        break;
      case F4:
        PreviousField();
        break;
      case F7:
        if (computed) ComputeAndShow();
        break;
      default: {
        if (currentField < 0 || currentField >= inputCount) break;
        CMathHelpWindow& window = GetMathHelpWindow();
        // While EditValue returns false the same field stays current and nothing is stored.
        if (!window.EditValue(key, KindOf(inputKinds[currentField]).allowed, kMaximumEntryLength)) break;
        // Stored before NextField, which may start the computation at once. If the value is
        // refused, ShowField shows the earlier one again and entry still moves on.
        StoreInput(currentField, window.GetInputValue());
        ShowField(currentField);
        NextField();
        break;
      }
    }
    return ScreenResult::Handled;
  }
  switch (key) {
    case F1: SelectPoint(1); break;
    case F2: SelectPoint(-1); break;
    case F3: HandOver(0); break;
    case F4: HandOver(1); break;
    case F5: HandOver(2); break;
    case F6:
      if (solutionCount > 1) {
        // Unmarks the point before the next solution is written; ShowNextSolution marks the same
        // point number again.
        if (selectablePoints > 1) HighlightSelectedPoint(false);
        ShowNextSolution();
      }
      break;
    case F7: BackToEntry(); break;
    default: break;
  }
  return ScreenResult::Handled;
}
