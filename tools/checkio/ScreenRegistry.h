#pragma once
// The I/O check program's screens by name: the key loop works on the current one, and a screen hands
// over by selecting another by name.

#include <string>
#include <vector>

class CheckScreen;

class ScreenRegistry {
 public:
  static constexpr int kCapacity = 100;

  // The new entry's index, or -1 when the registry is full.
  int Register(const char* name, CheckScreen* screen);
  // Makes the first entry of exactly that name current; an unknown name keeps the current entry.
  // Returns the current index.
  int Select(const char* name);
  CheckScreen* Current() const;
  const char* CurrentName() const;
  int CurrentIndex() const { return current; }
  int Count() const { return static_cast<int>(entries.size()); }

 private:
  struct Entry {
    std::string name;
    CheckScreen* screen;
  };
  std::vector<Entry> entries;
  int current = 0;
};

// The program's one registry.
ScreenRegistry& GetScreenRegistry();
