#pragma once
// Texts of the language module by id, for the event model and the status object. One place to wire
// to the configuration's language module; until then the texts come from a source that the program
// (or a test) installs, and an id without a text is the empty text.

#include <functional>
#include <string>

std::string LanguageText(int id);
void SetLanguageTextSource(std::function<std::string(int)> source);
