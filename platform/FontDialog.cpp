/*
 * A modal font chooser built from a dialog template made in memory. ChooseFont registers the
 * template and runs the dialog with the caller's record as its parameter; the dialog keeps that
 * pointer in DWLP_USER. Fill sets the controls from the record at the start, and Accept writes the
 * choice back on OK, so a cancelled dialog leaves the record as it was. Sizes are shown in points
 * but stored as pixel heights, converted at 96 pixels to the inch.
 */
#include "platform/FontDialog.h"

#include "platform/Button.h"
#include "platform/ComboBox.h"
#include "platform/Dialog.h"
#include "platform/DialogTemplate.h"
#include "platform/Window.h"
#include "platform/WindowClasses.h"
#include "platform/x11/DialogKeys.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr char kTemplateName[] = "QenFontDialog";
// The order carries meaning: an index is 2 for bold plus 1 for italic. Fill and Accept both
// compute with it, so the entries can't be rearranged alone.
constexpr const char* kStyles[] = {"Regular", "Italic", "Bold", "Bold Italic"};
constexpr int kPixelsPerInch = 96;
constexpr int kPointsPerInch = 72;

void RegisterTemplate() {
  // The static's initialiser runs once, so later calls don't register the template again.
  static const bool registered = [] {
    DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    dialog.x = 30;
    dialog.y = 20;
    dialog.cx = 260;
    dialog.cy = 110;
    dialog.fontFace = "MS Sans Serif";
    dialog.pointSize = 8;
    dialog.caption = "Font";
    const auto item = [](const char* className, const char* text, int id, DWORD style, short x, short y, short cx, short cy) {
      return DialogItemTemplate{className, text, id, WS_VISIBLE | style, 0, x, y, cx, cy};
    };
    dialog.items = {item("STATIC", "&Font:", -1, SS_LEFT, 6, 6, 90, 8),
                    item(WC_COMBOBOX, "", kFontFamilyList, WS_TABSTOP | CBS_DROPDOWNLIST, 6, 16, 100, 80),
                    item("STATIC", "Font st&yle:", -1, SS_LEFT, 112, 6, 60, 8),
                    item(WC_COMBOBOX, "", kFontStyleList, WS_TABSTOP | CBS_DROPDOWNLIST, 112, 16, 62, 60),
                    item("STATIC", "&Size:", -1, SS_LEFT, 180, 6, 30, 8),
                    item(WC_COMBOBOX, "", kFontSizeList, WS_TABSTOP | CBS_DROPDOWNLIST, 180, 16, 26, 80),
                    item("STATIC", "Effects", -1, SS_LEFT, 6, 40, 60, 8),
                    item(WC_BUTTON, "Stri&keout", kFontStrikeOut, BS_AUTOCHECKBOX | WS_TABSTOP, 6, 52, 70, 10),
                    item(WC_BUTTON, "&Underline", kFontUnderline, BS_AUTOCHECKBOX | WS_TABSTOP, 6, 66, 70, 10),
                    item(WC_BUTTON, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 212, 6, 42, 14),
                    item(WC_BUTTON, "Cancel", IDCANCEL, WS_TABSTOP, 212, 24, 42, 14)};
    RegisterDialogTemplate(nullptr, kTemplateName, dialog);
    return true;
  }();
  (void)registered;
}

CHOOSEFONTA* RequestOf(HWND dialog) { return reinterpret_cast<CHOOSEFONTA*>(GetWindowLongPtr(dialog, DWLP_USER)); }

