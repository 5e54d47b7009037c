/*
 * Walks the records of a run file in file order up to M30 or the end, adding up their time while
 * it follows the position, and leaves the finished step time list for the run screens.
 */
#include "run/RunTimeEstimate.h"

#include <cstdio>
#include <memory>

#include "geometry/GeoPosition.h"
#include "run/ExecuteRunData.h"
#include "run/ModeRecords.h"
#include "run/RunEventType.h"
#include "run/StepTimes.h"

RunFileEstimate EstimateRunFile(const std::string& hostPath, const CGeoPosition& start) {
  RunFileEstimate estimate;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(hostPath.c_str(), "rb"), &std::fclose);
  if (!file) return estimate;
  CGeoPosition current = start;
  CGeoPosition offset(0, 0, 0, 0);
  StepTimeTally tally;
  bool stopped = false;
  while (const auto record = ReadRunRecord(file.get())) {
    const bool before = !stopped && tally.Total() <= 0;
    // The record is timed from the position before it, so Add must come before FollowPath moves
    // current and offset.
    tally.Add(*record, current, offset);
    record->FollowPath(current, offset);
    if (record->GetEventType() == eM06 && before) estimate.firstTool = static_cast<const CRDM06&>(*record).tool;
    stopped = stopped || record->IsProgramStop();
    if (record->GetEventType() == eM30) break;
  }
  estimate.minutes = tally.Finish();
  return estimate;
}
