/*
 * Builds the main window's three status strips from rows of locked text fields. Each constructor
 * creates its own window first and then passes a description of every field to MakeStripField,
 * which parents, places, styles and creates it. Positions are computed once from the parent's size
 * at construction. Later calls show or hide fields, shift the override strip or resize its bar.
 */
#include "widgets/StatusStrips.h"

#include "widgets/PanelLook.h"

namespace {
constexpr int kStripHeight = 28;
// The run strip's two rows of fields.
constexpr int kRunFirstRowTop = 2;
// The first row's top plus a field's height, 2 + 23, so the two rows touch without overlapping.
constexpr int kRunSecondRowTop = 25;
constexpr int kRunFieldHeight = 23;
}  // namespace

// All the looks are set before Create, the last step. The strip must already exist as a window,
// and the field must outlive this call, as it is set up in place.
void MakeStripField(CWidget& field, TWin* strip, const StripField& look) {
  field.SetParentWin(strip);
  field.SetPos(look.x, look.y);
  field.SetSize(look.width, look.height);
  field.SetFont("Arial", look.fontSize, look.fontWeight, 0);
  field.SetTextFormat(look.format);
  field.SetBackgroundColor(look.white ? kWhite : kGrey);
  // Values written opaque (the run screen's pass, event and mode texts) keep the box's own colour.
  field.SetTextBkColor(look.white ? kWhite : kGrey);
  if (look.sunken) field.SetEdge(kSunkenEdge);
  if (look.textId) field.SetTextFromRes(look.textId, TRANSPARENT);
  if (look.text) field.SetTextA(look.text, TRANSPARENT);
  field.Create();
}

CTopStatusStrip::CTopStatusStrip(TWin* parent) {
  SetParentWin(parent);
  SetEdge(kRaisedEdge);
  AddStyle(WS_CLIPCHILDREN);
  SetBackgroundColor(kGrey);
  SetCaption("Top Status Strip");
  SetPos(parent->GetX(), parent->GetY());
  SetSize(parent->GetWidth() - 1, kStripHeight);
  Create();
  // Fields 1 to 6 follow one another 4 pixels apart.
  const int widths[6] = {80, 200, 90, 90, 200, 48};
  int x = 2;
  for (int i = 0; i < 6; ++i) {
    const bool small = i == eSpare2;
    MakeStripField(fields[i], this,
                   {x, 2, widths[i], 23, small ? 12 : 16, small ? 400 : 800, i >= eSpare1 ? 36 : 5, true, false, 0,
                    i == eModeTitle ? "" : nullptr});
    x += widths[i] + 4;
  }
  // These two are placed from the right edge. In a strip 1023 wide the units lie at 958 to 1018
  // and the axis mode at 879 to 954, 4 pixels apart.
  const int unitsX = GetWidth() - 65;
  MakeStripField(fields[eUnits], this, {unitsX, 2, 60, 23, 16, 800, 5, true, false, 14, nullptr});
  MakeStripField(fields[eAxisMode], this, {unitsX - 79, 2, 75, 23, 16, 800, 5, true, false, 772, nullptr});
}

void CTopStatusStrip::HideAll() {
  for (int i = 0; i < eFieldCount; ++i) {
    // The run time is blanked as well as hidden, because ShowStandard shows the field again
    // without writing a text and would bring back the old time.
    if (i == eRunTime) fields[i].SetTextFromRes(kBlank, TRANSPARENT);
    fields[i].HideWidget();
  }
}

void CTopStatusStrip::ShowStandard() {
  for (int i : {eModeTitle, eProgramName, eRunTime, eTool, eUnits, eAxisMode}) fields[i].ShowWidget();
  fields[eSpare1].HideWidget();
  fields[eSpare2].HideWidget();
  Refresh();
}

