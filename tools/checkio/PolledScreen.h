#pragma once
// The base of the input, output and indexer screens: while entered, a poll thread refreshes the list's
// state boxes every 80 ms from the board. The thread only reads the board and compares; what changed
// is painted on the GUI thread.

#include "tools/checkio/CheckScreen.h"
#include "tools/checkio/PollThread.h"
#include "tools/checkio/ScreenFrame.h"

#include <atomic>
#include <mutex>

class PolledScreen : public CheckScreen {
 public:
  static constexpr DWORD kPollMilliseconds = 80;

  ~PolledScreen() override { poll.Stop(); }
  // Stores the previous index, shows view 1, refreshes with force and starts polling.
  int Enter(int previous) override;
  void Leave() override;
  // A forced refresh repaints every box; the poll thread's refresh paints only a change.
  virtual void Refresh(bool force);
  int GetView() const { return view; }
  bool IsPolling() const { return poll.IsRunning(); }

 protected:
  // The states of a forced refresh before the board is read.
  virtual ListStates ResetStates() const = 0;
  // Fills in the states the board shows now; rows it does not know keep their value.
  virtual void ReadStates(ListStates& states) = 0;
  // Leave, then back to the start screen.
  void LeaveForStart();
  // The state shown in a list row (1 to 11).
  int ShownState(int row);

  std::atomic<int> view{1};
  bool edition3 = false;

 private:
  PollThread poll;
  std::mutex shownLock;
  ListStates shown{};
};
