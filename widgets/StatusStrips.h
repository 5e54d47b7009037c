#pragma once
// The status strips of the main window: the top strip with mode, program, run time, tool, units
// and axis mode; the feed and spindle override strips; the run status strip of the run screens.

#include "framework/TWin.h"
#include "widgets/LockedField.h"

class CTopStatusStrip : public CWidget {
 public:
  enum Field { eModeTitle, eProgramName, eRunTime, eTool, eSpare1, eSpare2, eUnits, eAxisMode, eFieldCount };

  explicit CTopStatusStrip(TWin* parent);
  void HideAll();
  void ShowStandard();
  CLockedField& GetField(int index) { return fields[index < 0 || index >= eFieldCount ? 0 : index]; }

 private:
  CLockedField fields[eFieldCount];
};

class COverrideStrip : public CWidget {
 public:
  enum Field { eLabel, eValue, eOverrideLabel, eOverrideValue, eBar, eScale10, eScale100, eScale150, eFieldCount };

  explicit COverrideStrip(TWin* parent);
  void RaiseRows(int n);
  void SetBar(int percent);
  CLockedField& GetField(int index) { return fields[index < 0 || index >= eFieldCount ? 0 : index]; }
  int GetParentHeight() const { return ParentHeight; }

 private:
  CLockedField fields[eFieldCount];
  int ParentHeight;
};

class CRunStatusStrip : public CWidget {
 public:
  enum Field { eLabel1, eValue1, eLabel2, eLabel3, eValue3, eText, eFixtureLabel, eFixtureValue, eLargeText,
               eFieldCount };

  explicit CRunStatusStrip(TWin* parent);
  CLockedField& GetField(int index) { return fields[index < 0 || index >= eFieldCount ? 0 : index]; }
  // The lower edge of its second row of fields (the fixture and the comment), in its parent.
  int GetFieldsBottom() const;

 private:
  CLockedField fields[eFieldCount];
};

// Sets up one field of a strip and creates it; the text stays as it is when textId is 0 and text
// is null.
struct StripField {
  int x, y, width, height;
  int fontSize, fontWeight;
  int format;
  bool sunken;
  bool white;
  int textId;
  const char* text;
};
void MakeStripField(CWidget& field, TWin* strip, const StripField& look);
