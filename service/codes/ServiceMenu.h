#pragma once
// The way into the service area and out of it: the menu of the code groups, where a hidden number opens
// the direct board-command list, and the exit row that saves the board's EEPROM image and the settings.

#include "framework/Screen.h"
#include "framework/TString.h"

// Saves what the service codes changed: the EEPROM image into C:/QEN/ and the settings file.
void SaveServiceFiles();

class CServiceMenuScreen final : public Screen {
 public:
  // Typed on the menu and ended with an entry key, it opens the reminder list of the direct board
  // commands; a convenience, not a lock.
  static constexpr int kDirectListNumber = 371;

  void InitProc() override;
  int OnTrigger(int key) override;
  void Leave() override;

  // The direct-command list closed: digits are collected again from an empty buffer.
  void DirectListClosed();
  bool IsDirectListOpen() const { return directListOpen != 0; }

 private:
  TString digits;
  unsigned char directListOpen = 0;
};

class CServiceCodeSaveFilesScreen final : public Screen {
 public:
  int Enter(TString* firstText, TString* secondText) override;
};

extern CServiceMenuScreen ServiceMenuBehaviour;
extern CServiceCodeSaveFilesScreen ServiceCodeSaveFilesBehaviour;
