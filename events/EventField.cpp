/*
 * Turns typed text and program file keywords into event values, and values back into text.
 * CDoubleField runs an entry through ParseEntry and FromDisplay, and shows a value through
 * ToDisplay and DisplayDecimals; derived classes change these hooks and the Rules table rather
 * than the flow. The integer, choice and text classes do the same work on one int or one string.
 * Units and machine mode are asked from the status facts at each call, so shown numbers follow a
 * unit change while the stored double stays. The keyword readers store through virtual setters, so
 * a class without such a value ignores them.
 */
#include "events/EventField.h"

#include <cmath>
#include <cstring>

#include "board/StatusFacts.h"
#include "events/KeywordTable.h"
#include "events/NumberText.h"
#include "framework/LanguageText.h"
#include "framework/ShownNumber.h"

namespace {
constexpr double kMetresPerFoot = 0.3048;
constexpr double kCompareTolerance = 1e-6;
// Compared after FromDisplay, so in stored millimetres: 0.1 inch is 2.54 and just passes.
constexpr double kLatheMaxFeedPerRevInch = 2.541;

// A surface speed is shown in feet per minute on a lathe of mode 3 while the control shows inches.
bool ShowsFeetPerMinute(int kind) { return kind == 1 && GetStatusFacts().GetMachineMode() == 3 && !GetStatusFacts().IsMetric(); }

// Gives 0 for values closer than the tolerance, so rounding left by unit conversion does not count
// as a difference: 10.0000004 equals 10. Otherwise the result is 1 or -1.
int CompareValues(double a, double b) {
  if (std::fabs(a - b) < kCompareTolerance) return 0;
  return a >= b ? 1 : -1;
}
}  // namespace

CEventField::CEventField(int promptTextId, int secondTextId)
    : promptTextId(static_cast<std::int16_t>(promptTextId)), secondTextId(static_cast<std::int16_t>(secondTextId)) {}

CEventField& CEventField::operator=(const CEventField& other) {
  promptTextId = other.promptTextId;
  secondTextId = other.secondTextId;
  state = other.state;
  altFlag = other.altFlag;
  mode = other.mode;
  altMode = other.altMode;
  takenOver = other.takenOver;
  return *this;
}

// A null keyword leaves the field untouched. An absent one marks it empty but still stores the
// number and mode the keyword reports.
void CEventField::ReadCoord(CKeywordValue* keyword) {
  if (keyword == nullptr) return;
  SetState(keyword->IsPresent() ? eEntered : eEmpty);
  SetDouble(keyword->GetDouble());
  SetMode(keyword->IsAbsolute() ? eAbsolute : eIncremental);
}

void CEventField::ReadDouble(CKeywordValue* keyword) {
  if (keyword == nullptr) return;
  SetState(keyword->IsPresent() ? eEntered : eEmpty);
  SetDouble(keyword->GetDouble());
}

void CEventField::ReadDoubleAndConsume(CKeywordValue* keyword) {
  if (keyword == nullptr) return;
  const bool present = keyword->IsPresent();
  SetState(present ? eEntered : eEmpty);
  SetDouble(keyword->GetDouble());
  // Consumed last, after the value has been taken.
  if (present) keyword->Consume();
}

// An absent keyword counts as an entered zero here, where ReadDouble would leave the field empty.
void CEventField::ReadDoubleOrZero(CKeywordValue* keyword) {
  if (keyword == nullptr) return;
  SetState(eEntered);
  SetDouble(keyword->IsPresent() ? keyword->GetDouble() : 0.0);
}

void CEventField::ReadInt(CKeywordValue* keyword) {
  if (keyword == nullptr) return;
  SetState(keyword->IsPresent() ? eEntered : eEmpty);
  SetInt(keyword->GetInt());
}

