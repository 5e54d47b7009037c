#pragma once
// The built-in inspector: releasing the right button over any framework window lists the window's
// properties in a small popup; a click into it edits the window's text in place.

#include "framework/TWin.h"

struct TProperty {
  TProperty() = default;
  TProperty(const char* name, const char* text);
  TProperty(const char* name, int value);
  TProperty(const char* name, const TText& value);
  // The value is the owner's property of that id (the row order of TWin::GetProperties).
  TProperty(const char* name, TWin* owner, int propertyId);
  TProperty(const TProperty&) = delete;
  TProperty& operator=(const TProperty&) = delete;

  void Set(const char* newName, const char* text);

  TText name;
  TText value;
  TWin* owner = nullptr;
  int valid = 0;
  int propertyId = 0;
};

class TPropertyInspector : public TWin {
 public:
  static constexpr int kMaximumRows = 100;
  static constexpr int kRowHeight = 20;

  explicit TPropertyInspector(TWin* owner);
  ~TPropertyInspector() override;

  int ShowAt(int newX, int newY, int newWidth, int newHeight) override;
  int Show() override;
  LRESULT OnPaint(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnLButtonUp(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnRButtonDown(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnRButtonUp(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnCaptureChanged(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnQuit(WPARAM wParam, LPARAM lParam) override;

  void Paint();
  void Refresh();
  bool EditRow(POINT point);

  TProperty* GetRows() { return rows; }
  const TProperty& GetRow(int index) const { return rows[index]; }
  int GetRowCount() const { return rowCount; }
  void SetRowCount(int count) { rowCount = count; }
  TWin* GetOwner() const { return owner; }

 private:
  TWin* owner;
  TProperty rows[kMaximumRows];
  RECT rowRects[kMaximumRows] = {};
  int rowCount = 10;
};

LRESULT InspectorWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The framework's wrapper of the system edit control.
class TEdit : public TWin {
 public:
  explicit TEdit(TWin* parent);
  ~TEdit() override = default;

  void Redraw() override {}
  LRESULT OnCommand(WPARAM wParam, LPARAM lParam) override;
  bool RegisterClass() override { return true; }
  virtual void SetEditText(const char* text);

  int ReadWindowText(TText& out);
};
