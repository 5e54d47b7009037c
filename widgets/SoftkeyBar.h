#pragma once
// The eight softkeys F1 to F8 along the bottom of a window, each with its key name above it. A
// click on a button acts like the key itself.

#include "framework/TString.h"
#include "framework/TWin.h"

#include <string>

class CSoftkeyButton : public TWin {
 public:
  enum DrawState { eNormal = 1, eGreyed = 2, eBlank = 3 };

  ~CSoftkeyButton() override = default;
  LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnLButtonUp(WPARAM wParam, LPARAM lParam) override;
  void DrawText(const WCHAR* text, RECT* rect) override;

  // The label as the key shows it: a line wider than the key breaks at the space that keeps the
  // longer of its two lines shortest.
  std::u16string DrawnLabel();
  // The size of one drawn line in the key's face.
  SIZE LineExtent(const std::u16string& line);
  // The room inside the key's edge.
  RECT LabelRoom();

  int keyCode = 0;
  int drawState = eNormal;

 private:
  std::u16string Wrapped(const WCHAR* text);
};

class CSoftkeyBar {
 public:
  static constexpr int kKeyCount = 8;
  static constexpr int kScreenWidth = 640;
  static constexpr int kButtonHeight = 55;
  static constexpr int kLabelHeight = 18;

  explicit CSoftkeyBar(TWin* owner);
  CSoftkeyBar(const CSoftkeyBar&) = delete;
  CSoftkeyBar& operator=(const CSoftkeyBar&) = delete;
  // The members go in reverse order: the key-name labels, then the buttons.
  ~CSoftkeyBar() = default;

  void Create();
  int SetLabels(const int (&textIds)[kKeyCount]);
  void SetLabelById(int index, int textId);
  void SetLabelText(int index, const WCHAR* text);
  const WCHAR* GetLabelText(int index) const;
  void GreyKey(int index);
  void DisableKey(int index);
  void EnableKey(int index);
  void EnableAllKeys();
  int GetKeyState(int index) const;
  // The key's state without the index part, for code that reads the states back.
  int GetDrawState(int index) const;
  CSoftkeyButton& GetButton(int index) { return buttons[ClampIndex(index)]; }
  TWin& GetKeyNameLabel(int index) { return keyNames[ClampIndex(index)]; }
  int GetCount() const { return count; }
  // F3 to F6 as the four arrow triangles (down, up, left, right) in the symbol font, and back to the
  // normal label font.
  void SetArrowLabels();
  void ResetArrowFont();

 private:
  static int ClampIndex(int index) { return index < 0 ? 0 : index >= kKeyCount ? kKeyCount - 1 : index; }
  bool InRange(int index) const { return index >= 0 && index < count; }
  void SetDrawState(int index, int state);

  CSoftkeyButton buttons[kKeyCount];
  TWin keyNames[kKeyCount];
  int count = kKeyCount;
  TWin* owner;
};
