/*
 * Turns machine positions into large digits and paints them, with one popup row per axis.
 * SetPositions takes off the tool offsets and hands each row its value; the row keeps it beside
 * its own offsets, works out the reading for the mode in force and paints straight onto its
 * window, skipping changes below a threshold. Commands that name an axis letter reach the matching
 * row through ForAxis. A row guards its readings with a recursive lock, and the window has a
 * separate lock for the tool offsets. Rows must be built before they are fed or laid out, and
 * distance to go must be on before targets are given.
 */
#include "widgets/BigDroWindow.h"

#include <algorithm>
#include <iterator>

#include "board/Slave.h"
#include "board/SysStat.h"
#include "settings/CConfig.h"
#include "widgets/MainWindow.h"
#include "widgets/PanelLook.h"
#include "widgets/WideText.h"

namespace {

// COLORREF keeps red in the lowest byte, so this is red 255, green 192, blue 0: amber.
constexpr COLORREF kHighlight = 0x00C0FF;
constexpr int kRowWidth = 450;
constexpr int kRowHeight = 70;
constexpr int kLargeRowTops[3] = {1, 70, 140};
constexpr int kRoomyRowHeight = 53;
// Rows 53 high at these tops touch without overlapping, and the third ends at 160.
constexpr int kRoomyRowTops[3] = {1, 54, 107};
constexpr int kSmallRowTops[3] = {1, 22, 43};

}  // namespace

CDRO1AxisDisplay::CDRO1AxisDisplay() {
  HighlightBrush = CreateSolidBrush(kHighlight);
  NormalBrush = CreateSolidBrush(kGrey);
  Brush = NormalBrush;
  SetLayout(0);
}

// Brush is an alias of one of the two brushes, so it is not deleted itself.
CDRO1AxisDisplay::~CDRO1AxisDisplay() {
  DeleteObject(HighlightBrush);
  DeleteObject(NormalBrush);
  SetFonts(nullptr, nullptr);
}

// Takes ownership of both fonts and deletes the ones held before. Passing a handle the row already
// holds would leave it pointing at a deleted font.
void CDRO1AxisDisplay::SetFonts(HFONT label, HFONT value) {
  if (LabelFont) DeleteObject(LabelFont);
  if (ValueFont) DeleteObject(ValueFont);
  LabelFont = label;
  ValueFont = value;
}

// Also clears Diameter, so a diameter axis must be marked after Create, which calls this. Distance
// to go, the target and the format letter stay as they were.
void CDRO1AxisDisplay::Reset() {
  std::lock_guard<std::recursive_mutex> guard(lock);
  AbsMode = 1;
  Position = AbsOffset = IncOffset = DisplayOffset = 0;
  Diameter = 0;
}

void CDRO1AxisDisplay::Create(const char* name, int newX, int newY, int newWidth, int newHeight) {
  Reset();
  SetCaption("CDRO1AxisDisplay");
  AxisName.Assign(name ? name : "");
  AxisLetter = AxisName.GetLength() ? AxisName.GetText()[0] : 0;
  SetStyle(WS_POPUP);
  SetExStyle(WS_EX_TOPMOST);
  SetTextA(AxisName.GetText(), TRANSPARENT);
  CreateAt(newX, newY, newWidth, newHeight);
}

