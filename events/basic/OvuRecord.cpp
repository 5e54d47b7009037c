#include "events/basic/OvuRecord.h"

#include <string>

#include "events/EventField.h"
#include "events/KeywordTable.h"
#include "events/basic/EventRecord.h"

using namespace eventrecord;

namespace ovurecord {

namespace {
// The key of a literal's name with a suffix: "XEND" and "_SRC" give "XEND_SRC".
std::string KeyOf(const char* name, const char* suffix) { return std::string(name) + suffix; }
// The record literal: the key and the tabs the older files carry after it.
std::string LiteralOf(const std::string& key, const char* tabs) { return key + tabs; }
}  // namespace

void ReadStates(std::initializer_list<NamedField> fields) {
  for (const auto& [name, field] : fields) {
    CKeywordValue* key = Key(KeyOf(name, "_SRC").c_str());
    if (key != nullptr && key->IsPresent()) field->SetState(key->GetInt());
  }
}

void ReadGuesses(std::initializer_list<NamedGuess> fields) {
  for (const auto& [name, field] : fields) {
    if (CKeywordValue* guess = Key(KeyOf(name, "_GUESS").c_str()); guess != nullptr && guess->IsPresent()) {
      field->SetAltValue(guess->GetDouble());
      field->SetUsesAltValue(true);
    }
    if (CKeywordValue* valid = Key(KeyOf(name, "_GUESS_VALID").c_str()); valid != nullptr && valid->IsPresent())
      field->SetUsesAltValue(valid->GetInt() != 0);
    if (CKeywordValue* absolute = Key(KeyOf(name, "_GUESS_ABS").c_str()); absolute != nullptr && absolute->IsPresent())
      field->SetAltMode(absolute->GetInt() != 0 ? CEventField::eAbsolute : CEventField::eIncremental);
  }
}

void WriteStates(CProgramStream& stream, std::initializer_list<NamedField> fields) {
  for (const auto& [name, field] : fields) {
    // ARCDIR and CONRAD carry one tab after their names, the others two.
    const std::string key = KeyOf(name, "_SRC");
    const bool oneTab = key == "ARCDIR_SRC" || key == "CONRAD_SRC";
    WriteInt(stream, LiteralOf(key, oneTab ? "\t" : "\t\t").c_str(), field->GetState());
  }
}

void WriteGuesses(CProgramStream& stream, std::initializer_list<NamedGuess> fields) {
  for (const auto& [name, field] : fields) {
    WriteDouble(stream, LiteralOf(KeyOf(name, "_GUESS"), "\t\t").c_str(), field->GetAltValue());
    WriteInt(stream, LiteralOf(KeyOf(name, "_GUESS_VALID"), "\t\t").c_str(), field->UsesAltValue() ? 1 : 0);
    WriteInt(stream, LiteralOf(KeyOf(name, "_GUESS_ABS"), "\t\t").c_str(), field->IsAltAbsolute() ? 1 : 0);
  }
}

}  // namespace ovurecord
