/*
 * Opens fonts through fontconfig and Xft, and measures and draws text with them. The public text
 * calls first decode 8-bit or UTF-16 text into code points, then hand them to DrawCodes, OutCodes
 * or ExtentOf, so both character widths share one path. Those three take TextLock, fetch the font
 * selected in the DC and measure with Advance; drawing goes through DrawLine. Measuring and
 * drawing both map characters with GlyphCode, which keeps widths in step with the glyphs shown.
 * Fonts come from CreateFontIndirect, which makes sure the project's fontconfig file is loaded
 * before it looks for a match.
 */
#include "platform/Font.h"

#include "platform/x11/GdiObjects.h"
#include "platform/x11/XDisplay.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

using namespace qen::x11;

namespace {

using Codes = std::vector<FcChar32>;

// The project's fontconfig file travels with the programs; tests find it in the installation folder.
void LoadProjectFontConfig() {
  namespace fs = std::filesystem;
  // Tried in order: the folder of the running program, then QEN_INSTALL_DIR. The first file that
  // loads wins.
  std::vector<fs::path> candidates;
  std::error_code error;
  // With an error code the call does not throw; if the link can't be read, only this candidate
  // drops out.
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (!error) candidates.push_back(program.parent_path() / "fonts.conf");
  if (const char* install = std::getenv("QEN_INSTALL_DIR")) candidates.push_back(fs::path(install) / "fonts.conf");
  for (const fs::path& candidate : candidates) {
    if (!fs::exists(candidate, error)) continue;
    // Each candidate gets a fresh configuration, made current only after it has parsed and its
    // font list is built. If no candidate succeeds, fontconfig keeps to its own default
    // configuration.
    FcConfig* config = FcConfigCreate();
    if (FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(candidate.c_str()), FcTrue) &&
        FcConfigBuildFonts(config) && FcConfigSetCurrent(config)) {
      FcConfigDestroy(config);  // the current configuration holds its own reference
      return;
    }
    FcConfigDestroy(config);
  }
}

void EnsureFontConfig() {
  // Threads that arrive during the first load wait for it to end, so none goes on with a
  // half-loaded configuration.
  static std::once_flag once;
  std::call_once(once, LoadProjectFontConfig);
}

