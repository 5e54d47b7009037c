#pragma once
// QENInput's texts: from its language module (named in "QEN_InConvert_Config.ini" in the current
// folder) when one loads, else from the program's own table.

#include <string>

#include "platform/WinTypes.h"

class InputTexts {
 public:
  static constexpr const char* kSettingsFile = ".\\QEN_InConvert_Config.ini";
  static constexpr const char* kDefaultModule = "QEN_InConvert_English.mls";

  InputTexts() = default;
  // Reads the setting and loads its module, or the default one after telling the operator (when a
  // screen is there to tell it on).
  void Load(bool canShowBox);
  // Writes the module's name back to the setting, loaded or not.
  void SaveSetting() const;

  // The text of an id, cut to the maximum length.
  std::string Text(unsigned id, int maximum = 300) const;
  // The program's own wording of an id; empty for an unknown one.
  static std::string OwnText(unsigned id);

 private:
  std::string moduleName = kDefaultModule;
  HMODULE module = nullptr;
};

// Text ids.
enum InputTextId : unsigned {
  eTextBannerFirst = 2001,
  eTextBannerSecond = 2002,
  eTextLineNumber = 2005,
  eTextAbortHint = 2006,
  eTextError = 2008,
  eTextUnknownFirst = 2009,
  eTextUnknownSecond = 2010,
  eTextBadByte = 2011
};
