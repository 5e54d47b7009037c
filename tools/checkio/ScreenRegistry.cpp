/*
 * Keeps the screens in the order they were registered, with an index that starts at 0 and so means
 * the first screen until Select finds another.
 */
#include "tools/checkio/ScreenRegistry.h"

ScreenRegistry& GetScreenRegistry() {
  static ScreenRegistry registry;
  return registry;
}

int ScreenRegistry::Register(const char* name, CheckScreen* screen) {
  if (Count() >= kCapacity) return -1;
  entries.push_back({name ? name : "", screen});
  return Count() - 1;
}

int ScreenRegistry::Select(const char* name) {
  if (!name) return current;
  for (int i = 0; i < Count(); ++i) {
    if (entries[i].name == name) {
      current = i;
      break;
    }
  }
  return current;
}

// Null while nothing is registered; the registry does not own the screens.
CheckScreen* ScreenRegistry::Current() const { return current < Count() ? entries[current].screen : nullptr; }

const char* ScreenRegistry::CurrentName() const { return current < Count() ? entries[current].name.c_str() : ""; }