void CDRO1AxisDisplay::SetLayout(int layout) {
  // The faces of the axis letter, the ABS word and the reading, and where they stand in the row, for
  // the large (0), small (1) and run screens' (2) read-outs. The small one leaves room for the axis
  // letter, which the value's background would otherwise paint over.
  struct Faces {
    const char* letterFace;
    int letterSize, letterWeight, labelSize, valueSize, valueLeft, labelTop;
  };
  static constexpr Faces kFaces[] = {
      {"Arial", 68, 700, 30, 68, 55, 30}, {"Arial Narrow", 16, 600, 15, 17, 20, 1}, {"Arial", 51, 700, 23, 51, 55, 22}};
  // An unknown layout leaves the row as it is.
  if (layout < 0 || layout >= static_cast<int>(std::size(kFaces))) return;
  const Faces& faces = kFaces[layout];
  HFONT label = nullptr;
  HFONT value = nullptr;
  std::lock_guard<std::recursive_mutex> guard(lock);
  SetFont(faces.letterFace, faces.letterSize, faces.letterWeight, 0);
  // Frees the old fonts and nulls the fields, so the next call finds nothing left to delete.
  SetFonts(nullptr, nullptr);
  SetFonts(CMainWindow::MakeFont("Arial", faces.labelSize, 400, label),
           CMainWindow::MakeFont("Arial Bold", faces.valueSize, 700, value));
  ValueLeft = faces.valueLeft;
  ValueRight = 70;
  LabelTop = faces.labelTop;
}

// The position is stored even when the change is too small to draw. LastValue moves only on a
// drawing, so slow creep adds up: two steps of 0.00003 make 0.00006, which passes the threshold
// and is painted.
void CDRO1AxisDisplay::SetPosition(double mm) {
  {
    std::lock_guard<std::recursive_mutex> guard(lock);
    Position = mm;
  }
  DrawValue(false);
}

double CDRO1AxisDisplay::GetPosition() {
  std::lock_guard<std::recursive_mutex> guard(lock);
  return Position;
}

// Ignores the ABS/INC mode and distance to go. On a diameter axis at 10 with an absolute offset of
// 1 it gives 21.
double CDRO1AxisDisplay::GetDisplayedAbsolute() {
  std::lock_guard<std::recursive_mutex> guard(lock);
  return Position * Factor() + DisplayOffset + AbsOffset;
}

double CDRO1AxisDisplay::GetIncrementalReading() {
  std::lock_guard<std::recursive_mutex> guard(lock);
  return IncOffset + Position;
}

// The caller must hold the lock. Distance to go wins over the ABS/INC mode: target 50 on a
// diameter axis at 20 with no offset reads 50 - 40 = 10. The absolute offsets are added after
// doubling, while the incremental offset is in the position's own units and is doubled with it.
double CDRO1AxisDisplay::ReadingLocked() const {
  if (DistanceToGo) return Target - (Position * Factor() + AbsOffset);
  if (AbsMode) return Position * Factor() + DisplayOffset + AbsOffset;
  return (IncOffset + Position) * Factor();
}

double CDRO1AxisDisplay::GetReading() {
  std::lock_guard<std::recursive_mutex> guard(lock);
  return ReadingLocked();
}

std::string CDRO1AxisDisplay::GetLastText() {
  std::lock_guard<std::recursive_mutex> guard(lock);
  return LastText;
}

std::string CDRO1AxisDisplay::ReadingText() {
  std::lock_guard<std::recursive_mutex> guard(lock);
  return GetSysStat().FormatAxisValue(ReadingLocked(), FormatLetter);
}

double CDRO1AxisDisplay::GetLastValue() {
  std::lock_guard<std::recursive_mutex> guard(lock);
  return LastValue;
}

void CDRO1AxisDisplay::SetValue(double position, double absoluteOffset) {
  {
    std::lock_guard<std::recursive_mutex> guard(lock);
    // In absolute mode the incremental reading restarts from zero at the new position. In
    // incremental mode the offset takes up the jump so that the reading stays: position 10 with
    // offset -4 reads 6, and setting the position to 0 makes the offset 6, which still reads 6.
    // This needs the old Position, so it comes before the assignment below.
    if (AbsMode)
      IncOffset = -position;
    else
      IncOffset = Position - position + IncOffset;
    Position = position;
    AbsOffset = absoluteOffset;
    DisplayOffset = 0;
  }
  DrawValue(true);
}

void CDRO1AxisDisplay::PresetIncremental(double value) {
  {
    std::lock_guard<std::recursive_mutex> guard(lock);
    // The value is in displayed units, so a diameter is halved first. A preset of 20 at position 3
    // stores 10 - 3 = 7, and the row then reads (7 + 3) * 2 = 20.
    IncOffset = value * (Diameter ? 0.5 : 1.0) - Position;
  }
  DrawValue(true);
}

