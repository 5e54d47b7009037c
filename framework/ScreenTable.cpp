/*
 * Moves the operator interface from screen to screen by table rows. Dispatch looks up the key's
 * target in the current row, lets the current screen handle the key, then either runs an overlay
 * row's Action or leaves the old screen and enters the new one. A Refused or PassOn result is
 * posted as a key, so a later Dispatch can navigate on it. Rows must be set before keys arrive,
 * because a target without a screen is ignored.
 */
#include "framework/ScreenTable.h"

#include "platform/WinUser.h"

constinit ScreenTable MainScreenTable;

ScreenTexts& GetScreenTexts() {
  static TString first;
  static TString second;
  static ScreenTexts texts{&first, &second};
  return texts;
}

ScreenRow::ScreenRow(const ScreenRow& other) { *this = other; }

ScreenRow::ScreenRow(Screen* screen, int f1, int f2, int f3, int f4, int f5, int f6, int f7, int f8,
                     int escTarget, int backTarget, int helpTarget, int keySetTarget, int passOnTarget,
                     int refusedTarget, int swap, const char* keySet)
    : screen(screen),
      softkeyTargets{f1, f2, f3, f4, f5, f6, f7, f8},
      escTarget(escTarget),
      helpTarget(helpTarget),
      backTarget(backTarget),
      keySetTarget(keySetTarget),
      passOnTarget(passOnTarget),
      refusedTarget(refusedTarget),
      swap(swap),
      keySet(keySet) {}

// Here keySetTarget comes before backTarget, the reverse of the other constructor; all are ints,
// so a mix-up compiles.
ScreenRow::ScreenRow(Screen* screen, int f1, int f2, int f3, int f4, int f5, int f6, int f7, int f8,
                     int escTarget, int keySetTarget, int backTarget, int passOnTarget, int refusedTarget,
                     int swap, const char* keySet)
    : ScreenRow(screen, f1, f2, f3, f4, f5, f6, f7, f8, escTarget, backTarget, kMathHelpRow, keySetTarget,
                passOnTarget, refusedTarget, swap, keySet) {}

ScreenRow& ScreenRow::operator=(const ScreenRow& other) {
  if (&other == this) return *this;
  screen = other.screen;
  for (int i = 0; i < 8; ++i) softkeyTargets[i] = other.softkeyTargets[i];
  escTarget = other.escTarget;
  helpTarget = other.helpTarget;
  backTarget = other.backTarget;
  keySetTarget = other.keySetTarget;
  passOnTarget = other.passOnTarget;
  refusedTarget = other.refusedTarget;
  swap = other.swap;
  keySet.Assign(other.keySet.GetText());
  return *this;
}

// Returns 0 for no move. Fixed keys are tested before the key set: 114 gives softkeyTargets[2],
// and a 'p' in keySet, which is code 112, would never be reached.
int ScreenRow::TargetFor(int key) const {
  if (key == 27 || key == 333) return escTarget;
  if (key >= 112 && key <= 119) return softkeyTargets[key - 112];
  if (key == ScreenResult::Refused) return refusedTarget;
  if (key == ScreenResult::PassOn) return passOnTarget;
  if (key == 322) return backTarget;
  if (key == 328) return helpTarget;
  if (keySetTarget != 0) {
    for (const char* c = keySet.GetText(); *c; ++c)
      if (key == static_cast<unsigned char>(*c)) return keySetTarget;
  }
  return key == 343 ? ScreenTable::kTestScreenRow : 0;
}

void ScreenTable::SetRow(int index, const ScreenRow& row) {
  if (index < 0 || index >= kRowCount) return;
  rows[index] = row;
}

void PostPseudoKey(int key) { PostMessage(nullptr, WM_KEYDOWN, static_cast<WPARAM>(key), 0); }

int ScreenTable::Dispatch(int key, ScreenTexts& context) {
  const ScreenRow& cur = rows[current];
  // Fixed before OnTrigger runs, so a handler that alters the row does not redirect this key.
  const int target = cur.TargetFor(key);
  int result = 0;
  if (cur.screen) {
    result = cur.screen->OnTrigger(key);
    if (result == ScreenResult::PassOn && cur.swap == 1) context.Swap();
  }
  if (target > 0 && target < kRowCount && rows[target].screen) {
    const ScreenRow& next = rows[target];
    if (next.IsOverlay()) {
      next.screen->Action(cur.screen ? cur.screen->Context() : 0, key);
    } else {
      if (cur.screen) cur.screen->Leave();
      next.screen->InitProc();
      // Set before Enter, so GetCurrent already names the new row there.
      current = target;
      result = next.screen->Enter(context.first, context.second);
      if (result == ScreenResult::PassOn && next.swap == 1) context.Swap();
      // Queued ahead of the result below: an Enter that returns PassOn puts 132 and then 135 in
      // the queue.
      PostPseudoKey(132);
    }
  }
  if (result == ScreenResult::Refused || result == ScreenResult::PassOn) PostPseudoKey(result);
  return result;
}

void ScreenTable::LeaveCurrent() {
  if (rows[current].screen) rows[current].screen->Leave();
}
