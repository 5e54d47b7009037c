#pragma once
// The record lines the Ovu elements add for the solver: each field's entry state (_SRC) and the
// guesses of their end and centre points (_GUESS, _GUESS_VALID, _GUESS_ABS), read and written alike.

#include <initializer_list>
#include <utility>

class CDoubleField;
class CEventField;
class CProgramStream;

namespace ovurecord {

using NamedField = std::pair<const char*, CEventField*>;
using NamedGuess = std::pair<const char*, CDoubleField*>;

// After the values were read: the entry states and then the guesses.
void ReadStates(std::initializer_list<NamedField> fields);
void ReadGuesses(std::initializer_list<NamedGuess> fields);
void WriteStates(CProgramStream& stream, std::initializer_list<NamedField> fields);
void WriteGuesses(CProgramStream& stream, std::initializer_list<NamedGuess> fields);

}  // namespace ovurecord
