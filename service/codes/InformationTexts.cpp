/*
 * Composes the texts of the information screens as single strings with line breaks, from values
 * the caller has already read. Headings that depend on the language come from GetLanguageText,
 * while the configuration and memory texts are fixed English. The configuration screens branch on
 * the lathe flag: a lathe shows entries 0 and 1 as X and Z, other machines show three axes and
 * some further lines. Numbers pass through the small helpers at the top, which settle decimals and
 * rounding.
 */
#include "service/codes/InformationTexts.h"

#include "framework/ShownNumber.h"
#include "service/codes/ServiceTexts.h"
#include "settings/CConfig.h"

#include <cstdio>

namespace {

// 1 / 6400, so 6400 counts make one millimetre.
constexpr double kMmPerCount = 0.00015625;

// Text beyond 511 characters is cut off. The arguments go to snprintf unchecked, so each must
// match its format and strings must be passed as c_str(); a temporary string lives until the call
// is over.
std::string Format(const char* format, auto... values) {
  char text[512];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// "%f" of a value, without the sign of a zero.
std::string Six(double value) { return ShownNumber(value, 6); }

const char* OnOffText(bool on) { return on ? "ON " : "OFF "; }

// Kilobytes as the memory screen counts them: rounded up by one whole kilobyte.
long long RoundedKb(std::size_t bytes) { return 1 + static_cast<long long>((static_cast<double>(bytes) + 0.5) / 1024); }

}  // namespace

std::string VersionListText(const VersionFacts& facts) {
  std::string text = GetLanguageText(1184);
  text += ": " + facts.productName + "\n\n";
  text += GetLanguageText(1185) + facts.softwareVersion + "\n";
  text += GetLanguageText(1186) + facts.firmwareVersion + "\n\n";
  if (facts.stationMode == 1) text += GetLanguageText(1180);
  // Added with or without the station line, so the option programs are set off from the versions
  // in both cases.
  text += "\n\n";
  for (const VersionFacts::OptionProgram& option : facts.optionPrograms) {
    // OptionProgramVersions already leaves such entries out; the check keeps the rule for facts
    // filled in any other way.
    if (option.version.empty()) continue;
    text += std::string(GetLanguageText(1291)) + ": " + option.shortName + " " + option.version + "\n";
  }
  return text;
}

// For example 162560 counts * 0.00015625 = 25.4 mm, which is one inch.
double CalibrationInInches(unsigned long counts) { return static_cast<double>(counts) * kMmPerCount * kInchPerMm; }

std::string ConfigurationFirstScreen(const ConfigurationValues& v) {
  std::string text = "Configuration Values: \n";
  text += Format("Product = %s (%d, %d)", v.modelName.c_str(), v.modelRow, v.productId);
  text += Format("\nLube Cycle Time = %d minutes", v.lubeCycleMinutes);
  text += Format("\nLube Discharge Time = %d seconds", v.lubeOnSeconds);
  // The lathe gets neither the sensor constants here nor the secondary feedback status below.
  if (v.lathe) {
    text += Format("\nMotor Encoder Calibration Constants\n     X=%s, Z=%s", Six(v.motorCalibration[0]).c_str(),
                   Six(v.motorCalibration[1]).c_str());
  } else {
    text += Format("\nMotor Encoder Calibration Constants\n     X=%s, Y=%s, Z=%s", Six(v.motorCalibration[0]).c_str(),
                   Six(v.motorCalibration[1]).c_str(), Six(v.motorCalibration[2]).c_str());
    text += Format("\nSensor or Glass Scale Calibration Constants\n     X=%s, Y=%s, Z=%s",
                   Six(v.sensorCalibration[0]).c_str(), Six(v.sensorCalibration[1]).c_str(),
                   Six(v.sensorCalibration[2]).c_str());
  }
  text += Format("\n Arc Accuracy = %s inch", Six(v.arcAccuracyInch).c_str());
  if (!v.lathe) {
    // Only the two lowest bits count, bit 0 for x and bit 1 for y: flags of 0x86 give 2, shown as
    // y on only.
    const int status = ((v.sensorFlags & 2) ? 2 : 0) + (v.sensorFlags & 1);
    text += Format("\n Secondary Feedback Status = %d\n     (0=xy off, 1=x on only, 2=y on only, 3=xy on)", status);
  }
  return text;
}

// Needs values read with withBacklash set; otherwise the backlash lines show zeros.
std::string ConfigurationSecondScreen(const ConfigurationValues& v) {
  std::string text = "Configuration Values: \n";
  text += std::string("\nLimit Switch = ") + OnOffText(v.limitSwitchOn);
  text += std::string("\nSpindle On or Off During Run = ") + OnOffText(v.spindleStopsMoves);
  const int* p = v.feedForwardPositive;
  const int* n = v.feedForwardNegative;
  if (v.lathe) {
    text += Format("\nCode 128:  x = %s, z = %s", Six(v.backlash[0]).c_str(), Six(v.backlash[1]).c_str());
    // %06d pads to six places with the sign included: 42 becomes 000042 and -5 becomes -00005.
    text += Format("\nCode 12 (+):  x = %06d, z = %06d", p[0], p[1]);
    text += Format("\n             (-):  x = %06d, z = %06d", n[0], n[1]);
    text += Format("\nCode 100 (+):  x = %s, z = %s", v.velocityPositive[0].c_str(), v.velocityPositive[1].c_str());
    text += Format("\n               (-):  x = %s, z = %s", v.velocityNegative[0].c_str(),
                   v.velocityNegative[1].c_str());
    // The lathe's text ends here, without code 11, the accessory key and the motor directions.
    return text;
  }
  // Codes 11 and 128 show the same backlash entries; the line for code 11 has no z.
  text += Format("\nCode 11:  x = %s, y = %s", Six(v.backlash[0]).c_str(), Six(v.backlash[1]).c_str());
  text += Format("\nCode 128:  x = %s, y = %s, z = %s", Six(v.backlash[0]).c_str(), Six(v.backlash[1]).c_str(),
                 Six(v.backlash[2]).c_str());
  text += Format("\nCode 12 (+):  x = %06d, y = %06d, z = %06d", p[0], p[1], p[2]);
  text += Format("\n             (-):  x = %06d, y = %06d, z = %06d", n[0], n[1], n[2]);
  text += v.accessoryIsPump ? "\nAccessory Key = Coolant " : "\nAccessory Key = Mist ";
  text += Format("\nCode 100 (+):  x = %s, y = %s, z = %s", v.velocityPositive[0].c_str(),
                 v.velocityPositive[1].c_str(), v.velocityPositive[2].c_str());
  text += Format("\n               (-):  x = %s, y = %s, z = %s", v.velocityNegative[0].c_str(),
                 v.velocityNegative[1].c_str(), v.velocityNegative[2].c_str());
  // A set bit is a plus. Directions of 0x28 have the bits 0x8 and 0x20 and give x + y - z +, the
  // knee pattern in the heading; 0x20 alone gives the bed pattern.
  const auto sign = [&](int bit) { return (v.motorDirections & bit) ? "+" : "-"; };
  text += "\nMotor Direction (knee +-+, bed --+)";
  text += Format(":   x %s y %s z %s", sign(0x8), sign(0x10), sign(0x20));
  return text;
}

std::string MemoryStatusText(const MEMORYSTATUS& status, std::size_t previousAvailable) {
  long long percent = 0;
  // A total of 0 would divide by zero, so the percentage stays 0 in that case.
  if (status.dwTotalPhys > 0) {
    percent = static_cast<long long>(static_cast<double>(status.dwAvailPhys) * 100 / static_cast<double>(status.dwTotalPhys));
  }
  // The percentage is cut to a whole number, so 1 MB free of 512 MB would show 0; any free memory
  // at all shows at least 1.
  if (percent < 1 && status.dwAvailPhys > 0) percent = 1;
  // Both sizes are made signed before the subtraction, because an unsigned difference would wrap
  // when memory has shrunk. The division cuts towards zero: 2048 bytes less give -2, 1000 bytes
  // less give 0.
  const long long change =
      (static_cast<long long>(status.dwAvailPhys) - static_cast<long long>(previousAvailable)) / 1024;
  std::string text = "  Memory Status:\n";
  text += Format("  Percent Free:     %lld%%\n", percent);
  // Exactly 1024 bytes show as 2 Kb here, since RoundedKb adds one to the whole kilobytes. The
  // page file and the change are cut down instead.
  text += Format("  Total RAM:        %lld Kb\n", RoundedKb(status.dwTotalPhys));
  text += Format("  Available RAM:    %lld Kb\n", RoundedKb(status.dwAvailPhys));
  text += Format("  Free Page File:   %lld Kb\n", static_cast<long long>(status.dwAvailPageFile / 1024));
  text += Format("  Change:           %lld Kb", change);
  return text;
}
