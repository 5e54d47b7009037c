/*
 * Keeps one on/off flag per key code and switches the flags singly or in named groups. AddGroups
 * and RemoveGroups test the bits of their argument and call the matching group methods, which end
 * in Set, Clear, SetRange or SetChars. The flags carry no count of who set them, so removing a
 * group also turns off keys that another group shares: after AddLetters, RemoveAxisLetters leaves
 * only A to W.
 */
#include "framework/TKeyMask.h"

constinit TKeyMask ValidKeys;

namespace {
const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const char kDigits[] = "0123456789";
const char kNumberChars[] = "0123456789+-.";
const char kAxisLetters[] = "XYZ";
}  // namespace

// Codes outside 0 to kCodeCount - 1 change nothing, yet the code is returned as given.
int TKeyMask::Set(int code) {
  if (code >= 0 && code < kCodeCount) flags[code] = 1;
  return code;
}

int TKeyMask::Clear(int code) {
  if (code >= 0 && code < kCodeCount) flags[code] = 0;
  return code;
}

void TKeyMask::AddKeys(std::initializer_list<int> codes) {
  for (int code : codes) Set(code);
}

void TKeyMask::RemoveKeys(std::initializer_list<int> codes) {
  for (int code : codes) Clear(code);
}

// No range check here, unlike Set: first and last must both lie within flags.
void TKeyMask::SetRange(int first, int last, unsigned char value) {
  for (int code = first; code <= last; ++code) flags[code] = value;
}

void TKeyMask::SetChars(const char* text, unsigned char value) {
  if (!text) return;
  // The cast keeps a character above 127 from becoming a negative index where char is signed.
  for (; *text; ++text) flags[static_cast<unsigned char>(*text)] = value;
}

void TKeyMask::AddChars(const char* text) { SetChars(text, 1); }
void TKeyMask::RemoveChars(const char* text) { SetChars(text, 0); }

void TKeyMask::AddSoftkeys() { SetRange(112, 119, 1); }
void TKeyMask::RemoveSoftkeys() { SetRange(112, 119, 0); }
void TKeyMask::AddFunctionKeys() { SetRange(112, 123, 1); }
// Takes the softkeys 112 to 119 with it, whereas RemoveSoftkeys leaves 120 to 123 as they are.
void TKeyMask::RemoveFunctionKeys() { SetRange(112, 123, 0); }
void TKeyMask::AddLetters() { AddChars(kLetters); }
void TKeyMask::RemoveLetters() { RemoveChars(kLetters); }
void TKeyMask::AddDigits() { AddChars(kDigits); }
void TKeyMask::RemoveDigits() { RemoveChars(kDigits); }

void TKeyMask::AddNumberKeys() {
  AddChars(kNumberChars);
  AddKeys({107, 109, 190, 445});
}

// The point and sign keys stay: other entry states rely on them.
void TKeyMask::RemoveNumberKeys() {
  // Clears the characters '+', '-' and '.' along with the digits; of the codes AddNumberKeys sets,
  // 190 and 445 remain.
  RemoveChars(kNumberChars);
  RemoveKeys({107, 109});
}

void TKeyMask::AddAxisLetters() { AddChars(kAxisLetters); }
void TKeyMask::RemoveAxisLetters() { RemoveChars(kAxisLetters); }

void TKeyMask::AddModeKeys() {
  for (int code : kModeKeys) Set(code);
}

// MODE stays valid: it must always lead out of a screen.
void TKeyMask::RemoveModeKeys() {
  for (int code : kModeKeys)
    if (code != 333) Clear(code);
}

void TKeyMask::AddEntryKeys() { AddKeys({321, 329, 264, 13}); }
void TKeyMask::RemoveEntryKeys() { RemoveKeys({321, 329, 264, 13}); }
void TKeyMask::AddOverrideKeys() { AddKeys({341, 324}); }
void TKeyMask::RemoveOverrideKeys() { RemoveKeys({341, 324}); }

void TKeyMask::AddGroups(unsigned short groups) {
  if (groups & eSoftkeys) AddSoftkeys();
  if (groups & eFunctionKeys) AddFunctionKeys();
  if (groups & eLetters) AddLetters();
  if (groups & eLettersAndDigits) {
    AddLetters();
    AddDigits();
  }
  if (groups & eDigits) AddDigits();
  if (groups & eNumberKeys) AddNumberKeys();
  if (groups & eAxisLetters) AddAxisLetters();
  if (groups & eModeKeys) AddModeKeys();
  if (groups & eEntryKeys) AddEntryKeys();
  if (groups & eOverrideKeys) AddOverrideKeys();
}

void TKeyMask::RemoveGroups(unsigned short groups) {
  if (groups & eSoftkeys) RemoveSoftkeys();
  if (groups & eFunctionKeys) RemoveFunctionKeys();
  if (groups & eLetters) RemoveLetters();
  if (groups & eLettersAndDigits) {
    RemoveLetters();
    RemoveDigits();
  }
  if (groups & eDigits) RemoveDigits();
  // Also clears the digits that eDigits or eLettersAndDigits may have set earlier.
  if (groups & eNumberKeys) RemoveNumberKeys();
  if (groups & eAxisLetters) RemoveAxisLetters();
  if (groups & eModeKeys) RemoveModeKeys();
  if (groups & eEntryKeys) RemoveEntryKeys();
  if (groups & eOverrideKeys) RemoveOverrideKeys();
}

void TKeyMask::ClearAll() { SetRange(0, kCodeCount - 1, 0); }