// Windows-1252 for the 8-bit texts of the system.
FcChar32 FromWindows1252(unsigned char byte) {
  // Only bytes 0x80 to 0x9F differ from their Unicode code points: 0x80 reads high[0] and gives
  // 0x20AC, the euro sign. The five bytes the code page leaves undefined, such as 0x81, map to
  // themselves.
  static const FcChar32 high[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                    0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
  return byte >= 0x80 && byte < 0xA0 ? high[byte - 0x80] : byte;
}

// A negative count means the text is zero-terminated; any other count is taken as it is, zeros
// inside the text included. A null text gives no codes.
Codes Decode(LPCSTR text, int count) {
  Codes codes;
  if (!text) return codes;
  const std::size_t length = count < 0 ? std::strlen(text) : static_cast<std::size_t>(count);
  codes.reserve(length);
  // The cast to unsigned char matters where char is signed: a byte such as 0xE9 would otherwise
  // turn into a huge code.
  for (std::size_t i = 0; i < length; ++i) codes.push_back(FromWindows1252(static_cast<unsigned char>(text[i])));
  return codes;
}

Codes Decode(LPCWSTR text, int count) {
  Codes codes;
  if (!text) return codes;
  std::size_t length = 0;
  if (count < 0) {
    while (text[length]) ++length;
  } else {
    length = static_cast<std::size_t>(count);
  }
  for (std::size_t i = 0; i < length; ++i) {
    const FcChar32 unit = text[i];
    // A high surrogate followed by a low one makes a single code point: 0xD83D 0xDE00 gives
    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The test of i + 1 keeps the look ahead inside the
    // text, and a surrogate without its partner passes through unchanged.
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      codes.push_back(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else {
      codes.push_back(unit);
    }
  }
  return codes;
}

// Opens the closest match at an em size of the given pixels, or returns null. The caller closes
// the font with XftFontClose.
XftFont* OpenXftFont(const LOGFONTA& description, double pixels) {
  DisplayState& state = Layer();
  const char* face = description.lfFaceName[0] ? description.lfFaceName : "MS Sans Serif";
  // A face name may fill all LF_FACESIZE bytes without a terminator, so the copy is bounded and
  // one zero byte longer.
  char faceName[LF_FACESIZE + 1] = {};
  std::memcpy(faceName, face, strnlen(face, LF_FACESIZE));
  // Weights collapse to two: 600 and up asks for bold, anything lower for medium.
  FcPattern* wanted = FcPatternBuild(nullptr, XFT_FAMILY, FcTypeString, faceName, XFT_PIXEL_SIZE, FcTypeDouble, pixels,
                                     XFT_WEIGHT, FcTypeInteger,
                                     description.lfWeight >= FW_SEMIBOLD ? XFT_WEIGHT_BOLD : XFT_WEIGHT_MEDIUM, XFT_SLANT,
                                     FcTypeInteger, description.lfItalic ? XFT_SLANT_ITALIC : XFT_SLANT_ROMAN, nullptr);
  if (!wanted) return nullptr;
  FcResult result = FcResultNoMatch;
  // Matching picks the nearest installed font, so an unknown family normally still gives a usable
  // one.
  FcPattern* match = XftFontMatch(state.display, state.screen, wanted, &result);
  FcPatternDestroy(wanted);
  if (!match) return nullptr;
  // A font that is open already comes back from Xft's cache without taking the pattern.
  XftFont* font = XftFontOpenPattern(state.display, match);
  // Once the font holds this very pattern, it owns it, and freeing it here would leave the font
  // with a dead pointer. If opening failed, the pattern is still ours to free.
  if (!font || font->pattern != match) FcPatternDestroy(match);
  return font;
}

// The pen advance of the codes from begin up to, not including, end. It is the distance to the
// next character rather than the width of the ink, so trailing spaces count. Callers hold
// TextLock.
int Advance(XftFont* font, const Codes& codes, std::size_t begin, std::size_t end) {
  if (end <= begin) return 0;
  Codes mapped(codes.begin() + static_cast<std::ptrdiff_t>(begin), codes.begin() + static_cast<std::ptrdiff_t>(end));
  for (FcChar32& code : mapped) code = GlyphCode(font, code);
  XGlyphInfo extents{};
  XftTextExtents32(Layer().display, font, mapped.data(), static_cast<int>(mapped.size()), &extents);
  return extents.xOff;
}

XftColor ColorOf(COLORREF color) {
  XftColor result{};
  result.pixel = PixelOf(color);
  // Multiplying by 257 stretches 8 bits over the full 16-bit range: 0 stays 0, 128 becomes 32896
  // and 255 becomes 65535.
  result.color.red = static_cast<unsigned short>(GetRValue(color) * 257);
  result.color.green = static_cast<unsigned short>(GetGValue(color) * 257);
  result.color.blue = static_cast<unsigned short>(GetBValue(color) * 257);
  result.color.alpha = 0xFFFF;
  return result;
}

// One line of text at a baseline, with the opaque background and underlines the DC and font ask for.
// underlineIndex underlines one character (the "&" prefix), -1 none.
void DrawLine(DeviceContext& dc, FontObject& font, int x, int baseline, const Codes& codes, int underlineIndex) {
  const int width = Advance(font.font, codes, 0, codes.size());
  XftDraw* draw = TextSurface(dc);
  const XftColor textColor = ColorOf(dc.textColor);
  // The background goes down before the glyphs, or it would cover them. It spans the full line
  // from ascent to descent, whatever the characters' shapes.
  if (dc.backgroundMode == OPAQUE && width > 0) {
    const XftColor background = ColorOf(dc.backgroundColor);
    XftDrawRect(draw, &background, x, baseline - font.ascent, static_cast<unsigned>(width),
                static_cast<unsigned>(font.ascent + font.descent));
  }
  Codes mapped = codes;
  for (FcChar32& code : mapped) code = GlyphCode(font.font, code);
  if (!mapped.empty()) XftDrawString32(draw, &textColor, font.font, x, baseline, mapped.data(), static_cast<int>(mapped.size()));
  // The underline grows with the font but stays at least one pixel: an em of 13 gives 13 / 14 = 0,
  // raised to 1, and an em of 28 gives 2.
  const unsigned thickness = static_cast<unsigned>(std::max(1, font.emPixels / 14));
  if (font.description.lfUnderline && width > 0) {
    XftDrawRect(draw, &textColor, x, baseline + 1, static_cast<unsigned>(width), thickness);
  }
  if (underlineIndex >= 0 && static_cast<std::size_t>(underlineIndex) < codes.size()) {
    const auto index = static_cast<std::size_t>(underlineIndex);
    // The advance of the characters before the marked one gives its offset from x; its own advance
    // gives the length of the underline.
    const int start = Advance(font.font, codes, 0, index);
    const int length = Advance(font.font, codes, index, index + 1);
    if (length > 0) XftDrawRect(draw, &textColor, x + start, baseline + 1, static_cast<unsigned>(length), thickness);
  }
}

// One line ready to draw, with the prefixes already removed. underlineIndex counts within this
// line's codes; -1 means no underlined character.
struct TextLine {
  Codes codes;
  int underlineIndex = -1;
};

// Splits a text into the lines DrawText shows: line ends (unless single line), the "&" prefix rule
// ("&&" shows "&", "&x" shows x underlined, a last lone "&" shows nothing) and word breaks.
std::vector<TextLine> LayoutText(XftFont* font, const Codes& text, UINT format, int width) {
  // Starting with one paragraph means that an empty text still yields one empty line, and so one
  // line of height.
  std::vector<TextLine> paragraphs(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const FcChar32 code = text[i];
    // Fetched anew for each character, because emplace_back below may move the paragraphs and
    // leave an older reference dangling.
    TextLine& line = paragraphs.back();
    if (code == '\r' || code == '\n') {
      // In single-line mode line ends are dropped, not turned into spaces: "a\nb" shows as "ab".
      if (!(format & DT_SINGLELINE)) {
        // A CR LF pair counts as one line end.
        if (code == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        paragraphs.emplace_back();
      }
      continue;
    }
    if (code == '&' && !(format & DT_NOPREFIX)) {
      if (i + 1 >= text.size()) break;
      ++i;
      // Taken before the character is added, so the size is the index it will get: "Save &As"
      // gives 5. A later prefix in the same paragraph replaces an earlier one.
      if (text[i] != '&') line.underlineIndex = static_cast<int>(line.codes.size());
      line.codes.push_back(text[i]);
      continue;
    }
    line.codes.push_back(code == '\t' ? ' ' : code);
  }
  if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) return paragraphs;

  std::vector<TextLine> lines;
  for (const TextLine& paragraph : paragraphs) {
    const Codes& codes = paragraph.codes;
    std::size_t start = 0;
    for (;;) {
      // The longest piece ending at a space (or the paragraph's end) that fits; a first word wider than
      // the rectangle stays whole.
      std::size_t end = codes.size() + 1;
      // The end starts as size + 1, meaning nothing fits yet. For "ab cd ef" with room for "ab
      // cd", the breaks at 2 and 5 fit and 8 is too wide, so the end is 5 and the next line starts
      // at 6. The search stops at the first piece that is too wide, and i also reaches
      // codes.size() so that the last word is tried.
      for (std::size_t i = start; i <= codes.size(); ++i) {
        if (i < codes.size() && codes[i] != ' ') continue;
        if (Advance(font, codes, start, i) > width) break;
        end = i;
      }
      // Not even the first word fitted, so the line runs to the next space. This also makes sure
      // that start moves on and the loop ends.
      if (end > codes.size()) {
        end = start;
        while (end < codes.size() && codes[end] != ' ') ++end;
      }
      TextLine line;
      line.codes.assign(codes.begin() + static_cast<std::ptrdiff_t>(start), codes.begin() + static_cast<std::ptrdiff_t>(end));
      // The index counts from the paragraph's start and must be shifted to the line: index 6 in a
      // line that starts at 6 becomes 0. Lines without the marked character keep -1.
      if (paragraph.underlineIndex >= static_cast<int>(start) && paragraph.underlineIndex < static_cast<int>(end)) {
        line.underlineIndex = paragraph.underlineIndex - static_cast<int>(start);
      }
      lines.push_back(std::move(line));
      // The spaces at a break belong to neither line, and trailing spaces don't open another one.
      start = end;
      while (start < codes.size() && codes[start] == ' ') ++start;
      if (start >= codes.size()) break;
    }
  }
  return lines;
}

// Lays the text out once, then either reports its size or draws it. The lock is held throughout,
// so the font is used by one thread at a time.
int DrawCodes(HDC handle, const Codes& text, RECT* rect, UINT format) {
  if (!handle || !rect) return 0;
  DeviceContext& dc = *ToDc(handle);
  std::lock_guard guard(TextLock());
  FontObject& font = SelectedFont(dc);
  const int lineHeight = font.ascent + font.descent;
  const int width = rect->right - rect->left;
  const std::vector<TextLine> lines = LayoutText(font.font, text, format, width);
  int widest = 0;
  std::vector<int> widths;
  for (const TextLine& line : lines) {
    widths.push_back(Advance(font.font, line.codes, 0, line.codes.size()));
    widest = std::max(widest, widths.back());
  }
  const int height = lineHeight * static_cast<int>(lines.size());
  // Only right and bottom change, and nothing is drawn. The wrapping has already used the incoming
  // width, so with DT_WORDBREAK the caller must set right beforehand.
  if (format & DT_CALCRECT) {
    rect->right = rect->left + widest;
    rect->bottom = rect->top + height;
    return height;
  }
  int top = rect->top;
  // Vertical placement applies only to single lines. For a rectangle from 10 to 40 and a line
  // height of 16, DT_VCENTER gives top = 10 + (30 - 16) / 2 = 17.
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    else if (format & DT_BOTTOM) top = rect->bottom - lineHeight;
  }
  // The clip is narrowed to the rectangle just for this text, so the DC's own clip is kept aside
  // and put back after the last line.
  const bool wasClipped = dc.clipped;
  const RECT oldClip = dc.clip;
  if (!(format & DT_NOCLIP)) IntersectClipRect(handle, rect->left, rect->top, rect->right, rect->bottom);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    int x = rect->left;
    if (format & DT_CENTER) x = rect->left + (width - widths[i]) / 2;
    else if (format & DT_RIGHT) x = rect->right - widths[i];
    DrawLine(dc, font, x, top + static_cast<int>(i) * lineHeight + font.ascent, lines[i].codes, lines[i].underlineIndex);
  }
  if (!(format & DT_NOCLIP)) {
    // The fields go back first, so that intersecting the old clip with itself below leaves it
    // unchanged and puts it in force again.
    dc.clipped = wasClipped;
    dc.clip = oldClip;
    if (wasClipped) {
      IntersectClipRect(handle, oldClip.left, oldClip.top, oldClip.right, oldClip.bottom);
    } else {
      // There was no clip before, so it is lifted in both places that hold one: the graphics
      // context and the Xft surface.
      XSetClipMask(Layer().display, dc.gc, None);
      XftDrawSetClip(TextSurface(dc), nullptr);
    }
  }
  return (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)) ? top - rect->top + height : height;
}

