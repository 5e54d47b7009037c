#pragma once
// Value fields of the events: a coordinate, a length, a feed, a count, a choice or a text, with its
// display text, its entry rules, its entry state and, for coordinates, its absolute/incremental mode.
// Lengths are held in millimetres and surface speeds in metres per minute; the fields convert to the
// display unit through the status object.

#include <cstdint>
#include <memory>
#include <string>

#include "geometry/OffsetSide.h"

class CKeywordValue;

class CEventField {
public:
  enum State { eEmpty = 0, eEntered = 1, eComputed = 2 };
  enum Mode { eNoMode = 0, eAbsolute = 1, eIncremental = 2 };
  // Keys that end an entry on the input line.
  static constexpr int kEnterKey = 321;
  static constexpr int kIncrementalKey = 329;

  CEventField(int promptTextId, int secondTextId);
  CEventField(const CEventField&) = default;
  // Assignment copies the base members only; the value members stay.
  CEventField& operator=(const CEventField& other);
  virtual ~CEventField() = default;

  virtual std::string GetText() = 0;
  virtual std::string GetFileText() { return GetText(); }
  virtual bool SetText(const char* text) = 0;
  // Null (no alternate value) for the classes that have none.
  virtual const char* GetAltText() { return nullptr; }
  virtual bool SetAltText(const char*) { return false; }
  virtual void SetState(int newState) { state = newState; }
  virtual int GetState() const { return state; }
  virtual void SetMode(int) {}
  virtual void SetAltMode(int) {}
  virtual bool IsEntryAcceptable(const char* text, int key) { (void)key; return IsTextValid(text); }
  virtual bool IsTextValid(const char* text) = 0;
  virtual int GetMaxInputLength() const = 0;
  virtual void GetAllowedChars(std::string& out) const = 0;
  virtual bool IsRealField() const = 0;
  virtual void SetPromptTextId(int id) { promptTextId = static_cast<std::int16_t>(id); }
  virtual void SetSecondTextId(int id) { secondTextId = static_cast<std::int16_t>(id); }
  virtual int GetPromptTextId() { return promptTextId; }
  virtual int GetSecondTextId() const { return secondTextId; }
  virtual bool UsesAltValue() const { return altFlag != 0; }
  virtual void SetUsesAltValue(bool flag) { altFlag = flag ? 1 : 0; }
  virtual bool IsEntered() const { return state == eEntered; }
  virtual bool IsComputed() const { return state == eComputed; }
  virtual bool IsEmpty() const { return state == eEmpty; }
  virtual bool IsMarked() const { return takenOver != 0; }
  virtual void SetMarked() { takenOver = 1; }
  virtual bool IsAbsolute() const { return mode == eAbsolute; }
  virtual bool IsIncremental() const { return mode == eIncremental; }
  virtual bool IsAltAbsolute() const { return altMode == eAbsolute; }
  virtual bool IsAltIncremental() const { return altMode == eIncremental; }
  virtual bool HasNoMode() const { return mode == eNoMode; }
  virtual bool IsIncrementalOnly() const { return false; }
  virtual bool IsAbsoluteOnly() const { return false; }
  virtual bool IsCoordinate() const { return false; }
  virtual bool IsNumeric() const = 0;
  virtual int Compare(CEventField& other) = 0;

  // Value access without touching the state; a class without such a value ignores it.
  virtual void SetDouble(double) {}
  virtual void SetInt(int) {}
  virtual double GetDouble() const { return 0.0; }
  // The double value in use: the alternate value while the field is empty and uses it.
  virtual double GetValueInUse() const { return GetDouble(); }
  virtual int GetInt() const { return 0; }
  void SetMax(double a, double b) { SetDouble(b > a ? b : a); }

  // Readers of the program file's keyword values.
  void ReadCoord(CKeywordValue* keyword);
  void ReadDouble(CKeywordValue* keyword);
  void ReadDoubleAndConsume(CKeywordValue* keyword);
  void ReadDoubleOrZero(CKeywordValue* keyword);
  void ReadInt(CKeywordValue* keyword);
  void ReadIntOrOne(CKeywordValue* keyword);
  void ReadIntAndConsume(CKeywordValue* keyword);
  void ReadIntDefaultOne(CKeywordValue* keyword);
  void ReadText(CKeywordValue* keyword);

protected:
  // A long program holds some twenty fields per event: with the table pointer every member of a
  // field fits in 16 bytes. A field's text id is a language text below 32768 or a small negative
  // marker of the event's own.
  std::int16_t promptTextId;
  std::int16_t secondTextId;
  unsigned char state = eEmpty;
  unsigned char mode = eNoMode;
  // The unit of a length, speed or feed field (GetUnitKind); kept here, where it packs. Assignment
  // through the base leaves it, as it leaves the value.
  signed char unitKind = 0;
  unsigned char altFlag : 1 = 0;
  unsigned char takenOver : 1 = 0;
  unsigned char altMode : 6 = eNoMode;
};

