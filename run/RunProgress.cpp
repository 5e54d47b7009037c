#include "run/RunProgress.h"

#include <atomic>

#include "board/SysStat.h"

namespace {

std::atomic_ref<int> Counter() { return std::atomic_ref<int>(GetSysStat().recordCounter); }
std::atomic_ref<unsigned char> DoneFlag() { return std::atomic_ref<unsigned char>(GetSysStat().preprocessingDone); }

}  // namespace

void SetRunRecordCount(int count) { Counter().store(count); }
void CountRunRecord() { Counter().fetch_add(1); }
int GetRunRecordCount() { return Counter().load(); }
void SetPreprocessingDone(bool done) { DoneFlag().store(done ? 1 : 0); }
bool IsPreprocessingDone() { return DoneFlag().load() != 0; }