void CDRO1AxisDisplay::Halve() {
  if (IsAbsMode())
    SetValue(GetPosition() * 0.5, 0);
  else
    PresetIncremental(GetIncrementalReading() * 0.5);
}

// Repaints the word but not the digits, which follow at the next drawing.
void CDRO1AxisDisplay::SetAbsMode() {
  AbsMode = 1;
  DrawAbsIncLabel(true);
}

void CDRO1AxisDisplay::SetIncMode() {
  AbsMode = 0;
  DrawAbsIncLabel(false);
}

// Neither offset changes, so toggling twice without a move brings back the same reading.
void CDRO1AxisDisplay::ToggleAbsInc() {
  {
    std::lock_guard<std::recursive_mutex> guard(lock);
    AbsMode = AbsMode ? 0 : 1;
  }
  DrawAbsIncLabel(AbsMode != 0);
  DrawValue(true);
}

void CDRO1AxisDisplay::Highlight() {
  {
    std::lock_guard<std::recursive_mutex> guard(lock);
    // Background fills behind the glyphs and Brush fills the rest of the field, so both must
    // change together or the digits stand in boxes of the other colour.
    Background = kHighlight;
    Brush = HighlightBrush;
  }
  Refresh();
}

void CDRO1AxisDisplay::SetNormalColour() {
  {
    std::lock_guard<std::recursive_mutex> guard(lock);
    Background = kGrey;
    Brush = NormalBrush;
  }
  Refresh();
}

void CDRO1AxisDisplay::SetTarget(double mm) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  // A target given while distance to go is off is stored as 0, so the mode has to be switched on
  // first. Nothing is drawn here.
  Target = DistanceToGo ? mm : 0;
}

void CDRO1AxisDisplay::SetTargetRelative(double distance) {
  {
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (!DistanceToGo) return;
    // The target is fixed from where the axis stands now: at 10 with no offsets, a distance of 5
    // gives target 15, and the reading counts down from 5 as the axis moves.
    Target = Position * Factor() + DisplayOffset + AbsOffset + distance;
  }
  Refresh();
}

void CDRO1AxisDisplay::SetDistanceToGo(bool on) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  DistanceToGo = on ? 1 : 0;
}

void CDRO1AxisDisplay::SetDisplayOffset(double mm) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  DisplayOffset = mm;
}

void CDRO1AxisDisplay::Refresh() {
  // The foreground window is noted before Show and put back at the end, so repainting a row does
  // not take the keyboard from the window in use.
  HWND foreground = GetForegroundWindow();
  SetBackgroundColor(Background);
  TWin::Show();
  DrawName();
  DrawValue(true);
  DrawAbsIncLabel(AbsMode != 0);
  if (foreground) SetForegroundWindow(foreground);
}

LRESULT CDRO1AxisDisplay::Draw() {
  std::lock_guard<std::recursive_mutex> guard(lock);
  // The base repaint goes first, as it would otherwise cover the digits. They are then forced,
  // because an unchanged reading would be skipped.
  TWin::Redraw();
  DrawValue(true);
  DrawAbsIncLabel(AbsMode != 0);
  return 0;
}

void CDRO1AxisDisplay::DrawName() { SetTextA(AxisName.GetText(), TRANSPARENT); }

