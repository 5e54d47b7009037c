#include "run/RunProgress.h"

#include <atomic>

#include "board/MachineDisplay.h"
#include "board/SysStat.h"
#include "platform/WinUser.h"

namespace {

// The status object stays the same one for the whole process: its counter is looked up once, not for
// every record.
std::atomic_ref<int> Counter() {
  static int& counter = GetSysStat().recordCounter;
  return std::atomic_ref<int>(counter);
}
std::atomic_ref<unsigned char> DoneFlag() { return std::atomic_ref<unsigned char>(GetSysStat().preprocessingDone); }

// The operator sees the bar move in steps of this many thousandths.
constexpr int PermilleStep = 10;

// Beside the run's counters: written by the preprocessing thread, read by the run screen.
std::atomic<int>& PreparedPermille() {
  static std::atomic<int> permille{-1};
  return permille;
}

}  // namespace

void SetRunRecordCount(int count) { Counter().store(count); }
// Only the preprocessing thread writes the counter: a store of the next count is enough for the run
// thread to see it, without a locked instruction for every record.
void CountRunRecord() {
  const std::atomic_ref<int> counter = Counter();
  counter.store(counter.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}
int GetRunRecordCount() { return Counter().load(); }
void SetPreprocessingDone(bool done) { DoneFlag().store(done ? 1 : 0); }
bool IsPreprocessingDone() { return DoneFlag().load() != 0; }

void ShowPreparedShare() { PreparedPermille().store(0); }
void HidePreparedShare() { PreparedPermille().store(-1); }

void NotePreparedShare(long done, long whole) {
  if (whole <= 0) return;
  const long clamped = done < 0 ? 0 : done > whole ? whole : done;
  const int permille = static_cast<int>(static_cast<long long>(clamped) * 1000 / whole);
  std::atomic<int>& shown = PreparedPermille();
  int before = shown.load();
  if (before < 0 || permille / PermilleStep == before / PermilleStep) return;
  // A run screen that stopped showing it meanwhile keeps -1.
  if (!shown.compare_exchange_strong(before, permille)) return;
  PostRunCheckProgress();
}

int GetPreparedPermille() { return PreparedPermille().load(); }

void PostRunCheckProgress() {
  if (CMachineDisplay* display = GetMachineDisplay())
    PostMessage(display->GetWindow(), WM_KEYDOWN, static_cast<WPARAM>(RunCheckProgressKey), 0);
}
