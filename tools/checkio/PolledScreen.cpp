#include "tools/checkio/PolledScreen.h"

#include "tools/checkio/MachineModels.h"
#include "tools/checkio/ScreenRegistry.h"

int PolledScreen::Enter(int previous) {
  previousIndex = previous;
  view = 1;
  edition3 = GetModelSelector().IsEdition3();
  Draw();
  Refresh(true);
  poll.Start(kPollMilliseconds, [this] { Refresh(false); });
  return 0;
}

void PolledScreen::Leave() { poll.Stop(); }

void PolledScreen::LeaveForStart() {
  Leave();
  GetScreenRegistry().Select("InitScreen");
}

int PolledScreen::ShownState(int row) {
  const std::lock_guard hold(shownLock);
  return row >= 1 && row <= kListRows ? shown[row - 1] : 0;
}

void PolledScreen::Refresh(bool force) {
  ListStates now{};
  {
    const std::lock_guard hold(shownLock);
    now = force ? ResetStates() : shown;
    ReadStates(now);
    if (!force && now == shown) return;
    shown = now;
  }
  ScreenFrame& frame = GetScreenFrame();
  if (force) {
    frame.SetStates(now);
    frame.PaintStates();
    return;
  }
  // By the time the GUI thread paints, a view switch may have forced newer states: it paints the
  // states then shown, never the ones of this look.
  frame.PostToGui([this, &frame] {
    ListStates latest{};
    {
      const std::lock_guard hold(shownLock);
      latest = shown;
    }
    frame.SetStates(latest);
    frame.PaintStates();
  });
}