void AddLine(HWND dialog, int list, const std::string& text) {
  SendDlgItemMessage(dialog, list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Gives an empty string when nothing is selected or the list reports an error, which Accept relies
// on.
std::string Selected(HWND dialog, int list) {
  const LRESULT index = SendDlgItemMessage(dialog, list, CB_GETCURSEL, 0, 0);
  if (index < 0) return {};
  const LRESULT length = SendDlgItemMessage(dialog, list, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0) return {};
  // One byte more than the length, for the terminator that CB_GETLBTEXT writes; the resize below
  // takes it off again.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  SendDlgItemMessage(dialog, list, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::strlen(text.c_str()));
  return text;
}

// The line that shows the text, else the first one.
void Select(HWND dialog, int list, const std::string& text) {
  // A start of -1 searches the list from its first line.
  const LRESULT found = SendDlgItemMessage(dialog, list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(text.c_str()));
  SendDlgItemMessage(dialog, list, CB_SETCURSEL, found >= 0 ? static_cast<WPARAM>(found) : 0, 0);
}

// The size offered that lies nearest to the one in use.
int NearestSize(int points) {
  const std::vector<int>& sizes = FontDialogSizes();
  // On a tie min_element keeps the first, and as the sizes ascend that is the smaller one: 13 lies
  // as near to 12 as to 14 and gives 12.
  return *std::min_element(sizes.begin(), sizes.end(),
                           [&](int a, int b) { return std::abs(a - points) < std::abs(b - points); });
}

void Fill(HWND dialog, const CHOOSEFONTA& request) {
  LOGFONTA start{};
  // Without the flag the structure stays zeroed, and the dialog opens with the first family,
  // Regular and 10 points.
  if ((request.Flags & CF_INITTOLOGFONTSTRUCT) && request.lpLogFont) start = *request.lpLogFont;
  for (const std::string& family : InstalledFontFamilies()) AddLine(dialog, kFontFamilyList, family);
  for (const char* style : kStyles) AddLine(dialog, kFontStyleList, style);
  for (int size : FontDialogSizes()) AddLine(dialog, kFontSizeList, std::to_string(size));
  // The name may fill its field without a terminator, so its length is bounded.
  Select(dialog, kFontFamilyList, std::string(start.lfFaceName, strnlen(start.lfFaceName, LF_FACESIZE)));
  const bool bold = start.lfWeight >= FW_SEMIBOLD;
  // Bold italic gives 2 + 1 = 3, the last entry of kStyles.
  SendDlgItemMessage(dialog, kFontStyleList, CB_SETCURSEL, (bold ? 2 : 0) + (start.lfItalic ? 1 : 0), 0);
  const int points = start.lfHeight != 0 ? FontPointsOfHeight(start.lfHeight) : 10;
  // Select looks for an exact text, so the size is first moved to one the list offers. A height of
  // -13 is 9.75 points, rounded to 10.
  Select(dialog, kFontSizeList, std::to_string(NearestSize(points)));
  const bool effects = (request.Flags & CF_EFFECTS) != 0;
  for (int box : {kFontStrikeOut, kFontUnderline}) ShowWindow(GetDlgItem(dialog, box), effects ? SW_SHOW : SW_HIDE);
  SendDlgItemMessage(dialog, kFontStrikeOut, BM_SETCHECK, start.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED, 0);
  SendDlgItemMessage(dialog, kFontUnderline, BM_SETCHECK, start.lfUnderline ? BST_CHECKED : BST_UNCHECKED, 0);
}

// The choice into the record; false when no family is listed to choose.
bool Accept(HWND dialog, CHOOSEFONTA& request) {
  const std::string family = Selected(dialog, kFontFamilyList);
  if (family.empty()) return false;
  // Working on a copy keeps the fields the dialog doesn't offer, such as the charset, and the
  // caller's font is replaced in one step below.
  LOGFONTA chosen = *request.lpLogFont;
  // No selection gives a negative index, raised to 0 for Regular.
  const LRESULT style = std::max<LRESULT>(0, SendDlgItemMessage(dialog, kFontStyleList, CB_GETCURSEL, 0, 0));
  // An empty text converts to 0, which is replaced by 10 points below.
  const int points = std::atoi(Selected(dialog, kFontSizeList).c_str());
  chosen.lfHeight = FontHeightOfPoints(points > 0 ? points : 10);
  chosen.lfWidth = 0;
  // The reverse of Fill's sum: index 3 is bold as 3 >= 2 and italic as 3 % 2 is 1.
  chosen.lfWeight = style >= 2 ? FW_BOLD : FW_NORMAL;
  chosen.lfItalic = style % 2 == 1 ? 1 : 0;
  // When the boxes are hidden, the caller's strikeout and underline stay as they were.
  if (request.Flags & CF_EFFECTS) {
    chosen.lfStrikeOut = SendDlgItemMessage(dialog, kFontStrikeOut, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
    chosen.lfUnderline = SendDlgItemMessage(dialog, kFontUnderline, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
  }
  // Clearing the whole field and copying at most 31 bytes keeps the name terminated and leaves
  // nothing of a longer old name.
  std::memset(chosen.lfFaceName, 0, LF_FACESIZE);
  std::memcpy(chosen.lfFaceName, family.c_str(), std::min<std::size_t>(family.size(), LF_FACESIZE - 1));
  *request.lpLogFont = chosen;
  // iPointSize is in tenths of a point, so 10 points are stored as 100.
  request.iPointSize = (points > 0 ? points : 10) * 10;
  return true;
}

INT_PTR Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // Stored before anything else, because the WM_COMMAND branch finds the record through it.
      SetWindowLongPtr(dialog, DWLP_USER, lParam);
      Fill(dialog, *reinterpret_cast<CHOOSEFONTA*>(lParam));
      qen::x11::CatchDialogKeys(dialog, {kFontFamilyList, kFontStyleList, kFontSizeList, kFontStrikeOut, kFontUnderline,
                                         IDOK, IDCANCEL});
      // The first tab stop, the family list, takes the keys from the start.
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        // If Accept refuses, the dialog stays open and the record is unchanged.
        if (CHOOSEFONTA* request = RequestOf(dialog); request && Accept(dialog, *request)) EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
      return TRUE;
    // Closing the window counts as Cancel.
    case WM_CLOSE: EndDialog(dialog, IDCANCEL); return TRUE;
    default: return FALSE;
  }
}

}  // namespace

// Kept in ascending order, which decides ties in NearestSize, and never empty, as NearestSize
// dereferences the minimum.
const std::vector<int>& FontDialogSizes() {
  static const std::vector<int> sizes = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
  return sizes;
}

LONG FontHeightOfPoints(int points) {
  // Negative, because LOGFONTA reads a negative height as the em size: 10 points are 13.33 pixels
  // and give -13, 12 points give -16.
  return -static_cast<LONG>(std::lround(static_cast<double>(points) * kPixelsPerInch / kPointsPerInch));
}

int FontPointsOfHeight(LONG height) {
  // The sign is dropped. Rounding to whole pixels shifts a size by at most 0.375 points, so a
  // height made by FontHeightOfPoints comes back as the same number of points.
  return static_cast<int>(std::lround(std::abs(static_cast<double>(height)) * kPointsPerInch / kPixelsPerInch));
}

BOOL ChooseFont(CHOOSEFONTA* request) {
  // The font structure is required even without CF_INITTOLOGFONTSTRUCT, since Accept reads and
  // writes through it.
  if (!request || !request->lpLogFont) return FALSE;
  RegisterTemplate();
  const INT_PTR result = DialogBoxParam(request->hInstance, kTemplateName, request->hwndOwner, Procedure,
                                        reinterpret_cast<LPARAM>(request));
  // Any result other than IDOK counts as no choice.
  return result == IDOK ? TRUE : FALSE;
}