// An absent keyword gives the value 1 but the state stays empty; ReadIntDefaultOne gives the same
// 1 marked as entered.
void CEventField::ReadIntOrOne(CKeywordValue* keyword) {
  if (keyword == nullptr) return;
  SetState(keyword->IsPresent() ? eEntered : eEmpty);
  SetInt(keyword->IsPresent() ? keyword->GetInt() : 1);
}

void CEventField::ReadIntAndConsume(CKeywordValue* keyword) {
  if (keyword == nullptr) return;
  SetState(eEntered);
  if (keyword->IsPresent()) {
    SetInt(keyword->GetInt());
    keyword->Consume();
  } else {
    SetInt(0);
  }
}

void CEventField::ReadIntDefaultOne(CKeywordValue* keyword) {
  if (keyword == nullptr) return;
  SetState(eEntered);
  SetInt(keyword->IsPresent() ? keyword->GetInt() : 1);
}

// The text goes through the class's own SetText, so a comment field cuts and blanks it as it would
// a typed one.
void CEventField::ReadText(CKeywordValue* keyword) {
  if (keyword == nullptr) return;
  SetState(eEntered);
  if (keyword->IsPresent()) {
    SetText(keyword->GetText().c_str());
    keyword->Consume();
  } else {
    SetText("");
  }
}

CDoubleField::CDoubleField(int promptTextId, int secondTextId) : CEventField(promptTextId, secondTextId) {}

CDoubleField& CDoubleField::operator=(const CDoubleField& other) {
  // The base assignment leaves out value and unitKind, so both are copied below.
  CEventField::operator=(other);
  value = other.value;
  unitKind = other.unitKind;
  alternate = other.alternate;
  return *this;
}

CDoubleField::Alternate& CDoubleField::Alternate::operator=(const Alternate& other) {
  // Going through SetValue keeps this object's own storage, so a text pointer it handed out
  // earlier stays valid. Copying a plain zero into a field without storage allocates nothing.
  SetValue(other.Value());
  return *this;
}

// Negative zero does get storage, because a field without any would read back as positive zero.
// Once storage exists, a zero is written like any other number and so replaces an earlier
// alternate.
void CDoubleField::Alternate::SetValue(double newValue) {
  // A plain zero is what a field without one reads: it needs no room of its own.
  if (!held && newValue == 0.0 && !std::signbit(newValue)) return;
  if (!held) held = std::make_unique<Held>();
  held->value = newValue;
}

// The pointer is good until the next call on the same field or the field's end.
const char* CDoubleField::Alternate::HoldText(std::string made) {
  if (!held) held = std::make_unique<Held>();
  held->text = std::move(made);
  return held->text.c_str();
}

double CDoubleField::ToDisplay(double stored) const { return GetStatusFacts().MmToDisplay(stored); }

double CDoubleField::FromDisplay(double shown) const { return GetStatusFacts().DisplayToMm(shown); }

int CDoubleField::DisplayDecimals() const { return GetStatusFacts().IsMetric() ? 3 : 4; }

std::string CDoubleField::GetText() { return ShownNumber(ToDisplay(value), DisplayDecimals()); }

// Writes the display unit with three decimals more than the usual 3 or 4, so a length read back
// from the file loses less to rounding.
std::string CDoubleField::GetFileText() {
  return FormatFixed(ToDisplay(value), GetStatusFacts().IsMetric() ? 6 : 7);
}

bool CDoubleField::ParseEntry(const char* text, double& shown) const {
  double parsed = 0.0;
  char next = 0;
  // Exactly one item must be scanned: the number, with no character left behind it.
  if (ScanDoubleAndChar(text, parsed, next) != 1) return false;
  // Written as a negated test so that NaN is refused together with negative numbers.
  if (Rules().sign == Sign::NotNegative && !(parsed >= 0.0)) return false;
  shown = parsed;
  return true;
}

// The value changes after a successful parse, so a refused entry keeps the old one. The entry
// state is not touched; the caller sets it.
bool CDoubleField::SetText(const char* text) {
  double shown = 0.0;
  if (!ParseEntry(text, shown)) return false;
  value = FromDisplay(shown);
  return true;
}