// Paints the reading right-aligned between the axis letter and the mode word. An unforced call
// returns early when the reading is within the threshold of the last one drawn; drawnOnce lets the
// first through even if it is 0.
void CDRO1AxisDisplay::DrawValue(bool forced) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  const double reading = ReadingLocked();
  if (!forced && drawnOnce && reading - LastValue > -kRedrawThreshold && reading - LastValue < kRedrawThreshold)
    return;
  drawnOnce = true;
  // Value and text are recorded before the window check, so the getters also answer for a row
  // without a window.
  LastValue = reading;
  LastText = "  " + ReadingText();
  if (!window) return;
  RECT rect{};
  GetClientRect(window, &rect);
  rect.left += ValueLeft;
  rect.right -= ValueRight;
  HDC dc = ::GetDC(window);
  HGDIOBJ previous = SelectObject(dc, ValueFont);
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, Background);
  ::SetTextColor(dc, 0);
  FillRect(dc, &rect, Brush);
  std::u16string text = Widen(LastText);
  // The two leading blanks only keep a margin: a reading wider than the room (10000.00 mm) drops them
  // and is drawn smaller, rather than lose its first digit at the left edge.
  const int room = rect.right - rect.left;
  SIZE size{};
  while (!text.empty() && text.front() == u' ' &&
         GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size) && size.cx > room)
    text.erase(0, 1);
  HFONT smaller = nullptr;
  // Measured afresh, because the loop above may have ended by removing a blank or may not have
  // measured at all.
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  if (size.cx > room && room > 0) {
    LOGFONT description{};
    GetObject(ValueFont, sizeof description, &description);
    // A negative lfHeight is a character height and a positive one a cell height; the size alone
    // is needed for scaling.
    const LONG em = description.lfHeight < 0 ? -description.lfHeight : description.lfHeight;
    // Shrinks in proportion: with height 68, room 325 and text 400 wide the result is 68 * 325 /
    // 400 = 55. The floor of 1 matters because a height of 0 asks Windows for its default size.
    description.lfHeight = -std::max<LONG>(1, em * room / size.cx);
    smaller = CreateFontIndirect(&description);
    if (smaller) SelectObject(dc, smaller);
  }
  DrawTextW(dc, text.c_str(), -1, &rect, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
  // The original font goes back first, since a font must not be deleted while a device context has
  // it selected.
  SelectObject(dc, previous);
  if (smaller) DeleteObject(smaller);
  ::ReleaseDC(window, dc);
}

void CDRO1AxisDisplay::DrawAbsIncLabel(bool absolute) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  if (!window) return;
  RECT rect{};
  GetClientRect(window, &rect);
  // The word's field starts 65 from the right edge and the value's ends 70 from it, so neither
  // repaint wipes the other.
  rect.left = rect.right - 65;
  rect.right -= 5;
  rect.top = LabelTop;
  HDC dc = ::GetDC(window);
  FillRect(dc, &rect, Brush);
  HGDIOBJ previous = SelectObject(dc, LabelFont);
  SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, 0);
  // Distance to go shows INC even in absolute mode.
  DrawTextW(dc, absolute && !DistanceToGo ? u"ABS" : u"INC", -1, &rect, DT_RIGHT | DT_SINGLELINE);
  SelectObject(dc, previous);
  ::ReleaseDC(window, dc);
}

