#pragma once
// The event-type menus, from which the operator picks the type of the next event, and the routing
// screens between them: the screen graph leads each softkey to an insert screen.

#include "framework/Screen.h"

// Chooses the contour menu (134) when the next event continues a contour, else the event menu (135).
class SwitchSelectEventScreen final : public Screen {
 public:
  void InitProc() override;
  int Enter(TString*, TString*) override { return ScreenResult::Handled; }
  int OnTrigger(int key) override;

  unsigned char continueChain = 0;
};
extern SwitchSelectEventScreen SwitchSelectEvent;

// Back to the Prog screen (134) or on to the editor (135).
class SwitchProgEditorScreen final : public Screen {
 public:
  int Enter(TString*, TString*) override { return ScreenResult::Handled; }
  int OnTrigger(int key) override;

  unsigned char backToProg = 0;
};
extern SwitchProgEditorScreen SwitchProgEditor;

// The 2-axis menus (134) in machine mode 2, else the 3-axis ones (135).
class Switch2D3DScreen : public Screen {
 public:
  void InitProc() override;
  int Enter(TString*, TString*) override { return ScreenResult::Handled; }
  int OnTrigger(int key) override;

 protected:
  ~Switch2D3DScreen() = default;
};
class Switch2D3DSelectEventScreen final : public Switch2D3DScreen {};
class Switch2D3DSelectMoreScreen final : public Switch2D3DScreen {};
extern Switch2D3DSelectEventScreen Switch2D3DSelectEvent;
extern Switch2D3DSelectMoreScreen Switch2D3DSelectMore;

// A menu beside the event sheets: sheet 1 shows the event in front of the insertion point, sheet 2
// the number the new event gets.
class EventMenuScreen : public Screen {
 public:
  void InitProc() override;
  int Enter(TString*, TString*) override { return ScreenResult::Handled; }
  void Leave() override;
  int OnTrigger(int key) override;

 protected:
  ~EventMenuScreen() = default;
  virtual void Layout() = 0;
  // BACK: one event back; 134 (Prog) from the first event, else the editor on that event.
  int Back();
  // The program view; an event picked there opens in the editor.
  int View();
};

class SelectEventScreen final : public EventMenuScreen {
 protected:
  void Layout() override;
};
class Select2DEventScreen final : public EventMenuScreen {
 public:
  void InitProc() override;

 protected:
  void Layout() override;
};
class SelectEventMoreScreen final : public EventMenuScreen {
 public:
  int OnTrigger(int key) override;

 protected:
  void Layout() override;
};
class Select2DEventMoreScreen final : public EventMenuScreen {
 public:
  int OnTrigger(int key) override;

 protected:
  void Layout() override;
};
// The contour menu of the mills: elements, closing the chain (F7) and discarding it (F8).
class SelectOvuEventScreen final : public EventMenuScreen {
 public:
  void InitProc() override;
  int OnTrigger(int key) override;

 protected:
  void Layout() override;

 private:
  int CloseChain();
  int DiscardChain();
};
extern SelectEventScreen SelectEvent;
extern Select2DEventScreen Select2DEvent;
extern SelectEventMoreScreen SelectEventMore;
extern Select2DEventMoreScreen Select2DEventMore;
extern SelectOvuEventScreen SelectOvuEvent;
