#pragma once
// The lathe tool table to and from the floppy disk, and the software update offered from it.

#include "service/codes/KeyedCodeScreen.h"

// The tool table's file on the floppy.
inline constexpr const char* kFloppyToolTableFile = "A:TOOLTABLE.qen";

class CFloppyToolTableScreen : public CKeyedCodeScreen {
 public:
  void InitProc() override;
  void Leave() override;
  int OnTrigger(int key) override;

 private:
  int Load();
  int Save();
};

class CFloppyUpdateScreen : public CKeyedCodeScreen {
 public:
  void InitProc() override;
  void Leave() override;
  int OnTrigger(int key) override;
};