// The alternate is converted as a length straight from the status facts, not through ToDisplay, so
// a class's own conversion does not apply to it.
const char* CDoubleField::GetAltText() {
  double shown = alternate.Value();
  shown = GetStatusFacts().MmToDisplay(shown);
  return alternate.HoldText(ShownNumber(shown, GetStatusFacts().IsMetric() ? 3 : 4));
}

bool CDoubleField::SetAltText(const char* text) {
  // Raised before parsing: a refused text also marks the alternate as used, with its earlier value
  // kept. The sign rule is not checked here.
  altFlag = 1;
  double parsed = 0.0;
  char next = 0;
  if (ScanDoubleAndChar(text, parsed, next) != 1) return false;
  parsed = GetStatusFacts().DisplayToMm(parsed);
  alternate.SetValue(parsed);
  return true;
}

bool CDoubleField::IsTextValid(const char* text) {
  double shown = 0.0;
  return ParseEntry(text, shown);
}

void CDoubleField::GetAllowedChars(std::string& out) const {
  out = Rules().sign == Sign::Any ? "0123456789.+-" : "0123456789.";
}

// Any two double fields can be compared, whatever their classes; 2 means the other field holds no
// double. If the values match but this class compares unit kinds, differing kinds still give a
// nonzero result, so 100 rpm is not equal to 100 m/min.
int CDoubleField::Compare(CEventField& other) {
  const auto* peer = dynamic_cast<const CDoubleField*>(&other);
  if (peer == nullptr) return 2;
  const int byValue = CompareValues(value, peer->value);
  if (byValue == 0 && Rules().comparesUnitKind && unitKind != peer->unitKind) return value >= peer->value ? 1 : -1;
  return byValue;
}

CCoordField::CCoordField(int promptTextId, int secondTextId) : CDoubleField(promptTextId, secondTextId) {
  // A new coordinate is absolute until SetMode says otherwise.
  mode = eAbsolute;
}

const CDoubleField::EntryRules& CCoordField::Rules() const {
  static constexpr EntryRules rules{Sign::Any, 8, false};
  return rules;
}

bool CCoordField::SetText(const char* text) {
  // A typed coordinate ends the use of the alternate value. The flag is cleared before parsing, so
  // a refused text clears it too.
  altFlag = 0;
  return CDoubleField::SetText(text);
}

CLengthField::CLengthField(int promptTextId, int secondTextId) : CDoubleField(promptTextId, secondTextId) {}

const CDoubleField::EntryRules& CLengthField::Rules() const {
  // SetMode stores a unit kind in this class, hence the comparison of kinds.
  static constexpr EntryRules rules{Sign::NotNegative, 8, true};
  return rules;
}

CDecimalField::CDecimalField(int promptTextId, int secondTextId) : CDoubleField(promptTextId, secondTextId) {}

const CDoubleField::EntryRules& CDecimalField::Rules() const {
  static constexpr EntryRules rules{Sign::Any, 8, false};
  return rules;
}

CShortDecimalField::CShortDecimalField(int promptTextId, int secondTextId) : CDoubleField(promptTextId, secondTextId) {}

const CDoubleField::EntryRules& CShortDecimalField::Rules() const {
  static constexpr EntryRules rules{Sign::NotNegative, 5, true};
  return rules;
}

CSpeedField::CSpeedField(int promptTextId, int secondTextId) : CDoubleField(promptTextId, secondTextId) {}

const CDoubleField::EntryRules& CSpeedField::Rules() const {
  static constexpr EntryRules rules{Sign::NotNegative, 6, true};
  return rules;
}

double CSpeedField::ToDisplay(double stored) const {
  return ShowsFeetPerMinute(unitKind) ? stored * kFeetPerMetre : stored;
}

