#pragma once
// The one configuration object: the settings of "QENConfig.ini", the language module that holds
// every text, and the capabilities of the current product model.

#include "framework/TString.h"
#include "platform/WinTypes.h"
#include "settings/ProductModel.h"

class CConfig {
 public:
  // Built-in values, then "QENConfig.ini" read, then the language module loaded.
  CConfig();
  CConfig(const CConfig&) = delete;
  CConfig& operator=(const CConfig&) = delete;

  void ReadConfig(const char* fileName);
  void WriteConfig(const char* fileName);
  // The same settings written to a file named by its whole path.
  void WriteConfigFile(const char* path);
  void LoadLanguageLibrary();

  // Model selection with the code the board reports; pushes the model's limits to the board.
  void ApplyModel(int reportedCode);

  bool IsVariableDepthDrillPecking() const { return VariableDepthDrillPecking != 0; }
  void SetVariableDepthDrillPecking(int value) { VariableDepthDrillPecking = value & 0xFF; }
  bool IsChipBreakDrillPecking() const { return ChipBreakDrillPecking != 0; }
  void SetChipBreakDrillPecking(int value) { ChipBreakDrillPecking = value & 0xFF; }
  bool IsGrooveFinCutContinuous() const { return GrooveFinCutContinuous != 0; }
  void SetGrooveFinCutContinuous(int value) { GrooveFinCutContinuous = value & 0xFF; }
  bool IsDepthOfCutLatheCycle() const { return DepthOfCutLatheCycle != 0; }
  void SetDepthOfCutLatheCycle(int value) { DepthOfCutLatheCycle = value & 0xFF; }
  bool IsSpindleOnDuringPause() const { return SpindleOnDuringPause == 1; }
  void SetSpindleOnDuringPause(int value) { SpindleOnDuringPause = value & 0xFF; }
  int GetUse2AxisMode() const { return Use2AxisMode; }
  void SetUse2AxisMode(int value) { Use2AxisMode = value; }
  void SetBeepOnValidKeys(int value);
  void SetErrorLog(int value);

  const CProductModel& GetModel() const { return modelTable[modelRow]; }
  int GetModelRow() const { return modelRow; }
  int GetModelMaxFeed() const { return GetModel().MaxFeed; }
  int GetAxisCount() const { return GetModel().AxisCount; }
  const char* GetModelName() const { return GetModel().GetName(); }
  bool HasSpindleControl() const { return GetModel().HasSpindleControl(); }
  bool HasModelOptionA() const { return GetModel().HasOptionA(); }
  bool HasModelOptionB() const { return GetModel().HasOptionB(); }
  bool IsEdition1() const { return GetModel().IsEdition1(); }
  bool IsEdition2() const { return GetModel().IsEdition2(); }
  bool IsEdition3() const { return GetModel().IsEdition3(); }
  bool IsEdition4() const { return GetModel().IsEdition4(); }
  bool IsMill() const { return GetModel().IsMill(); }
  bool IsLathe() const { return GetModel().IsLathe(); }
  bool HasModelOptionC() const { return GetModel().HasOptionC(); }
  bool HasQuillKind2() const { return GetModel().HasQuillKind2(); }
  bool HasQuillKind3() const { return GetModel().HasQuillKind3(); }

  int ProductID = 0;
  int DisplayHres = 640;
  int DisplayVres = 480;
  int DisplayColors = 256;
  int DisplayIsMonochrome = 0;
  int SlaveType = 15796;
  int MaxFeed = 6350;
  int DefaultToMetric = 0;
  int BeepOnValidKeys = 1;
  int RS232BaudRate = 9600;
  int ShowTestLight = 0;
  int IsErrorLog = 1;
  int RS232COMPort = 2;
  int Use2AxisMode = -1;
  double StepOverPercent = 70;
  // The keys of these options begin with "Is"; the names without it are the stored values.
  int VariableDepthDrillPecking = 1;
  int ChipBreakDrillPecking = 1;
  int DepthOfCutLatheCycle = 0;
  int GrooveFinCutContinuous = 1;
  int SpindleOnDuringPause = 0;
  TString Code100XPosValue;
  TString Code100XNegValue;
  TString Code100YPosValue;
  TString Code100YNegValue;
  TString Code100ZPosValue;
  TString Code100ZNegValue;
  TString LanguageFile;
  TString PanelDriver;
  TString ProgIoCurrentDir;
  // Set by the program I/O screens; the program document builds full file paths from it. Not kept in
  // the file.
  TString ProgramFolder;
  int SearchEditParams0 = 999;
  int SearchEditParams1 = 999;
  int SearchEditParams2 = 999;
  int SearchEditParams3 = 999;
  int SearchEditParams4 = 999;
  int SearchEditParams5 = 999;

 private:
  const CProductModel* modelTable = ProductModelTable;
  int modelRow = 0;
};

// The configuration, built on first use (settings read, language module loaded).
CConfig& GetConfig();

// The loaded language module; null until one is loaded.
extern HMODULE LanguageModule;

// The 8-bit text of an id in the language module, in a buffer of the calling thread that its next
// call overwrites; an id without text gives the empty text.
const char* GetLanguageText(int id);