BOOL OutCodes(HDC handle, int x, int y, const Codes& codes) {
  if (!handle) return FALSE;
  DeviceContext& dc = *ToDc(handle);
  std::lock_guard guard(TextLock());
  FontObject& font = SelectedFont(dc);
  const int width = Advance(font.font, codes, 0, codes.size());
  // With TA_UPDATECP the DC's current position replaces the x and y passed in.
  if (dc.textAlign & TA_UPDATECP) {
    x = dc.position.x;
    y = dc.position.y;
  }
  int baseline = y + font.ascent;
  // TA_BASELINE (24) contains the bit of TA_BOTTOM (8), so it is compared whole and tested first.
  // With ascent 12, descent 3 and y = 100, the baseline is 112 by default, 100 for TA_BASELINE and
  // 97 for TA_BOTTOM.
  if ((dc.textAlign & TA_BASELINE) == TA_BASELINE) baseline = y;
  else if (dc.textAlign & TA_BOTTOM) baseline = y - font.descent;
  int left = x;
  // The same holds here: TA_CENTER (6) contains the bit of TA_RIGHT (2) and must be ruled out
  // first.
  if ((dc.textAlign & TA_CENTER) == TA_CENTER) left = x - width / 2;
  else if (dc.textAlign & TA_RIGHT) left = x - width;
  DrawLine(dc, font, left, baseline, codes, -1);
  if (dc.textAlign & TA_UPDATECP) dc.position.x = x + width;
  return TRUE;
}

