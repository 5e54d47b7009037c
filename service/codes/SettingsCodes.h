#pragma once
// The settings and transfer codes: a value chosen with the softkeys (baud rate 37, serial port 323),
// the EEPROM image to and from the floppy (141, 142), the lube pump (300 to 302) and the software
// update from the floppy (316, 317).

#include "service/codes/KeyedCodeScreen.h"

#include <string>

// A setting of the configuration chosen among up to eight values with F1 to F8; the text window
// shows the text and the current value.
class CSettingChoiceScreen : public CKeyedCodeScreen {
 public:
  CSettingChoiceScreen(int titleId, int textId, const int (&labels)[8], const int (&values)[8], int& setting);
  void InitProc() override;
  void Leave() override;
  int OnTrigger(int key) override;

 private:
  void ShowSetting();
  int titleId;
  int textId;
  int labels[8];
  int values[8];
  int& setting;
};

// Loads the image from drive A: after checking it; nothing reaches the board from a refused file.
// Returns the text id of the refusal, 0 when the board object went on to load.
int LoadEepromFromFloppy();

class CEepromTransferScreen : public CKeyedCodeScreen {
 public:
  explicit CEepromTransferScreen(bool load) : load(load) {}
  void InitProc() override;
  void Leave() override;
  int OnTrigger(int key) override;

 private:
  bool load;
};

class CLubePumpTestScreen : public Screen {
 public:
  void InitProc() override;
  void Leave() override;
};

// The lube pump's cycle (301, minutes, 0 turns the cycle off) or impulse time (302, seconds).
class CLubeTimeScreen : public CKeyedCodeScreen {
 public:
  explicit CLubeTimeScreen(bool cycle) : cycle(cycle) {}
  void InitProc() override;
  void Leave() override;
  int OnTrigger(int key) override;

 private:
  bool cycle;
};
// What the lube entries send: the cycle's 0 becomes -1 (cycle off); the impulse time goes as typed.
void SendLubeTime(bool cycle, int value);

// Starts the update program of drive A: for the PC program ("MASTER") or the board firmware ("SLAVE").
class CSoftwareUpdateScreen : public Screen {
 public:
  explicit CSoftwareUpdateScreen(bool firmware) : firmware(firmware) {}
  void InitProc() override;
  void Leave() override;

 private:
  bool firmware;
};
