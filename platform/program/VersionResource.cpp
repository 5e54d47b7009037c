// Linked into every program that uses the platform layer, so that each program file carries its stamp.

#include "platform/VersionResource.h"

#include <cstdint>

namespace {

// The build counter sits between two markers, where update tools can find and raise it; the build's
// date and time follow their own marker.
struct VersionRecord {
  char before[8];
  std::int32_t counter;
  char after[8];
  char stampMarker[8];
  char date[12];
  char time[9];
};

}  // namespace

[[gnu::used, gnu::section(".qen_version")]] volatile VersionRecord qenVersionRecord = {
    {'M', 'A', 'R', 'K', 'E', 'R', '0', '1'}, 4091, {'M', 'A', 'R', 'K', 'E', 'R', '0', '2'},
    {'Q', 'E', 'N', 'S', 'T', 'A', 'M', 'P'}, __DATE__, __TIME__};

VersionStamp OwnVersionStamp() {
  VersionStamp stamp;
  for (char c : qenVersionRecord.date)
    if (c != '\0') stamp.date += c;
  for (char c : qenVersionRecord.time)
    if (c != '\0') stamp.time += c;
  stamp.counter = qenVersionRecord.counter;
  return stamp;
}