// The height is the font's full line height whatever the text, so an empty text measures 0 wide
// but one line high.
BOOL ExtentOf(HDC handle, const Codes& codes, SIZE* size) {
  if (!handle || !size) return FALSE;
  std::lock_guard guard(TextLock());
  FontObject& font = SelectedFont(*ToDc(handle));
  *size = SIZE{Advance(font.font, codes, 0, codes.size()), font.ascent + font.descent};
  return TRUE;
}

}  // namespace

namespace qen::x11 {

// Recursive, so a thread that holds it can call another function that takes it. Being a local
// static, it is built on first use.
std::recursive_mutex& TextLock() {
  static std::recursive_mutex lock;
  return lock;
}

// Symbol fonts often keep their glyphs in the private range from 0xF000: 0x41 becomes 0xF041 if
// the font has that glyph and lacks 0x41 itself. Otherwise the code stays as it is.
FcChar32 GlyphCode(XftFont* font, FcChar32 code) {
  Display* display = Layer().display;
  if (code < 0x100 && !XftCharExists(display, font, code) && XftCharExists(display, font, 0xF000 + code)) {
    return 0xF000 + code;
  }
  return code;
}

// The font is null when creation failed halfway, and then there is nothing to close.
FontObject::~FontObject() {
  if (font) {
    std::lock_guard guard(TextLock());
    XftFontClose(Layer().display, font);
  }
}

}  // namespace qen::x11

