#pragma once
// The screen directory: every screen's name beside its object, in one fixed order. Navigation never
// looks a screen up here; it runs on the screen table.

class Screen;

struct ScreenNameEntry {
  const char* name;
  Screen* screen;
};

constexpr int kScreenNameEntries = 310;

extern ScreenNameEntry ScreenNameTable[kScreenNameEntries];
extern int ScreenNameCount;

// A screen object makes its address known under its name; a selector (the math-help type, the
// service-code type) registers what it holds at the moment. A later registration of a name replaces
// the earlier one.
void RegisterScreenName(const char* name, Screen* screen);

struct ScreenNameRegistration {
  ScreenNameRegistration(const char* name, Screen* screen) { RegisterScreenName(name, screen); }
};

// Fills the entries in directory order from what is registered then; unknown names get no object.
void BuildScreenNameTable();
void SetScreenNameCount();
