/*
 * Builds a line from an icon, a prompt and a value field, and edits the value one key at a time.
 * Prompt texts pass through FitPrompt, which picks a face and divides the width between prompt and
 * value field. SetValueText puts up a default that the first typed character replaces. ProcessKey
 * reads the value back from the field, changes it and shows it again, so the field's own text is
 * the store of what was typed. Once ProcessKey returns true, GetValue hands over the result.
 */
#include "widgets/InputLine.h"

#include "framework/KeyCodes.h"
#include "settings/CConfig.h"
#include "widgets/PanelLook.h"
#include "widgets/WideText.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr COLORREF kBlue = 0xFF0000;
constexpr int kPromptEndText = 178;
constexpr int kLineWidth = 640;
constexpr int kPromptLeft = 31, kPromptWidth = 300, kFieldGap = 4, kNarrowestValue = 130;
// The widget draws its text 5 pixels in from its left edge.
constexpr int kTextMargin = 5;
// What remains with the value field at its narrowest: 640 - 31 - 8 - 130 = 471.
constexpr int kWidestPrompt = kLineWidth - kPromptLeft - 2 * kFieldGap - kNarrowestValue;

// The faces a prompt is tried in, roomiest first.
struct PromptLook {
  int size;
  int weight;
  bool twoLines;
};
constexpr PromptLook kPromptLooks[] = {{16, 800, false}, {14, 800, false}, {12, 700, false}, {12, 700, true},
                                       {11, 700, true}};
constexpr int kLookCount = static_cast<int>(sizeof kPromptLooks / sizeof kPromptLooks[0]);

HFONT MakePromptFont(const PromptLook& look) {
  LOGFONT font{};
  // A negative height asks for the height of the characters, not of the whole cell.
  font.lfHeight = -look.size;
  font.lfWeight = look.weight;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfOutPrecision = 2;
  std::strcpy(font.lfFaceName, "Arial");
  return CreateFontIndirect(&font);
}

// DT_VCENTER works only together with DT_SINGLELINE, so the two-line look goes without it.
UINT PromptFormat(const PromptLook& look) {
  return look.twoLines ? DT_RIGHT | DT_WORDBREAK : DT_RIGHT | DT_VCENTER | DT_SINGLELINE;
}

// The width the prompt needs in the look, or 0 when it does not fit at the widest.
int NeededWidth(HDC dc, const std::u16string& text, const PromptLook& look, int height) {
  HFONT font = MakePromptFont(look);
  HGDIOBJ previous = SelectObject(dc, font);
  // DT_CALCRECT draws nothing: it widens this rectangle for a single line and lengthens it
  // downwards for wrapped text, so both width and height are checked below.
  RECT room{0, 0, kWidestPrompt - kTextMargin, 0};
  DrawTextW(dc, text.c_str(), -1, &room, PromptFormat(look) | DT_CALCRECT);
  // A font must be out of the device context before it can be deleted.
  SelectObject(dc, previous);
  DeleteObject(font);
  const int width = static_cast<int>(room.right - room.left) + kTextMargin;
  if (width > kWidestPrompt || room.bottom - room.top > height) return 0;
  // A measured 200 gives 205 and is raised to 300; 400 gives 405; 480 gives 485, which is over 471
  // and has already returned 0.
  return std::max(width, kPromptWidth);
}

// Keeps the low byte of each character, so only codes up to 255 come through unchanged.
std::string Narrow(const WCHAR* text) {
  std::string narrow;
  for (const WCHAR* c = text; c && *c; ++c) narrow.push_back(static_cast<char>(*c & 0xFF));
  return narrow;
}

// Keypad and OEM keys stand for the characters printed on them.
int KeyAsCharacter(int key) {
  if (key >= 96 && key <= 105) return '0' + key - 96;
  switch (key) {
    case 107:
    case 187:
      return '+';
    case 109:
    case 189:
      return '-';
    case 110:
    case 190:
      return '.';
    case 188:
      return ',';
    default:
      return key;
  }
}

}  // namespace

