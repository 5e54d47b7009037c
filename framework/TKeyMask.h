#pragma once
// The table in which screens declare which key codes are valid in their current state.

#include <initializer_list>

class TKeyMask {
 public:
  enum Group {
    eSoftkeys = 0x01,
    eFunctionKeys = 0x02,
    eLetters = 0x04,
    eLettersAndDigits = 0x08,
    eDigits = 0x10,
    eNumberKeys = 0x20,
    eAxisLetters = 0x40,
    eModeKeys = 0x80,
    eEntryKeys = 0x100,
    eOverrideKeys = 0x200,
  };
  static constexpr int kCodeCount = 512;
  // MODE comes last: removing the group leaves it valid.
  static constexpr int kModeKeys[] = {343, 294, 296, 328, 322, 323, 333};

  // Constant so that the one global mask exists before any other start-up code runs.
  constexpr TKeyMask() {
    for (int code : kModeKeys) flags[code] = 1;
  }

  void Enable() { enabled = 1; }
  void Disable() { enabled = 0; }
  bool IsEnabled() const { return enabled != 0; }
  bool IsValid(int code) const { return code >= 0 && code < kCodeCount && flags[code] != 0; }

  int Set(int code);
  int Clear(int code);
  int AddKey(int code) { return Set(code); }
  int RemoveKey(int code) { return Clear(code); }
  void AddKeys(std::initializer_list<int> codes);
  void RemoveKeys(std::initializer_list<int> codes);
  void AddChars(const char* text);
  void RemoveChars(const char* text);

  void AddSoftkeys();
  void RemoveSoftkeys();
  void AddFunctionKeys();
  void RemoveFunctionKeys();
  void AddLetters();
  void RemoveLetters();
  void AddDigits();
  void RemoveDigits();
  void AddNumberKeys();
  void RemoveNumberKeys();
  void AddAxisLetters();
  void RemoveAxisLetters();
  void AddModeKeys();
  void RemoveModeKeys();
  void AddEntryKeys();
  void RemoveEntryKeys();
  void AddOverrideKeys();
  void RemoveOverrideKeys();

  void AddGroups(unsigned short groups);
  void RemoveGroups(unsigned short groups);
  void ClearAll();

 private:
  void SetRange(int first, int last, unsigned char value);
  void SetChars(const char* text, unsigned char value);

  unsigned char enabled = 0;
  unsigned char flags[kCodeCount] = {};
};

extern constinit TKeyMask ValidKeys;
