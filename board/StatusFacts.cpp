/*
 * Answers status questions from the facts installed last, or from the status object when none are,
 * and converts lengths by whichever of the two is in force.
 */
#include "board/StatusFacts.h"

#include <atomic>

#include "board/SysStat.h"

namespace {

class StatusObjectFacts final : public CStatusFacts {
public:
  bool IsMetric() const override { return GetSysStat().IsMetric(); }
  int GetMachineMode() const override { return SysStat::GetMachineMode(); }
  bool IsLatheModel() const override { return GetSysStat().IsLatheModel(); }
  bool IsMillModel() const override { return GetSysStat().IsMillModel(); }
  bool HasSpindleOutput() const override { return GetSysStat().HasSpindleOutput(); }
  bool IsTrialRun() const override { return GetSysStat().IsTrialRun(); }
  bool IsStopRequested() const override { return GetSysStat().IsStopRequested(); }
};

// A static inside the function is ready at its first use, even during another file's start-up.
std::atomic<const CStatusFacts*>& InstalledFacts() {
  static std::atomic<const CStatusFacts*> facts{nullptr};
  return facts;
}

}  // namespace

double CStatusFacts::MmToDisplay(double mm) const { return IsMetric() ? mm : mm * kInchPerMm; }

double CStatusFacts::DisplayToMm(double shown) const { return IsMetric() ? shown : shown * kMmPerInch; }

const CStatusFacts& GetStatusFacts() {
  static const StatusObjectFacts statusObject;
  const CStatusFacts* facts = InstalledFacts().load();
  return facts != nullptr ? *facts : statusObject;
}

// Only the pointer is kept: the caller owns the facts and must keep them alive while anyone may
// still use them.
void SetStatusFacts(const CStatusFacts* facts) { InstalledFacts().store(facts); }
