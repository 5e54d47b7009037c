#pragma once
// A converter program's texts: from its language module (named in its settings file in the current
// folder) when one loads, else from the program's own table.

#include <map>
#include <string>

#include "platform/WinTypes.h"

class ConverterTexts {
 public:
  using Table = std::map<unsigned, const char*>;

  // The settings file is addressed as ".\" followed by its name.
  ConverterTexts(std::string settingsName, std::string defaultModule, const Table& ownTable);

  // Reads the setting and loads its module, or the default one after telling the operator (when a
  // screen is there to tell it on).
  void Load(bool canShowBox);
  // Writes the module's name back to the setting, loaded or not.
  void SaveSetting() const;

  // The text of an id, cut to the maximum length.
  std::string Text(unsigned id, int maximum = 300) const;
  // The program's own wording of an id; empty for an unknown one.
  std::string OwnText(unsigned id) const;

 private:
  std::string SettingsPath() const { return ".\\" + settingsName; }

  std::string settingsName;
  std::string defaultModule;
  const Table& ownTable;
  std::string moduleName;
  HMODULE module = nullptr;
};

// The ids that every converter's progress screen draws.
enum ConverterTextId : unsigned {
  eTextBannerFirst = 2001,
  eTextBannerSecond = 2002,
  eTextLineNumber = 2005,
  eTextAbortHint = 2006,
  eTextError = 2008,
  eTextUnknownFirst = 2009,
  eTextUnknownSecond = 2010,
  eTextBadByte = 2011
};
