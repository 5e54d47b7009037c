#pragma once
// The vocabulary of program text: one keyword object per keyword, holding the value of the last line
// that named it.

#include <array>
#include <string>
#include <string_view>

class CKeywordValue {
public:
  explicit CKeywordValue(const char* name) : name(name) {}
  virtual ~CKeywordValue() = default;
  CKeywordValue(const CKeywordValue&) = delete;
  CKeywordValue& operator=(const CKeywordValue&) = delete;

  virtual int Parse(const char* valueText) = 0;
  virtual void Clear();
  virtual const char* GetName() const { return name; }
  virtual bool IsPresent() const { return present != 0; }
  virtual bool IsAbsolute() const { return incremental == 0; }

  int GetInt() const { return intValue; }
  double GetDouble() const { return realValue; }
  const std::string& GetText() const { return text; }
  // A field reader that took the value clears this, so a second key sharing the field leaves it.
  void Consume() { present = 0; }

protected:
  const char* name;
  int intValue = 0;
  double realValue = 0.0;
  unsigned char present = 0;
  unsigned char incremental = 0;
  std::string text;
};

class CCoordKeyword : public CKeywordValue {
public:
  using CKeywordValue::CKeywordValue;
  int Parse(const char* valueText) override;
};

class CRealKeyword : public CKeywordValue {
public:
  using CKeywordValue::CKeywordValue;
  int Parse(const char* valueText) override;
};

class CIntKeyword : public CKeywordValue {
public:
  using CKeywordValue::CKeywordValue;
  int Parse(const char* valueText) override;
};

class CTextKeyword : public CKeywordValue {
public:
  using CKeywordValue::CKeywordValue;
  int Parse(const char* valueText) override;
};

class CBeginRecordKeyword : public CKeywordValue {
public:
  using CKeywordValue::CKeywordValue;
  int Parse(const char* valueText) override;
};

class CEndRecordKeyword : public CKeywordValue {
public:
  using CKeywordValue::CKeywordValue;
  int Parse(const char* valueText) override;
};

class CMarkerKeyword : public CKeywordValue {
public:
  using CKeywordValue::CKeywordValue;
  int Parse(const char* valueText) override;
};

class CInvalidKeyword : public CKeywordValue {
public:
  using CKeywordValue::CKeywordValue;
  int Parse(const char* valueText) override;
};

constexpr int kKeywordCount = 140;
using CKeywordTable = std::array<CKeywordValue*, kKeywordCount>;

// The one table, built on first use and kept for the whole run.
CKeywordTable& BuildKeywordTable();

// The table index of the keyword with this exact name; -1 when there is none.
int KeywordIndex(std::string_view name);