// The classes holding a double; they differ in conversion, format, sign and what SetMode means.
class CDoubleField : public CEventField {
public:
  CDoubleField(const CDoubleField&) = default;
  CDoubleField& operator=(const CDoubleField& other);

  std::string GetText() override;
  std::string GetFileText() override;
  bool SetText(const char* text) override;
  const char* GetAltText() override;
  bool SetAltText(const char* text) override;
  void SetAltMode(int newMode) override { altMode = static_cast<unsigned char>(newMode); }
  bool IsTextValid(const char* text) override;
  int GetMaxInputLength() const override { return Rules().maxLength; }
  void GetAllowedChars(std::string& out) const override;
  bool IsRealField() const override { return true; }
  bool IsNumeric() const override { return true; }
  int Compare(CEventField& other) override;

  void SetDouble(double newValue) override { value = newValue; }
  double GetDouble() const override { return value; }
  double GetValueInUse() const override { return IsEmpty() && UsesAltValue() ? alternate.Value() : value; }
  double GetAltValue() const { return alternate.Value(); }
  void SetAltValue(double newValue) { alternate.SetValue(newValue); }
  int GetUnitKind() const { return unitKind; }

protected:
  enum class Sign : unsigned char { Any, NotNegative };
  // What every field of one class shares: one table per class, not a copy in each field.
  struct EntryRules {
    Sign sign;
    unsigned char maxLength;
    bool comparesUnitKind;
  };
  CDoubleField(int promptTextId, int secondTextId);
  virtual const EntryRules& Rules() const = 0;

  // Value in millimetres (or its own unit) to the display unit and back.
  virtual double ToDisplay(double stored) const;
  virtual double FromDisplay(double shown) const;
  virtual int DisplayDecimals() const;
  // Parses an entry; false leaves the value alone.
  bool ParseEntry(const char* text, double& shown) const;

  double value = 0.0;

private:
  // The alternate value and the text GetAltText hands out, made on first use: few fields ever
  // hold either, so a field without them keeps one pointer.
  class Alternate {
  public:
    Alternate() = default;
    // A copy takes the value; the text is made again at each ask.
    Alternate(const Alternate& other) { SetValue(other.Value()); }
    Alternate& operator=(const Alternate& other);
    double Value() const { return held ? held->value : 0.0; }
    void SetValue(double newValue);
    const char* HoldText(std::string made);

  private:
    struct Held {
      double value = 0.0;
      std::string text;
    };
    std::unique_ptr<Held> held;
  };
  Alternate alternate;
};

class CCoordField : public CDoubleField {
public:
  CCoordField(int promptTextId = 0, int secondTextId = 0);
  bool SetText(const char* text) override;
  void SetMode(int newMode) override { mode = static_cast<unsigned char>(newMode); }
  bool IsCoordinate() const override { return true; }

protected:
  const EntryRules& Rules() const override;
};

class CIncrementalCoordField : public CCoordField {
public:
  using CCoordField::CCoordField;
  bool IsIncrementalOnly() const override { return true; }
};

class CAbsoluteCoordField : public CCoordField {
public:
  using CCoordField::CCoordField;
  bool IsAbsoluteOnly() const override { return true; }
};

class CLengthField : public CDoubleField {
public:
  CLengthField(int promptTextId = 0, int secondTextId = 0);
  void SetMode(int kind) override { unitKind = static_cast<signed char>(kind); }

protected:
  const EntryRules& Rules() const override;
};

class CDecimalField : public CDoubleField {
public:
  CDecimalField(int promptTextId = 0, int secondTextId = 0);

protected:
  const EntryRules& Rules() const override;
  double ToDisplay(double stored) const override { return stored; }
  double FromDisplay(double shown) const override { return shown; }
  int DisplayDecimals() const override { return 4; }
};

