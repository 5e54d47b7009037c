/*
 * Gives the text of an id from the source that was set, or from GetLanguageText while there is
 * none.
 */
#include "events/LanguageText.h"

#include <utility>

#include "shell/CConfig.h"

namespace {
std::function<std::string(int)>& Source() {
  static std::function<std::string(int)> source;
  return source;
}
}  // namespace

std::string LanguageText(int id) { return Source() ? Source()(id) : std::string(GetLanguageText(id)); }

void SetLanguageTextSource(std::function<std::string(int)> source) { Source() = std::move(source); }
