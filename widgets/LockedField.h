#pragma once
// A field that worker threads write while the GUI thread paints it: the status and position threads
// put texts and bar widths straight into their fields, so text, size and drawing share one lock.
// Drawing under the lock is direct; nothing that waits for the GUI thread (a sent paint) is done
// while it is held, or a paint of the same field would wait for the writer forever.

#include "framework/TWin.h"

#include <mutex>
#include <string>

class CLockedField : public CWidget {
 public:
  void SetTextW(const WCHAR* text, int mode) override {
    std::lock_guard<std::recursive_mutex> guard(lock);
    CWidget::SetTextW(text, mode);
  }
  void SetTextA(const char* text, int mode) override {
    std::lock_guard<std::recursive_mutex> guard(lock);
    CWidget::SetTextA(text, mode);
  }
  void Redraw() override {
    std::lock_guard<std::recursive_mutex> guard(lock);
    CWidget::Redraw();
  }
  void Move() override {
    RECT place{};
    {
      std::lock_guard<std::recursive_mutex> guard(lock);
      if (!window) return;
      place = {x, y, width, height};
    }
    MoveWindow(window, place.left, place.top, place.right, place.bottom, FALSE);
    Redraw();
  }
  void SetWidth(int value) override {
    std::lock_guard<std::recursive_mutex> guard(lock);
    CWidget::SetWidth(value);
  }
  const char* GetTextA() override {
    std::lock_guard<std::recursive_mutex> guard(lock);
    return CWidget::GetTextA();
  }
  // A copy taken under the lock: the text a worker replaces is freed, so a pointer to it cannot leave the lock.
  std::u16string CopyTextW() const {
    std::lock_guard<std::recursive_mutex> guard(lock);
    const WCHAR* text = CWidget::GetTextW();
    return text ? std::u16string(text) : std::u16string();
  }
  std::string CopyTextA() {
    std::lock_guard<std::recursive_mutex> guard(lock);
    const char* text = CWidget::GetTextA();
    return text ? std::string(text) : std::string();
  }
  // A blinking field changes its colours on its own thread.
  COLORREF GetTextColor() const override {
    std::lock_guard<std::recursive_mutex> guard(lock);
    return CWidget::GetTextColor();
  }
  void SetTextColor(COLORREF color) override {
    std::lock_guard<std::recursive_mutex> guard(lock);
    CWidget::SetTextColor(color);
  }
  COLORREF GetBackgroundColor() const override {
    std::lock_guard<std::recursive_mutex> guard(lock);
    return CWidget::GetBackgroundColor();
  }
  void SetBackgroundColor(COLORREF color) override {
    std::lock_guard<std::recursive_mutex> guard(lock);
    CWidget::SetBackgroundColor(color);
  }

 private:
  mutable std::recursive_mutex lock;
};
