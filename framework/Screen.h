#pragma once
// Every operator screen is one global object of a class derived from Screen. Which screen follows
// which lives in the screen table, not in the screens.

class TString;

// Handler results; 134 and 135 come back to the table as pseudo-keys.
struct ScreenResult {
  enum : int { Handled = 133, Refused = 134, PassOn = 135 };
};

class Screen {
 public:
  virtual void InitProc() {}
  virtual int Enter(TString* firstText, TString* secondText) {
    (void)firstText;
    (void)secondText;
    return ScreenResult::PassOn;
  }
  virtual void Leave() {}
  virtual int OnTrigger(int key) {
    (void)key;
    return ScreenResult::Handled;
  }
  // Acts for the current screen on an overlay row; the table ignores the result.
  virtual int Action(int value, int key) {
    (void)value;
    (void)key;
    return ScreenResult::PassOn;
  }
  virtual int Context() { return 0; }

 protected:
  // Screens are globals that live for the whole run; nobody deletes one through this base.
  ~Screen() = default;
};
