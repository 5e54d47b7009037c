#include "tools/input/InputTexts.h"

#include <map>

#include "platform/Dialog.h"
#include "platform/Display.h"
#include "platform/Profile.h"
#include "platform/ResourceModule.h"

namespace {

const std::map<unsigned, const char*>& OwnTable() {
  static const std::map<unsigned, const char*> table = {
      {1, "CAM TO QEN FILE CONVERTER V1.00"},
      {2, "HAAS TO QEN FILE CONVERTER V1.00"},
      {4, "QEN TO CAM FILE CONVERTER V1.01"},
      {5, "FADAL TO QEN FILE CONVERTER V1.00"},
      {eTextBannerFirst, "G-code into conversational events"},
      {eTextBannerSecond, "The program is written at the end"},
      {eTextLineNumber, "Processing Line No:"},
      {eTextAbortHint, "Press the MODE key to abort"},
      {eTextError, "ERROR:  Cannot convert, error no:"},
      {eTextUnknownFirst, "Abort Error!"},
      {eTextUnknownSecond, "not recognized."},
      {eTextBadByte, "This line holds a NUL or 0xFF byte: the file is no G-code text."},
  };
  return table;
}

}  // namespace

std::string InputTexts::OwnText(unsigned id) {
  const auto found = OwnTable().find(id);
  return found == OwnTable().end() ? std::string() : found->second;
}

void InputTexts::Load(bool canShowBox) {
  char buffer[512] = {};
  GetPrivateProfileString("LANGUAGE", "LanguageFile", kDefaultModule, buffer, sizeof buffer, kSettingsFile);
  moduleName = buffer;
  module = LoadLibrary(moduleName.c_str());
  if (module) return;
  if (canShowBox)
    MessageBox(nullptr, "The Language file specified in QEN_InConvert_Config.ini\ncould not be found.", "MLS ERROR",
               MB_OK);
  module = LoadLibrary(kDefaultModule);
}

void InputTexts::SaveSetting() const {
  WritePrivateProfileString("LANGUAGE", "LanguageFile", moduleName.c_str(), kSettingsFile);
}

std::string InputTexts::Text(unsigned id, int maximum) const {
  std::string text;
  if (module) {
    std::string buffer(static_cast<std::size_t>(maximum) + 1, '\0');
    const int length = LoadString(module, id, buffer.data(), maximum + 1);
    text = buffer.substr(0, static_cast<std::size_t>(length > 0 ? length : 0));
  }
  if (text.empty()) text = OwnText(id);
  return text.substr(0, static_cast<std::size_t>(maximum));
}
