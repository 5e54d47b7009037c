#include "run/RunTimeEstimate.h"

#include <cstdio>
#include <memory>

#include "geometry/GeoPosition.h"
#include "run/ExecuteRunData.h"
#include "run/RunEventType.h"
#include "run/StepTimes.h"

double EstimateRunFileTime(const std::string& hostPath, const CGeoPosition& start) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(hostPath.c_str(), "rb"), &std::fclose);
  if (!file) return 0;
  CGeoPosition current = start;
  CGeoPosition offset(0, 0, 0, 0);
  StepTimeTally tally;
  while (const auto record = ReadRunRecord(file.get())) {
    tally.Add(*record, current, offset);
    record->FollowPath(current, offset);
    if (record->GetEventType() == eM30) break;
  }
  return tally.Finish();
}