double CSpeedField::FromDisplay(double shown) const {
  // 100 ft/min is stored as 30.48 m/min; an rpm value passes unchanged.
  return ShowsFeetPerMinute(unitKind) ? shown * kMetresPerFoot : shown;
}

// The rpm or surface prompt applies to an entered speed in machine mode 3; otherwise the field's
// own prompt does.
int CSpeedField::PromptThatApplies() const {
  if (GetStatusFacts().GetMachineMode() == 3 && IsEntered()) return unitKind == 1 ? surfacePromptTextId : rpmPromptTextId;
  return promptTextId;
}

// Remembers the prompt it hands out, which IsPromptStale compares with the one that applies now.
// Changing an entered speed from kind 0 to kind 1 thus reads as stale, if the two prompts differ,
// until the prompt is asked for again.
int CSpeedField::GetPromptTextId() {
  lastPromptTextId = static_cast<std::int16_t>(PromptThatApplies());
  return lastPromptTextId;
}

void CSpeedField::SetUnitPrompts(int rpmPrompt, int surfacePrompt) {
  rpmPromptTextId = static_cast<std::int16_t>(rpmPrompt);
  surfacePromptTextId = static_cast<std::int16_t>(surfacePrompt);
}

bool CSpeedField::IsPromptStale() { return PromptThatApplies() != lastPromptTextId; }

CFeedField::CFeedField(int promptTextId, int secondTextId) : CDoubleField(promptTextId, secondTextId) {}

const CDoubleField::EntryRules& CFeedField::Rules() const {
  static constexpr EntryRules rules{Sign::NotNegative, 6, true};
  return rules;
}

int CFeedField::DisplayDecimals() const {
  // A feed per revolution is a small number, so it needs more decimals than a feed per minute.
  if (unitKind == 1 && GetStatusFacts().GetMachineMode() == 3) return 4;
  return GetStatusFacts().IsMetric() ? 0 : 1;
}

bool CFeedField::IsEntryAcceptable(const char* text, int key) {
  // The limit is tested when Enter ends the entry; with another key the text just has to parse. In
  // inches 0.11 becomes 2.794 and is refused.
  if (GetStatusFacts().GetMachineMode() == 3 && key == kEnterKey) {
    double shown = 0.0;
    if (ParseEntry(text, shown) && FromDisplay(shown) > kLatheMaxFeedPerRevInch) return false;
  }
  return CDoubleField::IsEntryAcceptable(text, key);
}

CIntegerField::CIntegerField(int promptTextId, int secondTextId, int initialValue)
    : CEventField(promptTextId, secondTextId), value(initialValue) {}

// Writes out after a successful scan and not before, which lets SetText pass the stored value
// itself.
bool CIntegerField::ParseUnsigned(const char* text, int& out) {
  long long parsed = 0;
  char next = 0;
  if (ScanIntAndChar(text, parsed, next, false) != 1) return false;
  out = static_cast<int>(parsed);
  return true;
}

// Shown as unsigned to undo the cast in ParseUnsigned: 3000000000 is held as -1294967296 and still
// shown as 3000000000.
std::string CIntegerField::GetText() { return FormatInt(static_cast<unsigned>(value)); }

bool CIntegerField::SetText(const char* text) { return ParseUnsigned(text, value); }

bool CIntegerField::IsTextValid(const char* text) {
  int parsed = 0;
  return ParseUnsigned(text, parsed);
}

int CIntegerField::Compare(CEventField& other) {
  const auto* peer = dynamic_cast<const CIntegerField*>(&other);
  if (peer == nullptr) return 2;
  // Compared as unsigned, in the order the numbers are shown.
  const auto mine = static_cast<unsigned>(value);
  const auto theirs = static_cast<unsigned>(peer->value);
  if (mine == theirs) return 0;
  return mine < theirs ? -1 : 1;
}

CUIntField::CUIntField(int promptTextId, int secondTextId)
    : CIntegerField(promptTextId, secondTextId, 1) {}

