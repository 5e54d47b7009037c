/*
 * Turns a build's date, time and counter into the version text. The program's own stamp and one
 * read from another program's file go through the same formatter, so both come out in one form.
 * The text lives in one buffer per thread: a later call on that thread overwrites it.
 */
#include "framework/VersionText.h"

#include "platform/VersionResource.h"

#include <cstdio>
#include <cstring>

namespace {

const char kPackedMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";

}  // namespace

const char* FormatVersionText(const char* buildDate, const char* buildTime, int buildCounter) {
  thread_local char text[64];
  // A month name that is not in the table leaves 1.
  unsigned month = 1;
  for (unsigned i = 0; i < 12; ++i) {
    if (std::strncmp(kPackedMonths + 3 * i, buildDate, 3) == 0) {
      month = i + 1;
      break;
    }
  }
  char stamp[16];
  // Picks characters by fixed position, so the date needs 11 characters and the time two: "Mar 14
  // 2006" and "15:22:07" give "031406.15".
  std::snprintf(stamp, sizeof stamp, "%02u%c%c%c%c.%c%c", month, buildDate[4], buildDate[5], buildDate[9],
                buildDate[10], buildTime[0], buildTime[1]);
  std::snprintf(text, sizeof text, "%s (%s - %d )", "4.2", stamp, buildCounter);
  return text;
}

const char* BuildVersionText() {
  const VersionStamp stamp = OwnVersionStamp();
  return FormatVersionText(stamp.date.c_str(), stamp.time.c_str(), stamp.counter);
}

std::optional<std::string> ProgramVersionText(const std::string& programPath) {
  const std::optional<VersionStamp> stamp = ReadVersionStamp(programPath);
  if (!stamp) return std::nullopt;
  return FormatVersionText(stamp->date.c_str(), stamp->time.c_str(), stamp->counter);
}