HFONT CreateFontIndirect(const LOGFONTA* description) {
  if (!description) return nullptr;
  Layer();
  // Must come before any font is opened, or the match would run against fontconfig's default
  // configuration.
  EnsureFontConfig();
  std::lock_guard guard(TextLock());
  auto object = std::make_unique<FontObject>();
  object->description = *description;
  // The em size for a height of 0, about 13.9 pixels.
  double pixels = 16.0 / 1.15;
  if (description->lfHeight < 0) {
    pixels = -static_cast<double>(description->lfHeight);
  } else if (description->lfHeight > 0) {
    // A positive height is the cell height: find the em size whose ascent and descent add up to it.
    XftFont* probe = OpenXftFont(*description, description->lfHeight);
    if (!probe) return nullptr;
    const int cell = probe->ascent + probe->descent;
    XftFontClose(Layer().display, probe);
    // Scales the em by the ratio of wanted to measured height: if 16 is asked and an em of 16
    // gives a cell of 19, the em becomes 16 * 16 / 19, about 13.5. A probe without height leaves
    // the value unscaled.
    pixels = cell > 0 ? description->lfHeight * static_cast<double>(description->lfHeight) / cell : description->lfHeight;
  }
  object->font = OpenXftFont(*description, std::max(1.0, pixels));
  if (!object->font) return nullptr;
  object->ascent = object->font->ascent;
  object->descent = object->font->descent;
  object->emPixels = static_cast<int>(std::lround(pixels));
  object->maximumWidth = object->font->max_advance_width;
  const Codes sample = {'x'};
  object->averageWidth = Advance(object->font, sample, 0, 1);
  // The cast to the base comes first, so the handle holds the address of the GdiObject part. From
  // here on the unique_ptr no longer frees the object.
  return reinterpret_cast<HFONT>(static_cast<GdiObject*>(object.release()));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outputPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, LPCSTR faceName) {
  LOGFONTA description{height,
                       width,
                       escapement,
                       orientation,
                       weight,
                       static_cast<BYTE>(italic),
                       static_cast<BYTE>(underline),
                       static_cast<BYTE>(strikeOut),
                       static_cast<BYTE>(charSet),
                       static_cast<BYTE>(outputPrecision),
                       static_cast<BYTE>(clipPrecision),
                       static_cast<BYTE>(quality),
                       static_cast<BYTE>(pitchAndFamily),
                       {}};
  // Longer names are cut to 31 characters and a terminator. A null name leaves the field empty,
  // and OpenXftFont then falls back to its default face.
  if (faceName) std::snprintf(description.lfFaceName, sizeof description.lfFaceName, "%s", faceName);
  return CreateFontIndirect(&description);
}