CBigDroWindow::CBigDroWindow(TWin* parent, int newX, int newY) {
  SetTextA("Big DRO", TRANSPARENT);
  SetCaption("Big DRO");
  SetParentWin(parent);
  SetBackgroundColor(kGrey);
  AddStyle(WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  CreateAt(newX, newY, kRowWidth, 220);
  BuildAxes();
  DistanceToGo = 0;
}

CBigDroWindow::~CBigDroWindow() = default;

void CBigDroWindow::BuildAxes() {
  const bool lathe = GetConfig().IsLathe();
  AxisCount = lathe ? 2 : 3;
  {
    const std::lock_guard<std::mutex> guard(offsetsLock);
    Offsets = {};
  }
  Axes.reset(new CDRO1AxisDisplay[AxisCount]);
  static const char* const kNames[] = {"X", "Y", "Z"};
  for (int i = 0; i < AxisCount; ++i) {
    // A lathe has no Y row, so its second row is Z. The second of the three values passed to
    // methods such as SetPositions therefore lands on Z there, and the third is unused.
    const char* name = lathe && i == 1 ? "Z" : kNames[i];
    Axes[i].Create(name, 5, kLargeRowTops[i], kRowWidth, kRowHeight);
  }
  if (lathe) {
    // These settings must follow Create, whose Reset would clear the diameter flag.
    Axes[0].SetFormatLetter('X');
    Axes[0].SetDiameter(true);
    Axes[1].SetFormatLetter('Z');
  }
  for (int i = 0; i < AxisCount; ++i) Axes[i].SetParentWin(this);
}

// Destroys the old rows, so pointers from GetAxisDisplay become invalid. The new rows start
// absolute, with zero offsets and in the large layout.
void CBigDroWindow::RebuildAxes() {
  Axes.reset();
  BuildAxes();
}

CDRO1AxisDisplay* CBigDroWindow::GetAxisDisplay(int index) {
  return index >= 0 && index < AxisCount ? &Axes[index] : nullptr;
}

LRESULT CBigDroWindow::Draw() {
  TWin::Redraw();
  for (int i = 0; i < AxisCount; ++i) Axes[i].Refresh();
  return 0;
}

void CBigDroWindow::SetPositions(double x, double y, double z) {
  const double values[3] = {x, y, z};
  std::array<double, 3> offsets;
  double factor;
  {
    const std::lock_guard<std::mutex> guard(offsetsLock);
    offsets = Offsets;
    factor = OffsetFactor;
  }
  for (int i = 0; i < AxisCount; ++i) Axes[i].SetPosition(values[i] - offsets[i] * factor);
}

void CBigDroWindow::GetPositions(double& x, double& y, double& z) {
  double* out[3] = {&x, &y, &z};
  // On a lathe z is not written, so the caller should give it a value beforehand.
  for (int i = 0; i < AxisCount; ++i) *out[i] = Axes[i].GetPosition();
}

void CBigDroWindow::GetDisplayedValues(double& x, double& y, double& z) {
  double* out[3] = {&x, &y, &z};
  for (int i = 0; i < AxisCount; ++i) *out[i] = Axes[i].GetDisplayedAbsolute();
}

void CBigDroWindow::SetOffsets(double x, double y, double z) {
  const double values[3] = {x, y, z};
  {
    const std::lock_guard<std::mutex> guard(offsetsLock);
    for (int i = 0; i < AxisCount; ++i) Offsets[i] = values[i];
  }
  double position[3] = {};
  double zOffset = 0;
  // The cached position updates the rows at once, without waiting for the next SetPositions.
  GetSlave().GetCachedPosition(position[0], position[1], position[2], zOffset);
  for (int i = 0; i < AxisCount; ++i) Axes[i].SetPosition(position[i] - values[i]);
}

void CBigDroWindow::GetOffsets(double& x, double& y, double& z) {
  const std::lock_guard<std::mutex> guard(offsetsLock);
  x = Offsets[0];
  y = Offsets[1];
  z = AxisCount > 2 ? Offsets[2] : 0;
}

// The factor switches the offsets without losing them. The rows follow at the next SetPositions.
void CBigDroWindow::EnableOffsets() {
  const std::lock_guard<std::mutex> guard(offsetsLock);
  OffsetFactor = 1.0;
}

void CBigDroWindow::DisableOffsets() {
  const std::lock_guard<std::mutex> guard(offsetsLock);
  OffsetFactor = 0.0;
}

void CBigDroWindow::EnableDistanceToGo() {
  DistanceToGo = 1;
  for (int i = 0; i < AxisCount; ++i) Axes[i].SetDistanceToGo(true);
}

void CBigDroWindow::DisableDistanceToGo() {
  DistanceToGo = 0;
  for (int i = 0; i < AxisCount; ++i) Axes[i].SetDistanceToGo(false);
}

void CBigDroWindow::SetTargets(double x, double y, double z) {
  const double values[3] = {x, y, z};
  for (int i = 0; i < AxisCount; ++i) Axes[i].SetTarget(values[i]);
}

void CBigDroWindow::SetTargetsRelative(double dx, double dy, double dz) {
  const double values[3] = {dx, dy, dz};
  for (int i = 0; i < AxisCount; ++i) Axes[i].SetTargetRelative(values[i]);
}

// Affects the absolute reading and shows at the next drawing; SetValue on a row sets it back to
// zero.
void CBigDroWindow::SetDisplayOffsets(double x, double y, double z) {
  const double values[3] = {x, y, z};
  for (int i = 0; i < AxisCount; ++i) Axes[i].SetDisplayOffset(values[i]);
}

void CBigDroWindow::SetAllAbsolute() {
  for (int i = 0; i < AxisCount; ++i) Axes[i].SetAbsMode();
}

void CBigDroWindow::ToggleAllAbsInc() {
  for (int i = 0; i < AxisCount; ++i) Axes[i].ToggleAbsInc();
}

// Letters are compared exactly, case included, and one without a row does nothing. The highlight
// ends with the command.
void CBigDroWindow::ToggleAbsInc(char letter) {
  ForAxis(letter, [](CDRO1AxisDisplay& row) {
    row.ToggleAbsInc();
    row.SetNormalColour();
  });
}

void CBigDroWindow::HighlightAxis(char letter) {
  ForAxis(letter, [](CDRO1AxisDisplay& row) { row.Highlight(); });
}

void CBigDroWindow::UnhighlightAll() {
  for (int i = 0; i < AxisCount; ++i) Axes[i].SetNormalColour();
}

void CBigDroWindow::SetAxisValue(char letter, double position, double absoluteOffset) {
  ForAxis(letter, [&](CDRO1AxisDisplay& row) {
    row.SetValue(position, absoluteOffset);
    row.SetNormalColour();
  });
}

void CBigDroWindow::PresetIncremental(char letter, double value) {
  ForAxis(letter, [&](CDRO1AxisDisplay& row) {
    row.PresetIncremental(value);
    row.SetNormalColour();
  });
}

void CBigDroWindow::HalveAxis(char letter) {
  ForAxis(letter, [](CDRO1AxisDisplay& row) {
    row.Halve();
    // The position is passed back unchanged, so an incremental reading stays as Halve left it
    // while the absolute and display offsets are cleared.
    row.SetValue(row.GetPosition(), 0);
  });
}

// The rows use as many tops as there are axes, so a lathe leaves the third unused. The layout is
// set first to give each row fonts that match its new height.
void CBigDroWindow::PlaceRows(int rowWidth, int rowHeight, const int (&tops)[3], int layout) {
  for (int i = 0; i < AxisCount; ++i) {
    Axes[i].SetLayout(layout);
    Axes[i].SetPos(5, tops[i]);
    Axes[i].SetSize(rowWidth, rowHeight);
    Axes[i].SetParentWin(this);
    Axes[i].Move();
  }
}

void CBigDroWindow::LayoutGrey(TWin* parent, int top, int height, int rowHeight, const int (&tops)[3], int layout) {
  SetParentWin(parent);
  SetBackgroundColor(kGrey);
  SetPos(80, top);
  SetSize(kRowWidth, height);
  PlaceRows(kRowWidth, rowHeight, tops, layout);
  TWin::Show();
}

void CBigDroWindow::LayoutLarge(TWin* parent) { LayoutGrey(parent, 60, 220, kRowHeight, kLargeRowTops, 0); }

void CBigDroWindow::LayoutWithMessageRoom(TWin* parent, int top) {
  LayoutGrey(parent, top, kRoomyRowTops[2] + kRoomyRowHeight, kRoomyRowHeight, kRoomyRowTops, 2);
}

void CBigDroWindow::LayoutSmall(TWin* parent) {
  SetParentWin(parent);
  SetBackgroundColor(0xFFFFFF);
  // The rows end at 42 on a lathe and at 63 otherwise, within the 45 and 75 passed below.
  PlaceRows(180, 20, kSmallRowTops, 1);
  if (GetConfig().IsLathe())
    ShowAt(321, 200, 200, 45);
  else
    ShowAt(38, 250, 200, 75);
}
