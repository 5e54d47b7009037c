#pragma once
// The screens that start a new event: each insert screen stands in an overlay row of the screen graph
// and hands a new event of its type to the editor; the sub-menus for pockets, profiles, subprograms
// and copies; the editor's insert and delete commands; and the lathe's contour menu.

#include "screens/editor/SelectEventScreens.h"
#include "events/EventKind.h"
#include "framework/Screen.h"

// Shown when the control has no event class of the type yet.
constexpr int kEventTypeNotAvailable = 4210;

class InsertEventScreen final : public Screen {
 public:
  enum class Needs { Nothing, NotTwoAxisMill, SpindleOutput, ClipboardHere };

  // kind: the event kind asked of the factory; continues: the next pick offers contour elements;
  // opensContour: a contour start, so the chain is open until closed.
  InsertEventScreen(EventKind kind, int continues, bool opensContour = false, Needs needs = Needs::Nothing)
      : kind(kind), continues(continues), opensContour(opensContour), needs(needs) {}

  int OnTrigger(int) override { return ScreenResult::Handled; }
  int Action(int context, int key) override;
  int GetType() const { return TypeNumber(kind); }

 private:
  bool Allowed() const;

  EventKind kind;
  int continues;
  bool opensContour;
  Needs needs;
};

extern InsertEventScreen Prog_Posn, Prog_Drill, Prog_BoltHole, Prog_Mill, Prog_Arc, Prog_Pocket_CirclePckt,
    Prog_Pocket_RectPckt, Prog_Pocket_IrregPckt, Prog_LatheCycle, Prog_Pocket_CircleIsland, Prog_Pocket_RectIsland,
    Prog_Pocket_IrregIsland, Prog_Profile_CircleProfile, Prog_Profile_RectProfile, Prog_Profile_IrregProfile,
    Prog_Ovu_Mill, Prog_Ovu_Arc, Prog_Copy_Repeat, Prog_Copy_Mirror, Prog_Copy_RotateZAxis, Prog_Sub_Repeat,
    Prog_Sub_Mirror, Prog_Sub_RotateZAxis, Prog_Pause, Prog_Tap, Prog_Helix, Prog_ThreadMill, Prog_Bore,
    Prog_CyclePosn, Prog_Groove, Prog_Copy_InsertClipboard, Prog_Engrave;

// A sub-menu of the event menus: its title in sheet 2 and its softkeys; the graph leads the keys on.
class InsertSubMenuScreen : public Screen {
 public:
  int Enter(TString*, TString*) override { return ScreenResult::Handled; }
  int Action(int, int) override { return ScreenResult::PassOn; }

 protected:
  ~InsertSubMenuScreen() = default;
  void ShowTitle(int textId);
};

class ProgPocketScreen final : public InsertSubMenuScreen {
 public:
  void InitProc() override;
  void Leave() override;
  int OnTrigger(int key) override;

 private:
  // HELP: the pocket step-over in percent of the tool diameter.
  void EditStepOver();
};
class ProgProfileScreen final : public InsertSubMenuScreen {
 public:
  void InitProc() override;
};
class ProgSubScreen final : public InsertSubMenuScreen {
 public:
  void InitProc() override;
};
class ProgCopyScreen final : public InsertSubMenuScreen {
 public:
  void InitProc() override;
};
extern ProgPocketScreen Prog_Pocket;
extern ProgProfileScreen Prog_Profile;
extern ProgSubScreen Prog_Sub;
extern ProgCopyScreen Prog_Copy;

// F6 of the editor: the event chosen next is inserted in front of the current one.
class ProgInsertEventScreen final : public Screen {
 public:
  int Action(int context, int key) override;
};
// F7 of the editor: the current event (or its contour group) leaves the program.
class ProgDeleteEventScreen final : public Screen {
 public:
  int Action(int context, int key) override;

 private:
  void DeleteOne(int n, int first, int last);
};
extern ProgInsertEventScreen Prog_InsertEvent;
extern ProgDeleteEventScreen Prog_DeleteEvent;

// The lathe's menu of cycle elements: turn and arc elements, cycle positions, closing and cancelling.
class SelectCycleEventScreen final : public EventMenuScreen {
 public:
  void InitProc() override;
  int OnTrigger(int key) override;

 protected:
  void Layout() override;

 private:
  int CloseCycle(int n, int cycle, int firstPosition);
  int CancelCycle(int n, int cycle);
};
extern SelectCycleEventScreen SelectCycleEvent;

// Screens that stand in rows no key reaches.
class InertScreen final : public Screen {};
extern InertScreen Prog_Look_AdjustView, Prog_Look_Cycle, Prog_Look_List;