// The parent's height is stored because RaiseRows measures from the parent's lower edge long after
// construction.
COverrideStrip::COverrideStrip(TWin* parent) : ParentHeight(parent->GetHeight()) {
  SetParentWin(parent);
  AddStyle(WS_CLIPCHILDREN);
  SetBackgroundColor(kGrey);
  SetCaption("Override Strip");
  SetPos(parent->GetX(), ParentHeight - kStripHeight);
  SetSize(parent->GetWidth() - 1, kStripHeight);
  Create();
  const int w = GetWidth();
  MakeStripField(fields[eLabel], this, {2, 2, 120, 23, 16, 800, 38, false, false, 148, nullptr});
  MakeStripField(fields[eValue], this, {126, 2, 60, 23, 16, 800, 5, true, true, 0, "1.00"});
  MakeStripField(fields[eOverrideLabel], this, {w - 204, 2, 120, 23, 16, 800, 38, false, false, 149, nullptr});
  MakeStripField(fields[eOverrideValue], this, {w - 80, 2, 60, 23, 16, 800, 5, true, true, 0, "1.00"});
  const int barX = 126 + 60 + 80;
  MakeStripField(fields[eBar], this, {barX, 1, 100, 10, 16, 800, 5, false, false, 0, nullptr});
  // Set after MakeStripField, which has just given the bar the grey of an ordinary field.
  fields[eBar].SetBackgroundColor(kGreen);
  // The scale fits a bar of one pixel per percent: the captions are centred 10, 100 and 150 pixels
  // right of barX.
  MakeStripField(fields[eScale10], this, {barX, 12, 20, 10, 10, 200, 5, false, false, 0, "10%"});
  MakeStripField(fields[eScale100], this, {barX + 80, 12, 40, 10, 10, 200, 5, false, false, 0, "100%"});
  MakeStripField(fields[eScale150], this, {barX + 130, 12, 40, 10, 10, 200, 5, false, false, 0, "150%"});
}

// Counts from the parent's lower edge and not from the present place, so repeated calls do not add
// up. With a parent 700 high, n = 2 gives y 646.
void COverrideStrip::RaiseRows(int n) {
  SetY(ParentHeight - 27 * n);
  Move();
}

// The percentage is used directly as the width in pixels, which is what the captions under the bar
// are placed for.
void COverrideStrip::SetBar(int percent) {
  fields[eBar].SetWidth(percent);
  fields[eBar].Move();
}

CRunStatusStrip::CRunStatusStrip(TWin* parent) {
  SetParentWin(parent);
  AddStyle(WS_CLIPCHILDREN);
  SetBackgroundColor(kGrey);
  SetCaption("Run Status Strip");
  SetPos(parent->GetX(), 4);
  SetSize(parent->GetWidth() - 1, 58);
  Create();
  const int w = GetWidth();
  // The middle column starts at 172, clear of the value fields that end at 166.
  const int textX = 2 + 100 + 60 + 10;
  constexpr int top = kRunFirstRowTop, second = kRunSecondRowTop, height = kRunFieldHeight;
  MakeStripField(fields[eLabel1], this, {2, top, 100, height, 16, 800, 38, false, false, 585, nullptr});
  MakeStripField(fields[eValue1], this, {106, top, 60, height, 16, 800, 5, true, true, 0, "1"});
  MakeStripField(fields[eLabel2], this, {textX, top, 280, height, 16, 800, 36, false, false, 183, nullptr});
  MakeStripField(fields[eLabel3], this, {w - 204, top, 120, height, 16, 800, 38, false, false, 584, nullptr});
  MakeStripField(fields[eValue3], this, {w - 80, top, 60, height, 16, 800, 5, true, true, 0, "1"});
  MakeStripField(fields[eText], this, {textX, second, 280, height, 16, 800, 38, false, false, 0, ""});
  MakeStripField(fields[eFixtureLabel], this, {2, second, 100, height, 16, 800, 38, false, false, 993, nullptr});
  MakeStripField(fields[eFixtureValue], this, {106, second, 60, height, 16, 800, 5, true, true, 0, "1"});
  MakeStripField(fields[eLargeText], this, {textX, 0, 280, 46, 36, 800, 33, false, false, 65, nullptr});
  // The large text covers the same area as the middle fields of both rows, so it starts hidden;
  // whoever shows it has to hide those.
  fields[eLargeText].HideWidget();
}

// In the parent's coordinates: with the strip at y 4 this is 4 + 25 + 23 = 52.
int CRunStatusStrip::GetFieldsBottom() const { return GetY() + kRunSecondRowTop + kRunFieldHeight; }
