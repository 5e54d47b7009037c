#pragma once
// The information codes: versions (33), the configuration values with the reset to defaults (313),
// the message test (326) and the PC's memory status (327).

#include "service/codes/KeyedCodeScreen.h"
#include "service/codes/InformationTexts.h"

#include <cstddef>
#include <vector>

// The option programs of the installation that carry a version, as code 33 lists them.
std::vector<VersionFacts::OptionProgram> OptionProgramVersions();

class CVersionScreen : public CKeyedCodeScreen {
 public:
  void InitProc() override;
  void Leave() override;
};

// The board's and the configuration's values as code 313 lists them; the backlash is asked of the
// board only for the second screen.
ConfigurationValues ReadConfigurationValues(bool withBacklash);
// The operator settings back to their defaults, after the board is started again.
void ResetOperatorDefaults();

class CConfigurationScreen : public CKeyedCodeScreen {
 public:
  void InitProc() override;
  void Leave() override;
  int OnTrigger(int key) override;

 private:
  void ShowFirst();
  void ShowSecond();
};

class CMessageTestScreen : public CKeyedCodeScreen {
 public:
  void InitProc() override;
  void Leave() override;
  int OnTrigger(int key) override;
  bool AreWarningsShown() const { return warningsShown != 0; }

 private:
  void WarningsOff();
  // Reads message numbers until an ending key; servoFaults chooses the servo fault boxes.
  int NumberLoop(bool servoFaults);
  unsigned char warningsShown = 0;
};
// The message box a number typed on the servo fault test shows: 8001 to 8159 for faults 41 to 199,
// 5000 for any other number.
int ServoFaultMessage(int number);

class CMemoryStatusScreen : public CKeyedCodeScreen {
 public:
  void InitProc() override;
  void Leave() override;

 private:
  std::size_t lastAvailable = 0;
};
