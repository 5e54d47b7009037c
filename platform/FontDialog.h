#pragma once
// The font dialog: a modal window where a font family, a style and a size are chosen from the fonts
// the machine has, with the underline and strike-out effects when asked for.

#include "platform/Font.h"
#include "platform/WindowTypes.h"

#include <string>
#include <vector>

constexpr DWORD CF_SCREENFONTS = 0x00000001;
constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;
constexpr DWORD CF_EFFECTS = 0x00000100;

struct CHOOSEFONTA {
  DWORD lStructSize;
  HWND hwndOwner;
  HDC hDC;
  LOGFONTA* lpLogFont;  // in (with CF_INITTOLOGFONTSTRUCT): the font in use; out: the font chosen
  INT iPointSize;       // out: the size in tenths of a point
  DWORD Flags;
  COLORREF rgbColors;
  LPARAM lCustData;
  void* lpfnHook;
  LPCSTR lpTemplateName;
  HINSTANCE hInstance;
  LPSTR lpszStyle;
  WORD nFontType;
  WORD reserved;
  INT nSizeMin;
  INT nSizeMax;
};
using CHOOSEFONT = CHOOSEFONTA;

// TRUE when a font was chosen (the record's LOGFONT then describes it); FALSE when the dialog was
// cancelled or the record has no LOGFONT.
BOOL ChooseFont(CHOOSEFONTA* request);

// The dialog's controls, for callers and tests that work it.
constexpr int kFontFamilyList = 0x0470;
constexpr int kFontStyleList = 0x0471;
constexpr int kFontSizeList = 0x0472;
constexpr int kFontStrikeOut = 0x0410;
constexpr int kFontUnderline = 0x0411;

// The sizes offered, in points; and the LOGFONT height of a size and back (96 pixels an inch).
const std::vector<int>& FontDialogSizes();
LONG FontHeightOfPoints(int points);
int FontPointsOfHeight(LONG height);