int CUIntField::GetMaxInputLength() const { return GetStatusFacts().IsMetric() ? 5 : 4; }

// Refuses 0 and 100. The inherited SetText does not test this range, so an entry must be checked
// here before it is stored.
bool CToolNumberField::IsTextValid(const char* text) {
  int tool = 0;
  return ParseUnsigned(text, tool) && tool >= kFirstTool && tool <= kLastTool;
}

CChoiceField::CChoiceField(int promptTextId, int secondTextId, int initialValue)
    : CIntegerField(promptTextId, secondTextId, initialValue) {}

std::string CChoiceField::GetText() { return LanguageText(ChoiceTextId()); }

CYesNoField::CYesNoField(int promptTextId, int secondTextId) : CChoiceField(promptTextId, secondTextId, 2) {}

CToolOffsetField::CToolOffsetField(int promptTextId, int secondTextId)
    : CChoiceField(promptTextId, secondTextId, 0) {}

OffsetSide ToolOffsetSide(int value) {
  if (value == 0) return OffsetSide::None;
  return value == 1 ? OffsetSide::Right : OffsetSide::Left;
}

CArcDirField::CArcDirField(int promptTextId, int secondTextId) : CChoiceField(promptTextId, secondTextId, 1) {}

bool CArcDirField::IsTextValid(const char* text) {
  // The length test refuses "01", which would otherwise parse as 1.
  return text != nullptr && std::strlen(text) == 1 && CChoiceField::IsTextValid(text);
}

CDrillKindField::CDrillKindField(int promptTextId, int secondTextId)
    : CChoiceField(promptTextId, secondTextId, 1) {}

std::string CDrillKindField::GetText() {
  // Asking for the text can change the stored value: without spindle output kind 3 becomes kind 1
  // for good, matching the keys offered by GetAllowedChars.
  if (!GetStatusFacts().HasSpindleOutput() && value == 3) value = 1;
  return CChoiceField::GetText();
}

void CDrillKindField::GetAllowedChars(std::string& out) const {
  out = GetStatusFacts().HasSpindleOutput() ? "123" : "12";
}

CAuxCodeField::CAuxCodeField(int promptTextId, int secondTextId)
    : CIntegerField(promptTextId, secondTextId, 0) {}

// Each decimal digit of the value is one function number. The digits are sorted, duplicates and
// digits above 4 are dropped, and the cleaned number is stored back: 3313 becomes 13 with the text
// "13". A zero anywhere overrides the rest, so 102 becomes 0 and shows language text 338.
std::string CAuxCodeField::GetText() {
  bool marked[5] = {};
  // An int has at most ten decimal digits.
  unsigned digits = static_cast<unsigned>(value);
  // A value of 0 never enters the loop, so its zero is noted here.
  bool hasZero = digits == 0;
  for (int i = 0; i < 10 && digits != 0; ++i, digits /= 10) {
    const unsigned digit = digits % 10;
    if (digit == 0) hasZero = true;
    else if (digit <= 4) marked[digit] = true;
  }
  if (hasZero) {
    value = 0;
    return LanguageText(338);
  }
  std::string text;
  int rewritten = 0;
  // Walking the marks upwards gives the sorted order; text and number are built together so that
  // they agree.
  for (int function = 1; function <= 4; ++function) {
    if (!marked[function]) continue;
    text += static_cast<char>('0' + function);
    rewritten = rewritten * 10 + function;
  }
  value = rewritten;
  return text;
}

void CAuxCodeField::GetAllowedChars(std::string& out) const { out = GetStatusFacts().IsLathe() ? "01" : "01234"; }

CFixtureField::CFixtureField(int promptTextId, int secondTextId)
    : CIntegerField(promptTextId, secondTextId, 0) {}

CRampTypeField::CRampTypeField(int promptTextId, int secondTextId)
    : CChoiceField(promptTextId, secondTextId, 2) {}

