#pragma once
// Texts of the language module by id, for the board, the event model and the status object. A test may put a
// source of its own in the module's place; an id without a text is the empty text.

#include <functional>
#include <string>

std::string LanguageText(int id);
// Null returns to the language module.
void SetLanguageTextSource(std::function<std::string(int)> source);
