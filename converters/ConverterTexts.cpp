/*
 * Looks up a converter's texts by number, first in the language module that Load brings in, then
 * in the built-in table, which also serves when no module loads or an entry is missing.
 */
#include "converters/ConverterTexts.h"

#include "platform/Dialog.h"
#include "platform/Display.h"
#include "platform/Profile.h"
#include "platform/ResourceModule.h"

ConverterTexts::ConverterTexts(std::string settings, std::string defaultName, const Table& table)
    : settingsName(std::move(settings)), defaultModule(std::move(defaultName)), ownTable(table),
      moduleName(defaultModule) {}

std::string ConverterTexts::OwnText(unsigned id) const {
  const auto found = ownTable.find(id);
  return found == ownTable.end() ? std::string() : found->second;
}

void ConverterTexts::Load(bool canShowBox) {
  char buffer[512] = {};
  GetPrivateProfileString("LANGUAGE", "LanguageFile", defaultModule.c_str(), buffer, sizeof buffer,
                          SettingsPath().c_str());
  moduleName = buffer;
  module = LoadLibrary(moduleName.c_str());
  if (module) return;
  if (canShowBox) {
    const std::string message = "The Language file specified in " + settingsName + "\ncould not be found.";
    MessageBox(nullptr, message.c_str(), "MLS ERROR", MB_OK);
  }
  // moduleName keeps the name that failed, so SaveSetting writes that one back to the setting and
  // not the default's.
  module = LoadLibrary(defaultModule.c_str());
}

void ConverterTexts::SaveSetting() const {
  WritePrivateProfileString("LANGUAGE", "LanguageFile", moduleName.c_str(), SettingsPath().c_str());
}

std::string ConverterTexts::Text(unsigned id, int maximum) const {
  std::string text;
  if (module) {
    std::string buffer(static_cast<std::size_t>(maximum) + 1, '\0');
    // The extra place is for the closing NUL. A missing id gives length 0, so the text falls
    // through to the table.
    const int length = LoadString(module, id, buffer.data(), maximum + 1);
    text = buffer.substr(0, static_cast<std::size_t>(length > 0 ? length : 0));
  }
  if (text.empty()) text = OwnText(id);
  return text.substr(0, static_cast<std::size_t>(maximum));
}