class CShortDecimalField : public CDoubleField {
public:
  CShortDecimalField(int promptTextId = 0, int secondTextId = 0);
  void SetMode(int kind) override { unitKind = static_cast<signed char>(kind); }

protected:
  const EntryRules& Rules() const override;
  double ToDisplay(double stored) const override { return stored; }
  double FromDisplay(double shown) const override { return shown; }
  int DisplayDecimals() const override { return 2; }
};

// RPM (kind 0) or surface speed in m/min (kind 1), shown in ft/min on a lathe of mode 3 in inches.
class CSpeedField : public CDoubleField {
public:
  CSpeedField(int promptTextId = 0, int secondTextId = 0);
  void SetMode(int kind) override { unitKind = static_cast<signed char>(kind); }
  int GetPromptTextId() override;
  void SetUnitPrompts(int rpmPrompt, int surfacePrompt);
  bool IsPromptStale();

protected:
  const EntryRules& Rules() const override;
  double ToDisplay(double stored) const override;
  double FromDisplay(double shown) const override;
  int DisplayDecimals() const override { return 2; }

private:
  int PromptThatApplies() const;

  std::int16_t rpmPromptTextId = 0;
  std::int16_t surfacePromptTextId = 0;
  std::int16_t lastPromptTextId = 0;
};

// Feed per minute (kind 0) or per revolution (kind 1).
class CFeedField : public CDoubleField {
public:
  CFeedField(int promptTextId = 0, int secondTextId = 0);
  void SetMode(int kind) override { unitKind = static_cast<signed char>(kind); }
  bool IsEntryAcceptable(const char* text, int key) override;

protected:
  const EntryRules& Rules() const override;
  int DisplayDecimals() const override;
};

// The classes holding one int; an entry is an unsigned number.
class CIntegerField : public CEventField {
public:
  std::string GetText() override;
  bool SetText(const char* text) override;
  bool IsTextValid(const char* text) override;
  int GetMaxInputLength() const override { return 1; }
  void GetAllowedChars(std::string& out) const override { out = AllowedChars(); }
  bool IsRealField() const override { return true; }
  bool IsNumeric() const override { return true; }
  int Compare(CEventField& other) override;
  void SetInt(int newValue) override { value = newValue; }
  int GetInt() const override { return value; }

protected:
  CIntegerField(int promptTextId, int secondTextId, int initialValue);
  static bool ParseUnsigned(const char* text, int& out);
  // The keys an entry takes, the same for every field of a class.
  virtual const char* AllowedChars() const = 0;

  int value;
};

class CUIntField : public CIntegerField {
public:
  CUIntField(int promptTextId = 0, int secondTextId = 0);
  int GetMaxInputLength() const override;

protected:
  const char* AllowedChars() const override { return "0123456789"; }
};

// A tool number: the control keeps tools 1 to 99, and an entry outside them is refused.
class CToolNumberField : public CUIntField {
public:
  static constexpr int kFirstTool = 1;
  static constexpr int kLastTool = 99;
  using CUIntField::CUIntField;
  bool IsTextValid(const char* text) override;
};

// A field whose value picks one of a few language texts.
class CChoiceField : public CIntegerField {
public:
  std::string GetText() override;

protected:
  CChoiceField(int promptTextId, int secondTextId, int initialValue);
  virtual int ChoiceTextId() const = 0;
};

class CYesNoField : public CChoiceField {
public:
  CYesNoField(int promptTextId = 0, int secondTextId = 0);

protected:
  const char* AllowedChars() const override { return "12"; }
  int ChoiceTextId() const override { return value == 1 ? 107 : 108; }
};

class CToolOffsetField : public CChoiceField {
public:
  CToolOffsetField(int promptTextId = 0, int secondTextId = 0);

protected:
  const char* AllowedChars() const override { return "012"; }
  int ChoiceTextId() const override { return value == 0 ? 318 : value == 1 ? 319 : 317; }
};

// The side of a stored tool offset value: 0 none, 1 right, any other left.
OffsetSide ToolOffsetSide(int value);

class CArcDirField : public CChoiceField {
public:
  CArcDirField(int promptTextId = 0, int secondTextId = 0);
  bool IsTextValid(const char* text) override;

protected:
  const char* AllowedChars() const override { return "12"; }
  int ChoiceTextId() const override { return value == 2 ? 316 : 315; }
};

class CDrillKindField : public CChoiceField {
public:
  CDrillKindField(int promptTextId = 0, int secondTextId = 0);
  std::string GetText() override;
  void GetAllowedChars(std::string& out) const override;

protected:
  const char* AllowedChars() const override { return "123"; }
  int ChoiceTextId() const override { return value == 2 ? 224 : value == 3 ? 191 : 181; }
};