CInputLine::CInputLine(TWin* parent) {
  SetParentWin(parent);
  SetPos(0, 376);
  SetSize(kLineWidth, 28);
  SetEdge(kRaisedEdge);
  SetBackgroundColor(kGrey);
  SetCaption("Input Line");
  Create();

  icon.SetParentWin(this);
  icon.SetPos(4, 3);
  icon.SetSize(23, 23);
  icon.SetEdge(kSunkenEdge);
  icon.SetFont("Arial", 18, 900, 0);
  icon.SetTextFormat(DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  icon.SetTextColor(kBlue);
  icon.SetTextA("?", TRANSPARENT);
  icon.Create();

  prompt.SetParentWin(this);
  prompt.SetPos(kPromptLeft, 3);
  prompt.SetSize(kPromptWidth, 23);
  prompt.SetFont("Arial", 16, 800, 0);
  prompt.SetTextFormat(DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  prompt.SetBackgroundColor(kGrey);
  prompt.Create();

  valueField.SetParentWin(this);
  // The position is set first because the size is worked out from it: x is 31 + 300 + 4 = 335,
  // leaving 640 - 335 - 4 = 301.
  valueField.SetPos(prompt.GetX() + prompt.GetWidth() + 4, 3);
  valueField.SetSize(GetWidth() - valueField.GetX() - 4, 23);
  valueField.SetFont("Arial", 16, 600, 0);
  valueField.SetEdge(kSunkenEdge);
  valueField.SetTextFormat(DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  valueField.SetBackgroundColor(kWhite);
  valueField.Create();
}

void CInputLine::FitPrompt(const std::u16string& text) {
  int look = 0;
  int width = kPromptWidth;
  HDC dc = prompt.GetDC();
  if (dc) {
    for (look = 0; look < kLookCount; ++look) {
      width = NeededWidth(dc, text, kPromptLooks[look], kPromptLooks[look].twoLines ? GetHeight() - 2 : 23);
      if (width) break;
    }
    // No look fits, so the last one is used at the greatest width.
    if (look == kLookCount) {
      look = kLookCount - 1;
      width = kWidestPrompt;
    }
    prompt.ReleaseDC(dc);
  }
  // promptWidth starts at 0 and a chosen width is at least 300, so the first call goes on; later
  // calls with the same fit leave both widgets alone.
  if (look == promptLook && width == promptWidth) return;
  promptLook = look;
  promptWidth = width;
  const PromptLook& chosen = kPromptLooks[look];
  prompt.SetFont("Arial", chosen.size, chosen.weight, 0);
  prompt.SetTextFormat(static_cast<int>(PromptFormat(chosen)));
  prompt.SetPos(kPromptLeft, chosen.twoLines ? 1 : 3);
  prompt.SetSize(width, chosen.twoLines ? GetHeight() - 2 : 23);
  prompt.Move();
  // The value field takes what the prompt leaves: a prompt of 471 puts it at 506 with a width of
  // 130.
  valueField.SetPos(kPromptLeft + width + kFieldGap, 3);
  valueField.SetSize(GetWidth() - valueField.GetX() - kFieldGap, 23);
  valueField.Move();
}

void CInputLine::SetPromptText(const char* text) { SetPromptTextW(Widen(text ? text : "").c_str()); }

void CInputLine::SetPromptTextW(const WCHAR* text) {
  FitPrompt(text ? text : u"");
  prompt.SetTextW(text, TRANSPARENT);
}

// Trailing colons and blanks are stripped before the language's own ending is added, so the ending
// is not doubled. The first character always stays, even if it is a colon.
void CInputLine::SetPrompt(const char* text) {
  std::string shown = text ? text : "";
  if (shown.empty()) {
    SetPromptText("");
    return;
  }
  while (shown.size() > 1 && (shown.back() == ':' || shown.back() == ' ')) shown.pop_back();
  shown += GetLanguageText(kPromptEndText);
  SetPromptText(shown.c_str());
}

void CInputLine::SetPromptById(int textId) { SetPrompt(std::string(GetLanguageText(textId)).c_str()); }

void CInputLine::ShowPromptLabel() { prompt.ShowWidget(); }

void CInputLine::ShowPrompt(int type) {
  SetIcon(type);
  prompt.ShowWidget();
  valueField.ShowWidget();
  Refresh();
  iconType = type;
}

// Prompt and value field go, but the icon may stay: 0 hides it, 1 makes it green, 2 blue, and
// another type keeps its colour.
void CInputLine::HidePrompt(int type) {
  if (type == 1 || type == 2) {
    icon.SetTextColor(type == 1 ? kGreen : kBlue);
    icon.Move();
  } else if (type != 0) {
    icon.Move();
  } else {
    icon.HideWidget();
  }
  prompt.HideWidget();
  valueField.HideWidget();
  Refresh();
}

void CInputLine::SetIcon(int type) {
  if (type == 1) icon.SetTextColor(kGreen);
  if (type == 2) icon.SetTextColor(kBlue);
  if (type != 0) {
    icon.ShowWidget();
    icon.Move();
  } else {
    icon.HideWidget();
  }
  iconType = type;
}

void CInputLine::HideIcon() {
  icon.HideWidget();
  iconType = 0;
}

// A default is drawn in white and OPAQUE, a typed value in black and TRANSPARENT. An empty text or
// a lone blank becomes two blanks, since ProcessKey takes one blank for an empty value.
void CInputLine::SetValueText(const char* text) {
  const char* shown = text ? text : "";
  valueField.SetTextColor(kWhite);
  if (shown[0] == 0 || std::strcmp(shown, " ") == 0) shown = "  ";
  valueField.SetTextA(shown, OPAQUE);
  defaultShown = true;
  std::strncpy(defaultText, shown, kDefaultTextSize - 1);
  // strncpy writes no end mark when the text fills the buffer.
  defaultText[kDefaultTextSize - 1] = 0;
}

void CInputLine::SetValueTextById(int textId) { SetValueText(std::string(GetLanguageText(textId)).c_str()); }

// A value that is too long loses its blanks first and is cut only if still too long: with a
// maximum of 5, "12 345" becomes "12345", and "1234567" is cut to the same. A negative maximum
// removes blanks but cuts nothing.
void CInputLine::ShowValueW(const WCHAR* value, int maximumLength) {
  valueField.SetTextColor(0);
  std::u16string shown = value ? value : u"";
  if (static_cast<int>(shown.size()) > maximumLength) {
    std::u16string packed;
    for (char16_t c : shown)
      if (c != u' ') packed.push_back(c);
    if (maximumLength >= 0 && static_cast<int>(packed.size()) > maximumLength) packed.resize(maximumLength);
    shown = packed;
  }
  if (shown.empty()) shown = u" ";
  valueField.SetTextW(shown.c_str(), TRANSPARENT);
  defaultShown = false;
}

void CInputLine::ShowValue(const TString& value, int maximumLength) {
  ShowValueW(Widen(value.GetText()).c_str(), maximumLength);
}

// The stored default stands in when the field holds no text.
void CInputLine::GetValue(TString& out) {
  std::string value = valueField.GetTextA() ? valueField.GetTextA() : "";
  if (value.empty()) value = defaultText;
  out.Free();
  if (value.empty())
    out.AppendBytes("", 1);
  else
    out.Assign(value.c_str());
}

// Returns true only when Enter or a terminator ends the input; an edit and a refused key both
// return false. A filter without terminators refuses every key, Enter included.
bool CInputLine::ProcessKey(const CInputFilter& filter) {
  if (filter.terminatorCount <= 0 || !filter.terminators) return false;
  int key = filter.key;
  bool terminator = false;
  for (int i = 0; i < filter.terminatorCount; ++i) terminator = terminator || filter.terminators[i] == key;
  if (terminator) key = KEY_ENTER;
  std::string value = Narrow(valueField.GetTextW());
  // A lone blank is how an empty value is shown, not a character of it.
  if (value == " ") value.clear();
  key = KeyAsCharacter(key);
  const char* allowed = filter.allowed.GetText() ? filter.allowed.GetText() : "";
  const int allowedLength = static_cast<int>(std::strlen(allowed));
  const bool special = key == KEY_BACKSPACE || key == KEY_ENTER || key == KEY_RESTORE_DEFAULT || key == KEY_SIGN;
  // memchr compares single bytes, so without the range check key 304 would pass as 48, the
  // character '0'.
  const bool inAllowed = key > 0 && key < 256 && std::memchr(allowed, key, allowedLength) != nullptr;
  if (!terminator && !special && !inAllowed) return false;

  // The first edit replaces the default: with "100" offered, typing 5 gives "5".
  auto clearDefault = [&] {
    if (defaultShown) {
      value.clear();
      defaultShown = false;
    }
  };
  switch (key) {
    case '.':
      clearDefault();
      if (value.find('.') == std::string::npos) value += '.';
      break;
    // The sign goes to the front wherever typing stands: "12" becomes "-12", and a second minus
    // changes nothing. Plus only takes the minus away.
    case '-':
      clearDefault();
      if (value.empty() || value[0] != '-') value.insert(value.begin(), '-');
      break;
    case '+':
      clearDefault();
      if (!value.empty() && value[0] == '-') value.erase(value.begin());
      break;
    case KEY_SIGN: {
      // The sign key skips the check against allowed, so it is judged here by the last character:
      // a list that permits signs must end in '+' or '-'. An empty list permits it.
      const char last = allowedLength ? allowed[allowedLength - 1] : 0;
      if (allowedLength && last != '+' && last != '-') return false;
      clearDefault();
      if (!value.empty() && value[0] == '-')
        value.erase(value.begin());
      else
        value.insert(value.begin(), '-');
      break;
    }
    case KEY_RESTORE_DEFAULT:
      // The copy is needed because SetValueText writes into defaultText while reading its
      // argument.
      SetValueText(std::string(defaultText).c_str());
      return false;
    case KEY_BACKSPACE:
      // A default cannot be shortened, only replaced or accepted.
      if (defaultShown) return false;
      if (!value.empty()) value.pop_back();
      break;
    case KEY_ENTER:
      // The text stays as it is, so an untouched default counts as entered.
      defaultShown = false;
      return true;
    default:
      clearDefault();
      value += static_cast<char>(key);
      edited = true;
      break;
  }
  TString shown(value.c_str());
  // ShowValue applies the length limit, so a digit added to a full value without blanks is dropped
  // again.
  ShowValue(shown, filter.maximumLength);
  return false;
}

bool CInputLine::EditValue(int key, const char* allowed, const int* terminators, int count, int maximumLength) {
  CInputFilter filter;
  filter.key = key;
  filter.allowed.Assign(allowed ? allowed : "");
  filter.terminators = terminators;
  filter.terminatorCount = count;
  filter.maximumLength = maximumLength;
  return ProcessKey(filter);
}

// Both set keys end the input just as Enter does.
bool CInputLine::EditValueDefault(int key, const char* allowed, int maximumLength) {
  static constexpr int kTerminators[] = {KEY_ABS_SET, KEY_INC_SET};
  return EditValue(key, allowed, kTerminators, 2, maximumLength);
}

// The list ends in '-', which lets the sign key work.
bool CInputLine::EditNumber(int key) { return EditValueDefault(key, "0123456789.+-", 20); }