UINT SetTextAlign(HDC dc, UINT align) {
  if (!dc) return 0xFFFFFFFF;
  // Returns the alignment it replaces, so a caller can restore it later.
  return std::exchange(ToDc(dc)->textAlign, align);
}

UINT GetTextAlign(HDC dc) { return dc ? ToDc(dc)->textAlign : 0xFFFFFFFF; }

// Decode would read a negative count as a zero-terminated text; here it is raised to 0 and means
// no text.
BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count) { return OutCodes(dc, x, y, Decode(text, std::max(0, count))); }

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count) { return OutCodes(dc, x, y, Decode(text, std::max(0, count))); }

// The count goes through unchanged, so -1 reaches Decode and has it look for the terminator.
int DrawText(HDC dc, LPCSTR text, int count, RECT* rect, UINT format) { return DrawCodes(dc, Decode(text, count), rect, format); }

int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format) {
  return DrawCodes(dc, Decode(text, count), rect, format);
}

BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int count, SIZE* size) {
  return ExtentOf(dc, Decode(text, std::max(0, count)), size);
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size) {
  return ExtentOf(dc, Decode(text, std::max(0, count)), size);
}

BOOL GetTextMetrics(HDC dc, TEXTMETRICA* metrics) {
  if (!dc || !metrics) return FALSE;
  std::lock_guard guard(TextLock());
  const FontObject& font = SelectedFont(*ToDc(dc));
  *metrics = TEXTMETRICA{};
  metrics->tmAscent = font.ascent;
  metrics->tmDescent = font.descent;
  metrics->tmHeight = font.ascent + font.descent;
  // The part of the line height beyond the em: ascent 13 and descent 3 with an em of 13 give 3. It
  // is held at 0 for fonts whose cell is smaller than their em.
  metrics->tmInternalLeading = std::max(0, metrics->tmHeight - font.emPixels);
  metrics->tmAveCharWidth = font.averageWidth;
  metrics->tmMaxCharWidth = font.maximumWidth;
  // A weight of 0 leaves the choice open and is reported as 400. Weight, italic, underline and
  // charset echo the description asked for, not the font that matched.
  metrics->tmWeight = font.description.lfWeight ? font.description.lfWeight : FW_NORMAL;
  metrics->tmDigitizedAspectX = 96;
  metrics->tmDigitizedAspectY = 96;
  metrics->tmFirstChar = 0x20;
  metrics->tmLastChar = 0xFF;
  metrics->tmDefaultChar = 0x1F;
  metrics->tmBreakChar = 0x20;
  metrics->tmItalic = font.description.lfItalic;
  metrics->tmUnderlined = font.description.lfUnderline;
  metrics->tmStruckOut = font.description.lfStrikeOut;
  metrics->tmCharSet = font.description.lfCharSet;
  return TRUE;
}

std::vector<std::string> InstalledFontFamilies() {
  EnsureFontConfig();
  std::vector<std::string> families;
  FcPattern* any = FcPatternCreate();
  FcObjectSet* wanted = FcObjectSetBuild(FC_FAMILY, nullptr);
  // If either object could not be made, fonts stays null, the loop is skipped and the result is
  // empty.
  FcFontSet* fonts = any && wanted ? FcFontList(nullptr, any, wanted) : nullptr;
  for (int i = 0; fonts && i < fonts->nfont; ++i) {
    FcChar8* family = nullptr;
    // A font may name its family in several languages: the first name is the one it is known by.
    if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family)
      families.emplace_back(reinterpret_cast<const char*>(family));
  }
  // The family pointers belong to this set, so it may go only after the names are copied into
  // strings.
  if (fonts) FcFontSetDestroy(fonts);
  if (wanted) FcObjectSetDestroy(wanted);
  if (any) FcPatternDestroy(any);
  // unique removes only neighbouring duplicates, so the sort has to come first.
  std::sort(families.begin(), families.end());
  families.erase(std::unique(families.begin(), families.end()), families.end());
  return families;
}
