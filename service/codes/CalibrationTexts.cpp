/*
 * Builds the multi-line texts for the backlash list and the manual read-out. The values come in as
 * arguments, so the board is not read here; only labels and number formats are looked up. In both
 * texts a lathe has two axes, and its Z is taken from index 1, where a mill has Y.
 */
#include "service/codes/CalibrationTexts.h"

#include "framework/ShownNumber.h"
#include "service/codes/ServiceTexts.h"
#include "settings/CConfig.h"

#include <cstdio>

namespace {


void AppendBacklash(std::string& text, int labelId, double value) {
  text += GetLanguageText(labelId);
  text += ShownNumber(value, 6);
  text += "\n";
}

void AppendMotorLine(std::string& text, char axis, double value, unsigned long raw, bool metric) {
  // The line always signs its number; a zero reads "+".
  const int decimals = metric ? 2 : 4;
  // Zero is judged on the rounded text, not the number: printf would show -0.003 mm as -0.00, so
  // it is replaced by 0.0 and reads +0.00.
  if (ShownNumber(value, decimals) == ShownNumber(0.0, decimals)) value = 0.0;
  char line[128];
  // The raw count is filled up with zeros to eight hex digits, so 255 shows as 000000ff.
  if (metric) std::snprintf(line, sizeof line, "%c Motor Encoder:         %0+.2f           %08lx\n", axis, value, raw);
  else std::snprintf(line, sizeof line, "%c Motor Encoder:      %0+.4f         %08lx\n", axis, value, raw);
  text += line;
}

}  // namespace

std::string BacklashText(const double (&backlash)[3], bool lathe) {
  std::string text = GetLanguageText(1197);
  text += "\n\n";
  AppendBacklash(text, 1198, backlash[0]);
  if (lathe) {
    // Label 1200 is the one used for Z on a mill too; backlash[2] is not read for a lathe.
    AppendBacklash(text, 1200, backlash[1]);
  } else {
    AppendBacklash(text, 1199, backlash[1]);
    AppendBacklash(text, 1200, backlash[2]);
  }
  return text;
}

std::string ManualDroText(const ManualDroFacts& f) {
  std::string text =
      "CODE 131 - MANUAL DRO: \nThis code disables electronic handwheels.\nTurn ballscrew manually to display raw \n"
      "motor and sensor or glass scale counts.\n\n";
  // Positions arrive in millimetres and are scaled just for display: 25.4 mm gives +1.0000 inch.
  // The raw counts are not scaled.
  const double scale = f.metric ? 1.0 : kInchPerMm;
  text += f.metric ? "                              Actual(mm)      Raw (hex)\n"
                   : "                              Actual(inch)    Raw (hex)\n";
  AppendMotorLine(text, 'X', f.position[0] * scale, f.encoder[0], f.metric);
  AppendMotorLine(text, f.lathe ? 'Z' : 'Y', f.position[1] * scale, f.encoder[1], f.metric);
  // A lathe's text ends after two axes, so sensor flags have no effect there.
  if (f.lathe) return text;
  AppendMotorLine(text, 'Z', f.position[2] * scale, f.encoder[2], f.metric);
  text += "\n";
  char line[96];
  if (f.sensorFlags & 1) {
    std::snprintf(line, sizeof line, "X Sensor Or Glass Scale Count (Raw Hex): %08lx.\n", f.sensor[0]);
    text += line;
  }
  if (f.sensorFlags & 2) {
    std::snprintf(line, sizeof line, "Y Sensor Or Glass Scale Count (Raw Hex): %08lx.\n", f.sensor[1]);
    text += line;
  }
  return text;
}
