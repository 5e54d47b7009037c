/*
 * Collects screen objects under their names and lays them out as a table in one fixed order.
 * Registrations go into a map private to the code here; BuildScreenNameTable then walks
 * kDirectoryOrder and puts each name with the pointer registered for it into ScreenNameTable. The
 * table is a snapshot, so a registration made after the build shows only once the table is built
 * again. ScreenNameCount is set by a separate call and stays 0 until then. The map and the table
 * are shared without a lock, so registering and building must not overlap between threads.
 */
#include "framework/ScreenDirectory.h"

#include <map>
#include <string>

// Holds null names and null screens until BuildScreenNameTable runs. Afterwards a name points at a
// literal of kDirectoryOrder, not at the string given at registration, so it stays valid for the
// whole run. The screens are only pointed at, not owned.
ScreenNameEntry ScreenNameTable[kScreenNameEntries];
// Counts directory entries, not registered screens: after SetScreenNameCount it is 310 even where
// entries have a null screen, so a reader that goes by it must still check the pointer.
int ScreenNameCount = 0;

namespace {

// Built on first use, so screens may register from their own static initialisers in any order.
std::map<std::string, Screen*>& RegisteredScreens() {
  // The key is a std::string copy, so a name passed to RegisterScreenName need not outlive the
  // call, and equal names at different addresses meet in one entry.
  static std::map<std::string, Screen*> screens;
  return screens;
}

// The position here is the index in ScreenNameTable, so inserting or moving a name shifts the
// entries behind it; "Dro" is entry 3. The spelling must match the registered name exactly, odd
// ones such as "Setup_PrgTls_ErseTableYes" included. The list must hold exactly kScreenNameEntries
// names: one more does not compile, but one fewer compiles and leaves a null pointer at the end,
// from which BuildScreenNameTable could not form a key. "Prog_Look_AdjustView", "Prog_Look_Cycle"
// and "EnterServiceCode" stand twice, and both places receive the same screen.
const char* const kDirectoryOrder[kScreenNameEntries] = {
    "TestScreen", "InitScreen", "SelectMode", "Dro", "DroLathe", "Dro_Jog", "Dro_PowerFeed",
    "Dro_PowerFeed_Lathe", "Dro_DoOneLathe", "Dro_DoOne_Fillet", "Dro_DoOne_Radius", "Dro_DoOne_Taper",
    "Dro_DoOne", "Dro_GoTo", "Dro_GoTo_Lathe", "Dro_Teach", "Dro_ReturnAbs0", "Dro_Half", "Dro_SpindleSpeed",
    "Dro_ToolNum", "Dro_DoOne_Posn", "Dro_DoOne_Drill", "Dro_DoOne_BoltHole", "Dro_DoOne_Mill",
    "Dro_DoOne_Arc", "Dro_DoOne_Pocket", "Dro_DoOne_Profile", "Dro_DoOne_More", "Dro_DoOne_Helix",
    "Dro_DoOne_ThreadMill", "Dro_DoOne_Tap", "Dro_DoOne_PocketCircle", "Dro_DoOne_PocketRect",
    "Dro_DoOne_Event_DataFwd", "Dro_DoOne_Event_DataBack", "Dro_TeachToolNum", "Dro_SetSpeed",
    "Run_Start_RunTeach", "Run_Start_RunTeach_RunOver", "Select2DEvent", "Prog", "SelectEvent",
    "SelectEventMore", "Select2DEventMore", "ProgEditor", "SwitchSelectEvent", "Switch2D3DSelectEvent",
    "SelectOvuEvent", "SwitchProgEditor", "Prog_Posn", "Prog_Drill", "Prog_BoltHole", "Prog_Mill", "Prog_Arc",
    "Prog_Pocket", "Prog_Profile", "Prog_Bore", "Prog_Helix", "Prog_Sub", "Prog_Copy", "Prog_ThreadMill",
    "Prog_Pause", "Prog_Tap", "Switch2D3DSelectMore", "Prog_Pocket_CirclePckt", "Prog_Pocket_RectPckt",
    "Prog_Pocket_IrregPckt", "Prog_Pocket_CircleIsland", "Prog_Pocket_RectIsland", "Prog_Pocket_IrregIsland",
    "Prog_Profile_CircleProfile", "Prog_Profile_RectProfile", "Prog_Profile_IrregProfile", "Prog_Copy_Repeat",
    "Prog_Copy_Mirror", "Prog_Copy_RotateZAxis", "Prog_Sub_Repeat", "Prog_Sub_Mirror", "Prog_Sub_RotateZAxis",
    "Prog_Ovu_Mill", "Prog_Ovu_Arc", "Prog_Copy_InsertClipboard", "Prog_InsertEvent", "Prog_DeleteEvent",
    "Prog_Look_GuessCenter", "Prog_Look_GuessEnd", "Prog_Look_UpArrow", "Prog_Look_DownArrow",
    "Prog_Look_LeftArrow", "Prog_Look_RightArrow", "Prog_Look_AdjustView", "Prog_Look_Cycle", "Prog_Engrave",
    "Prog_Look_AdjustView", "Prog_Look_Cycle", "Prog_Look_List", "Edit", "Edit_Recall", "Edit_AddEvent",
    "Edit_DeleteEvent", "Edit_AddTeach", "Edit_SearchEdit", "Edit_EraseProg", "Edit_ClipBoard",
    "Edit_SearchEdit_Help", "Edit_SearchEdit_Sort", "Edit_SearchEdit_ChangeAll",
    "Edit_SearchEdit_Sort_EvtNum", "Edit_SearchEdit_Sort_EvtType", "Edit_GCodeEdit", "Setup",
    "Setup_ProgTools", "Setup_DrawPart", "Setup_RefPosn", "Setup_RefPosn_3Lathe", "Setup_DroTools",
    "Setup_ToolGroup", "Setup_SingleTool", "Setup_GangTool", "Setup_ToolIndexer", "Setup_LatheTools_Toolnum",
    "Setup_SaveTools", "Setup_LoadTools", "Setup_LatheProgTools", "Setup_ProgTools_DataDown",
    "Setup_ProgTools_DataUp", "Setup_ProgTools_DataLeft", "Setup_ProgTools_DataRight",
    "Setup_ProgTools_EraseTable", "Setup_ProgTools_ResetTouchOff", "Setup_FixtureOffset",
    "Setup_FixtureOffset_DataDown", "Setup_FixtureOffset_DataUp", "Setup_FixtureOffset_DataLeft",
    "Setup_FixtureOffset_DataRight", "Setup_FixtureOffset_EraseTable", "Setup_FixtureOffset_ErseTableYes",
    "Setup_DrawPart_SingleStep", "Setup_DrawPart_Slow", "Setup_DrawPart_AdjView", "Setup_RefPosn_LimitsOnOff",
    "Setup_MaxRPM", "Setup_LatheToolTable", "Run", "Run_Start", "Run_StartEventNum", "Run_Trialrun",
    "Run_MultFix", "Run_Start_ShowAbs", "Run_Start_ShowInc", "Run_Start_ShowPath", "Run_Start_ShowProg",
    "Run_MultFix_PageFwd", "Run_MultFix_PageBack", "Run_MultFix_DataFwd", "Run_MultFix_DataBack", "ProgIo",
    "ProgIo_Find", "ProgIo_Open", "ProgIo_Save", "ProgIo_Copy", "ProgIo_Delete", "ProgIo_Rename",
    "ProgIo_Backup", "ProgIo_Open_Create", "ProgIo_Save_Create", "ProcessProgram", "SaveTCStream", "Help",
    "RunHelp", "Help_GroupA", "Help_GroupB", "Help_GroupC", "Help_GroupD", "Help_GroupE", "Help_GroupF",
    "Help_GroupG", "Help_TypeNum", "Help_GroupA_Type10", "Help_GroupA_Type11", "Help_GroupA_Type12",
    "Help_GroupB_Type13", "Help_GroupB_Type14", "Help_GroupC_Type15", "Help_GroupD_Type16",
    "Help_GroupD_Type17", "Help_GroupD_Type18", "Help_GroupD_Type19", "Help_GroupE_Type20",
    "Help_GroupE_Type21", "Help_GroupE_Type22", "Help_GroupE_Type23", "Help_GroupE_Type24",
    "Help_GroupF_Type25", "Help_GroupF_Type26", "Help_GroupF_Type27", "Help_GroupF_Type30",
    "Help_GroupF_Type31", "Help_GroupG_Trig_Triangle", "ProgInOut_Retrv", "Dro_Basic", "Run_Start_RunOver",
    "Setup_PrgTls_ErseTableYes", "Setup_PrgTls_ReTouchYes", "DefaultEditor", "ServCode", "ServCode33",
    "ServCodeMachine", "ServCodeDisplay", "ServCode123", "ServCode818", "ServCode97", "ServCode203",
    "ServCode100", "ServCodeTest", "ServCodeServo", "ServCode12", "ServCode13", "SC12AutoFeedForward",
    "SC12ManualFeedForward", "ServCode128", "ServCode11", "ServCode204", "ServCode132", "EnterServiceCode",
    "ServCode127", "ServCode54", "ServCode129", "ServCode141", "ServCode142", "ServCode238", "ServCode239",
    "ServCode127A", "StateTest", "Help_Type", "ServiceCode", "ServiceCodeSaveFiles", "ServiceCode_Software",
    "ServiceCode_MachineSetUp", "ServiceCode_MachineSetUp_More", "ServiceCode_Diagnostic",
    "ServiceCode_Diagnostic_More", "ServiceCode_OperatorDefault", "ServiceCode_OperatorDefault_More",
    "ServiceCode_LubePumpSetup", "ServiceCode_ControlInputOutput", "EnterServiceCode", "ServiceCode11",
    "ServiceCode12", "ServiceCode12AutoFeedForward", "ServiceCode12ManualFeedForward",
    "ServiceCode12ResetFeedForward", "ServiceCode22", "ServiceCode33", "ServiceCode37", "ServiceCode54",
    "ServiceCode66", "ServiceCode67", "ServiceCode79", "ServiceCode80", "ServiceCode81", "ServiceCode89",
    "ServiceCode100", "ServiceCode101", "ServiceCode102", "ServiceCode103", "ServiceCode123",
    "ServiceCode127", "ServiceCode127A", "ServiceCode128", "ServiceCode129", "ServiceCode131",
    "ServiceCode132", "ServiceCode133", "ServiceCode141", "ServiceCode142", "ServiceCode143",
    "ServiceCode145", "ServiceCode147", "ServiceCode203", "ServiceCode300", "ServiceCode301",
    "ServiceCode302", "ServiceCode304", "ServiceCode305", "ServiceCode308", "ServiceCode309",
    "ServiceCode310", "ServiceCode311", "ServiceCode312", "ServiceCode313", "ServiceCode314",
    "ServiceCode315", "ServiceCode316", "ServiceCode317", "ServiceCode319", "ServiceCode321",
    "ServiceCode322", "ServiceCode323", "ServiceCode324", "ServiceCode325", "ServiceCode326",
    "ServiceCode327", "ServiceCode_MachineSetUp_More_More", "ServiceCode319_Save", "ServiceCode331",
    "ServiceCode332", "ServiceCode333", "ServiceCode400", "ServiceCode_Type",
};

}  // namespace

// The map's operator[] adds a new name and overwrites a known one: registering "Dro" with one
// screen and then another leaves the second. The name must not be null, since a std::string is
// built from it. A name that kDirectoryOrder lacks is stored but reaches no table entry.
void RegisterScreenName(const char* name, Screen* screen) { RegisteredScreens()[name] = screen; }

void BuildScreenNameTable() {
  const auto& screens = RegisteredScreens();
  for (int i = 0; i < kScreenNameEntries; ++i) {
    const auto found = screens.find(kDirectoryOrder[i]);
    // A name registered with a null screen ends up the same as one never registered: entry 3 would
    // be {"Dro", nullptr} in both cases.
    ScreenNameTable[i] = {kDirectoryOrder[i], found == screens.end() ? nullptr : found->second};
  }
}

void SetScreenNameCount() { ScreenNameCount = kScreenNameEntries; }
