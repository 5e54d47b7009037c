#include "framework/VersionText.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// The build counter sits between two markers, where update tools can find and raise it.
struct MarkedBuildCounter {
  char before[8];
  std::int32_t counter;
  char after[8];
};
[[gnu::used]] volatile MarkedBuildCounter buildCounter = {{'M', 'A', 'R', 'K', 'E', 'R', '0', '1'}, 4091,
                                                          {'M', 'A', 'R', 'K', 'E', 'R', '0', '2'}};

const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";

}  // namespace

const char* FormatVersionText(const char* buildDate, const char* buildTime, int buildCounter) {
  thread_local char text[64];
  unsigned month = 1;
  for (unsigned i = 0; i < 12; ++i) {
    if (std::strncmp(kMonths + 3 * i, buildDate, 3) == 0) {
      month = i + 1;
      break;
    }
  }
  char stamp[16];
  std::snprintf(stamp, sizeof stamp, "%02u%c%c%c%c.%c%c", month, buildDate[4], buildDate[5], buildDate[9],
                buildDate[10], buildTime[0], buildTime[1]);
  std::snprintf(text, sizeof text, "%s (%s - %d )", "4.2", stamp, buildCounter);
  return text;
}

const char* BuildVersionText() { return FormatVersionText(__DATE__, __TIME__, buildCounter.counter); }
