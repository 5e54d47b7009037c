#pragma once
// The texts of the information codes, composed from values read beforehand so that they can be
// checked without a board or a screen.

#include "platform/Host.h"

#include <cstddef>
#include <string>
#include <vector>

// Code 33: the product, software and firmware versions.
struct VersionFacts {
  std::string productName;
  std::string softwareVersion;
  std::string firmwareVersion;
  int stationMode = 0;
  // The option programs found with a version: the name shown and the version.
  struct OptionProgram {
    std::string shortName;
    std::string version;
  };
  std::vector<OptionProgram> optionPrograms;
};
std::string VersionListText(const VersionFacts& facts);

// Code 313: what the board keeps in its EEPROM image and the configuration file holds.
struct ConfigurationValues {
  bool lathe = false;
  std::string modelName;
  int modelRow = 0;
  int productId = 0;
  int lubeCycleMinutes = 0;
  int lubeOnSeconds = 0;
  // Calibration constants, already in inches: X, Y (the lathe's Z), Z.
  double motorCalibration[3] = {};
  double sensorCalibration[3] = {};
  double arcAccuracyInch = 0;
  int sensorFlags = 0;
  bool limitSwitchOn = false;
  bool spindleStopsMoves = false;
  double backlash[3] = {};
  int feedForwardPositive[3] = {};
  int feedForwardNegative[3] = {};
  bool accessoryIsPump = false;
  int motorDirections = 0;
  std::string velocityPositive[3];
  std::string velocityNegative[3];
};
std::string ConfigurationFirstScreen(const ConfigurationValues& values);
std::string ConfigurationSecondScreen(const ConfigurationValues& values);
// A calibration constant of the board in inches: counts to millimetres to inches.
double CalibrationInInches(unsigned long counts);

// Code 327: the PC's memory, with the change since the available memory remembered last time.
std::string MemoryStatusText(const MEMORYSTATUS& status, std::size_t previousAvailable);
