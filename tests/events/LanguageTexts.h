/*
 * Answers language text lookups from a small map of its own while one object is in scope, and
 * leaves no source set afterwards.
 */
#pragma once
// Texts of the ids the event tests look at, installed for the test's life.

#include <map>
#include <string>

#include "framework/LanguageText.h"

class ScopedLanguageTexts {
public:
  explicit ScopedLanguageTexts(std::map<int, std::string> texts = Defaults()) {
    // The lambda keeps its own copy of the map; an id not in it, such as 109, gives an empty
    // string.
    SetLanguageTextSource([texts](int id) {
      auto found = texts.find(id);
      return found == texts.end() ? std::string() : found->second;
    });
  }
  // The source set before is not put back, so two of these must not overlap.
  ~ScopedLanguageTexts() { SetLanguageTextSource(nullptr); }
  ScopedLanguageTexts(const ScopedLanguageTexts&) = delete;
  ScopedLanguageTexts& operator=(const ScopedLanguageTexts&) = delete;

  static std::map<int, std::string> Defaults() {
    return {{107, "YES"}, {108, "NO"},      {315, "CW"},     {316, "CCW"},  {317, "LEFT"},
            {318, "OFF"}, {319, "RIGHT"},   {338, "NONE"},   {181, "DRILL"}, {224, "BORE"},
            {191, "TAP"}, {729, "PLUNGE"},  {730, "RAMP"},   {557, "%.4f"}, {558, "%.3f"},
            {560, "%.2f"}, {561, "%.3f"}};
  }
};
