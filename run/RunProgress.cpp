#include "run/RunProgress.h"

#include <atomic>

#include "board/SysStat.h"

namespace {

// The status object stays the same one for the whole process: its counter is looked up once, not for
// every record.
std::atomic_ref<int> Counter() {
  static int& counter = GetSysStat().recordCounter;
  return std::atomic_ref<int>(counter);
}
std::atomic_ref<unsigned char> DoneFlag() { return std::atomic_ref<unsigned char>(GetSysStat().preprocessingDone); }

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
