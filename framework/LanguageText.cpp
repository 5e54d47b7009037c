#include "framework/LanguageText.h"

#include <utility>

#include "framework/ResourceText.h"
#include "platform/ResourceModule.h"

namespace {
std::function<std::string(int)>& Source() {
  static std::function<std::string(int)> source;
  return source;
}

// The language module is the resource module once the configuration has loaded it.
std::string ModuleText(int id) {
  char text[512] = {};
  LoadString(GetResourceModule(), static_cast<UINT>(id), text, sizeof text);
  return text;
}
}  // namespace

std::string LanguageText(int id) { return Source() ? Source()(id) : ModuleText(id); }

void SetLanguageTextSource(std::function<std::string(int)> source) { Source() = std::move(source); }
