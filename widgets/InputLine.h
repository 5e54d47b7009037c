#pragma once
// The input line above the softkeys: a state icon, a prompt and the value field through which the
// operator types every number and short text. Screens pass each key to ProcessKey under a filter.

#include "framework/TString.h"
#include "framework/TWin.h"

#include <string>

struct CInputFilter {
  int key = 0;
  TString allowed;
  const int* terminators = nullptr;
  int terminatorCount = 0;
  int maximumLength = 20;
};

class CInputLine : public CWidget {
 public:
  static constexpr int kDefaultTextSize = 260;

  explicit CInputLine(TWin* parent);

  void SetPromptText(const char* text);
  void SetPromptTextW(const WCHAR* text);
  void SetPrompt(const char* text);
  void SetPromptById(int textId);
  void ShowPromptLabel();
  void ShowPrompt(int iconType);
  void HidePrompt(int iconType);
  void SetIcon(int type);
  void HideIcon();
  int GetIconType() const { return iconType; }
  void SetValueText(const char* text);
  void SetValueTextById(int textId);
  void ShowValueW(const WCHAR* value, int maximumLength);
  void ShowValue(const TString& value, int maximumLength);
  void GetValue(TString& out);
  bool ProcessKey(const CInputFilter& filter);
  bool EditValue(int key, const char* allowed, const int* terminators, int count, int maximumLength);
  bool EditValueDefault(int key, const char* allowed, int maximumLength);
  bool EditNumber(int key);
  void ClearEdited() { edited = false; }
  bool IsEdited() const { return edited; }
  bool IsDefaultShown() const { return defaultShown; }

  CWidget& GetIcon() { return icon; }
  CWidget& GetPromptWidget() { return prompt; }
  CWidget& GetValueField() { return valueField; }

 private:
  // A prompt wider than its room takes room from the value field, then a smaller face, then two lines,
  // so that it is read whole.
  void FitPrompt(const std::u16string& text);

  CWidget icon;
  CWidget prompt;
  CWidget valueField;
  bool defaultShown = false;
  char defaultText[kDefaultTextSize] = {};
  int iconType = 0;
  bool edited = false;
  int promptLook = 0;
  int promptWidth = 0;
};