// An entry of one character is a choice number, and a longer one is compared with the language
// text shown for choice 1, so the field's own text reads back while the language stays the same.
// Anything else, null and empty included, gives 2 and is still accepted.
bool CRampTypeField::SetText(const char* text) {
  const std::string entry = text != nullptr ? text : "";
  const bool ramp = entry.size() < 2 ? entry == "1" : entry == LanguageText(730);
  value = ramp ? 1 : 2;
  return true;
}

CMirrorChoiceField::CMirrorChoiceField(int promptTextId, int secondTextId)
    : CChoiceField(promptTextId, secondTextId, 1) {}

CGrooveChoiceField::CGrooveChoiceField(int promptTextId, int secondTextId)
    : CChoiceField(promptTextId, secondTextId, 1) {}

CThreadChoiceField::CThreadChoiceField(int promptTextId, int secondTextId)
    : CChoiceField(promptTextId, secondTextId, 1) {}

CTextField::CTextField(int promptTextId, int secondTextId) : CEventField(promptTextId, secondTextId) {}

bool CTextField::SetText(const char* newText) {
  text = newText != nullptr ? newText : "";
  // Guarded because resize would pad a shorter text with null characters.
  if (text.size() > kMaxText) text.resize(kMaxText);
  return true;
}

std::string CommentSafeText(const std::string& text) {
  std::string safe = text;
  for (char& c : safe) {
    // Compared as unsigned: where char is signed, bytes from 0x80 up are negative and accented
    // letters would be blanked as control characters.
    const auto byte = static_cast<unsigned char>(c);
    // A closing parenthesis would end the G-code comment early. Each character is replaced by one
    // blank, so the length stays the same.
    if (c == '(' || c == ')' || byte < 0x20 || byte == 0x7f) c = ' ';
  }
  return safe;
}

// Parentheses are kept in the stored comment; CommentSafeText takes them out of a copy.
bool CCommentField::SetText(const char* newText) {
  CTextField::SetText(newText);
  for (char& c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) c = ' ';
  }
  return true;
}

void CTextField::GetAllowedChars(std::string& out) const { out = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,+- "; }

bool CAxisXYField::SetText(const char* newText) {
  const char first = newText != nullptr ? newText[0] : '\0';
  // The second character is read after the first proves not to be the terminator, so an empty
  // string is not read past its end.
  const char second = first != '\0' ? newText[1] : '\0';
  // Both orders are stored as "XY", and another second character is dropped: "YX" gives "XY", "XZ"
  // gives "X".
  if (first == 'X') text = second == 'Y' ? "XY" : "X";
  else if (first == 'Y') text = second == 'X' ? "XY" : "Y";
  else {
    text.clear();
    return false;
  }
  return true;
}

// Stricter than SetText: "YX" is refused here although SetText would take it.
bool CAxisXYField::IsTextValid(const char* candidate) {
  if (candidate == nullptr) return false;
  const std::string entry = candidate;
  return entry == "X" || entry == "Y" || entry == "XY";
}

// The first character decides and the rest is ignored; any other start empties the text and
// returns false.
bool CAxisXZField::SetText(const char* newText) {
  const char first = newText != nullptr ? newText[0] : '\0';
  if (first == 'X' || first == 'Z') {
    text = std::string(1, first);
    return true;
  }
  text.clear();
  return false;
}

bool CAxisXZField::IsTextValid(const char* candidate) {
  if (candidate == nullptr) return false;
  const std::string entry = candidate;
  return entry == "X" || entry == "Z";
}

CNullField& CNullField::Instance() {
  // One instance is shared by all callers, so a state or mark set on it is seen by each of them.
  static CNullField instance;
  return instance;
}

// Each axis chooses for itself: an entered X gives its value, while an empty Z that uses its
// alternate gives that instead.
void CPointFields::GetXYZ(double& x, double& y, double& z) const {
  x = X.GetValueInUse();
  y = Y.GetValueInUse();
  z = Z.GetValueInUse();
}