class CAuxCodeField : public CIntegerField {
public:
  CAuxCodeField(int promptTextId = 0, int secondTextId = 0);
  std::string GetText() override;
  void GetAllowedChars(std::string& out) const override;
  int GetMaxInputLength() const override { return 4; }

protected:
  const char* AllowedChars() const override { return "01234"; }
};

class CFixtureField : public CIntegerField {
public:
  CFixtureField(int promptTextId = 0, int secondTextId = 0);

protected:
  const char* AllowedChars() const override { return "123456"; }
};

class CRampTypeField : public CChoiceField {
public:
  CRampTypeField(int promptTextId = 0, int secondTextId = 0);
  bool SetText(const char* text) override;

protected:
  const char* AllowedChars() const override { return "12"; }
  int ChoiceTextId() const override { return value == 2 ? 729 : 730; }
};

class CMirrorChoiceField : public CChoiceField {
public:
  CMirrorChoiceField(int promptTextId = 0, int secondTextId = 0);

protected:
  const char* AllowedChars() const override { return "12"; }
  int ChoiceTextId() const override { return value == 1 ? 509 : 510; }
};

class CGrooveChoiceField : public CChoiceField {
public:
  CGrooveChoiceField(int promptTextId = 0, int secondTextId = 0);

protected:
  const char* AllowedChars() const override { return "12"; }
  int ChoiceTextId() const override { return value == 2 ? 1380 : 1381; }
};

class CThreadChoiceField : public CChoiceField {
public:
  CThreadChoiceField(int promptTextId = 0, int secondTextId = 0);

protected:
  const char* AllowedChars() const override { return "12"; }
  int ChoiceTextId() const override { return value == 2 ? 689 : 688; }
};

// Text of at most 79 characters.
class CTextField : public CEventField {
public:
  static constexpr size_t kMaxText = 79;
  CTextField(int promptTextId = 0, int secondTextId = 0);
  std::string GetText() override { return text; }
  const std::string& Text() const { return text; }
  bool SetText(const char* newText) override;
  bool IsTextValid(const char*) override { return true; }
  int GetMaxInputLength() const override { return 80; }
  void GetAllowedChars(std::string& out) const override;
  bool IsRealField() const override { return true; }
  bool IsNumeric() const override { return false; }
  int Compare(CEventField&) override { return 2; }

protected:
  std::string text;
};

// A comment: one line of a program file, so a line end or any other control character becomes a
// blank; the G-code comment takes it through CommentSafeText.
class CCommentField : public CTextField {
public:
  using CTextField::CTextField;
  bool SetText(const char* newText) override;
};

// The comment text made safe for a G-code comment: no parenthesis, line end or control character.
std::string CommentSafeText(const std::string& text);

class CDisplayTextField : public CTextField {
public:
  using CTextField::CTextField;
  int GetMaxInputLength() const override { return 0; }
  void GetAllowedChars(std::string& out) const override { out.clear(); }
};

class CAxisXYField : public CTextField {
public:
  using CTextField::CTextField;
  bool SetText(const char* newText) override;
  bool IsTextValid(const char* candidate) override;
  int GetMaxInputLength() const override { return 2; }
  void GetAllowedChars(std::string& out) const override { out = "XY"; }
};

class CAxisXZField : public CTextField {
public:
  using CTextField::CTextField;
  bool SetText(const char* newText) override;
  bool IsTextValid(const char* candidate) override;
  int GetMaxInputLength() const override { return 1; }
  void GetAllowedChars(std::string& out) const override { out = "XZ"; }
};

// The one do-nothing field that stands for a missing field in an event's field table.
class CNullField : public CEventField {
public:
  static CNullField& Instance();
  std::string GetText() override { return std::string(); }
  bool SetText(const char*) override { return false; }
  bool IsTextValid(const char*) override { return false; }
  int GetMaxInputLength() const override { return 0; }
  void GetAllowedChars(std::string& out) const override { out.clear(); }
  bool IsRealField() const override { return false; }
  bool IsNumeric() const override { return false; }
  int Compare(CEventField&) override { return 2989; }

private:
  CNullField() : CEventField(0, 0) {}
};

// Three coordinate fields that form one point of an event.
struct CPointFields {
  CCoordField X;
  CCoordField Y;
  CCoordField Z;

  void GetXYZ(double& x, double& y, double& z) const;
};
