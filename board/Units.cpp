// The unit, machine-mode and formatting queries of the status object.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "board/StatusFacts.h"
#include "board/SysStat.h"
#include "framework/LanguageText.h"
#include "framework/ShownNumber.h"
#include "geometry/GeoVec3.h"

namespace {

struct FormatRow {
  int metricTextId;
  double metricStep;
  int inchTextId;
  double inchStep;
};

constexpr FormatRow kFormats[] = {
    {560, 0.01, 557, 0.0005}, {560, 0.01, 558, 0.001},  {561, 0.005, 557, 0.0002},
    {561, 0.005, 557, 0.0001}, {560, 0.02, 557, 0.0005}, {561, 0.02, 557, 0.0005},
    {560, 0.05, 557, 0.002},
};

// Only a lone floating conversion is allowed in a format text from the language module; anything
// else would read arguments that are not there.
bool IsSingleFloatFormat(const std::string& format) {
  int conversions = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (i + 1 < format.size() && format[i + 1] == '%') {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < format.size() && std::strchr("-+ #0123456789.", format[j]) != nullptr) ++j;
    if (j >= format.size() || std::strchr("fFeEgG", format[j]) == nullptr) return false;
    ++conversions;
    i = j;
  }
  return conversions == 1;
}
}  // namespace

std::atomic<int> MachineMode{1};

double RoundToMultiple(double x, double step) {
  // Counted in steps: a remainder taken in millimetres misses an exact half by the binary error of the
  // step (3.25 on a 0.02 step left 0.00999..., so the half rounded down to 3.24).
  constexpr double kHalfTolerance = 1e-9;
  const double steps = std::fabs(x) / step;
  double whole = std::floor(steps);
  if (steps - whole >= 0.5 - kHalfTolerance) whole += 1.0;
  const double result = whole * step;
  return x < 0 ? -result : result;
}

std::string SysStat::GetProductName() const {
  static const char* const kEditionCodes[] = {"MA", "MB", "LA", "LB"};
  if (productModel.edition < 1 || productModel.edition > 4) return std::string();
  return std::string("VORNIC ") + kEditionCodes[productModel.edition - 1];
}

void SysStat::DisplayToMm(double* value) const {
  if (!IsMetric()) *value *= kMmPerInch;
}

void SysStat::MmToDisplay(double* value) const {
  if (!IsMetric()) *value *= kInchPerMm;
}

void SysStat::PointMmToDisplay(const CGeoVec3& from, CGeoVec3& to) const {
  to.x = from.x;
  to.y = from.y;
  to.z = from.z;
  if (!IsMetric()) {
    to.x *= kInchPerMm;
    to.y *= kInchPerMm;
    to.z *= kInchPerMm;
  }
  to.SetValid(true);
}

std::string SysStat::FormatAxisValue(double valueMm, char axisLetter) const {
  int index = defaultFormat;
  if (axisLetter == 'T') index = 3;
  else if (axisLetter == 'X') index = 3 + (IsHandwheelFine() ? 1 : 0);
  else if (axisLetter == 'Z') index = 5 + (IsHandwheelFine() ? 1 : 0);
  if (index < 0 || index >= static_cast<int>(std::size(kFormats))) index = 0;
  const FormatRow& row = kFormats[index];
  double value = valueMm;
  MmToDisplay(&value);
  value = RoundToMultiple(value, IsMetric() ? row.metricStep : row.inchStep);
  const std::string format = LanguageText(IsMetric() ? row.metricTextId : row.inchTextId);
  if (!IsSingleFloatFormat(format)) return std::string();
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format.c_str(), value);
  // An axis settling a hair below zero rounds to a zero that must not read as a negative position.
  return WithoutZeroSign(buffer);
}
