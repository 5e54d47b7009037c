#pragma once
// The navigation state machine: rows of targets per key, filled at start-up by a screen graph, and
// the current row. Handler results are posted back as pseudo-keys so rows can navigate on them.

#include "framework/Screen.h"
#include "framework/TString.h"

// The two screen texts of the dispatch context, owned by the machine status object; screens hand a
// text (a chosen file name) to the next screen through them.
struct ScreenTexts {
  TString* first = nullptr;
  TString* second = nullptr;

  void Swap() {
    TString* held = first;
    first = second;
    second = held;
  }
};

class ScreenRow {
 public:
  static constexpr int kOverlay = -1;  // as 135-target: the row acts, it never becomes current
  static constexpr int kMathHelpRow = 270;

  constexpr ScreenRow() = default;
  ScreenRow(const ScreenRow& other);
  ScreenRow(Screen* screen, int f1, int f2, int f3, int f4, int f5, int f6, int f7, int f8, int escTarget,
            int backTarget, int helpTarget, int keySetTarget, int passOnTarget, int refusedTarget, int swap,
            const char* keySet);
  // The math-help graph's form: HELP always leads to its row 270.
  ScreenRow(Screen* screen, int f1, int f2, int f3, int f4, int f5, int f6, int f7, int f8, int escTarget,
            int keySetTarget, int backTarget, int passOnTarget, int refusedTarget, int swap, const char* keySet);
  ScreenRow& operator=(const ScreenRow& other);

  int TargetFor(int key) const;
  bool IsOverlay() const { return passOnTarget == kOverlay; }

  Screen* screen = nullptr;
  int softkeyTargets[8] = {};
  int escTarget = 0;
  int helpTarget = 0;
  int backTarget = 0;
  int keySetTarget = 0;
  int passOnTarget = 0;
  int refusedTarget = 0;
  int swap = 0;
  TString keySet;
};

class ScreenTable {
 public:
  static constexpr int kRowCount = 1000;
  static constexpr int kTestScreenRow = 4;

  constexpr ScreenTable() = default;
  ScreenTable(const ScreenTable&) = delete;
  ScreenTable& operator=(const ScreenTable&) = delete;

  void SetRow(int index, const ScreenRow& row);
  int Dispatch(int key, ScreenTexts& context);
  void LeaveCurrent();

  const ScreenRow& GetRow(int index) const { return rows[index]; }
  int GetCurrent() const { return current; }
  // Only for a table that is entered afresh (a modal sub-application): no screen is left or entered.
  void SetCurrent(int index) {
    if (index >= 0 && index < kRowCount) current = index;
  }

 private:
  ScreenRow rows[kRowCount];
  int current = 0;
};

// The table of the operator interface, filled by the mill or lathe screen graph.
extern constinit ScreenTable MainScreenTable;

// The two screen texts every screen's Enter receives.
ScreenTexts& GetScreenTexts();

// Posts a key code to the calling thread's own queue, as WM_KEYDOWN with lParam 0.
void PostPseudoKey(int key);
