/*
 * Keeps the settings in memory, moves them to and from the settings file, and applies the product
 * model to the status and the board. The constructor sets defaults, reads the file and then loads
 * the language module that the file names. Tables tie section, key and field together, so reading
 * and writing share one row; settings handled outside the tables need a line in both ReadConfig
 * and WriteConfigFile. GetConfig owns the single object.
 */
#include "settings/CConfig.h"

#include "board/Slave.h"
#include "board/SysStat.h"
#include "framework/CErrorLog.h"
#include "framework/ResourceText.h"
#include "framework/TKeyMask.h"
#include "platform/Dialog.h"
#include "platform/Profile.h"
#include "platform/ResourceModule.h"

#include <cstdio>
#include <string>
#include <vector>

HMODULE LanguageModule = nullptr;

namespace {

// The size includes the closing zero, so a setting or language text holds at most 511 characters.
constexpr int kTextBufferSize = 512;
constexpr UINT kOkButtonOnly = 0;
const char kDefaultLanguageFile[] = "QENEnglish.mls";

// The pointer to member names the field without an object, so the same row can fill a CConfig when
// reading and supply its value when writing.
struct IntKey {
  const char* section;
  const char* key;
  int CConfig::*field;
  int defaultValue;
};

struct TextKey {
  const char* section;
  const char* key;
  TString CConfig::*field;
  const char* defaultValue;
};

// Keys of sections MACHINE and HOST, in the order they are written.
const IntKey kMachineKeys[] = {
    {"MACHINE", "SlaveType", &CConfig::SlaveType, 15796},
};
// Use2AxisMode defaults to -1, which ApplyModel matches with neither 0 nor 1, so the model's own
// axis mode stands until the setting is changed.
const IntKey kMachineOptionKeys[] = {
    {"MACHINE", "IsVariableDepthDrillPecking", &CConfig::VariableDepthDrillPecking, 1},
    {"MACHINE", "IsChipBreakDrillPecking", &CConfig::ChipBreakDrillPecking, 1},
    {"MACHINE", "IsDepthOfCutLatheCycle", &CConfig::DepthOfCutLatheCycle, 0},
    {"MACHINE", "Use2AxisMode", &CConfig::Use2AxisMode, -1},
    {"MACHINE", "IsGrooveFinCutContinuous", &CConfig::GrooveFinCutContinuous, 1},
    {"MACHINE", "IsSpindleOnDuringPause", &CConfig::SpindleOnDuringPause, 0},
};
const IntKey kHostKeys[] = {
    {"HOST", "DisplayHres", &CConfig::DisplayHres, 640},
    {"HOST", "DisplayVres", &CConfig::DisplayVres, 480},
    {"HOST", "DisplayColors", &CConfig::DisplayColors, 256},
    {"HOST", "DisplayIsMonochrome", &CConfig::DisplayIsMonochrome, 0},
};
const IntKey kSearchEditKeys[] = {
    {"CONTROL", "SearchEditParams0", &CConfig::SearchEditParams0, 999},
    {"CONTROL", "SearchEditParams1", &CConfig::SearchEditParams1, 999},
    {"CONTROL", "SearchEditParams2", &CConfig::SearchEditParams2, 999},
    {"CONTROL", "SearchEditParams3", &CConfig::SearchEditParams3, 999},
    {"CONTROL", "SearchEditParams4", &CConfig::SearchEditParams4, 999},
    {"CONTROL", "SearchEditParams5", &CConfig::SearchEditParams5, 999},
};
const IntKey kServiceKeys[] = {
    {"SERVICE", "RS232BaudRate", &CConfig::RS232BaudRate, 9600},
    {"SERVICE", "RS232COMPort", &CConfig::RS232COMPort, 2},
    {"SERVICE", "ShowTestLight", &CConfig::ShowTestLight, 0},
};
const TextKey kCalibrationKeys[] = {
    {"SERVO CALIBRATION VALUES", "Code100XPosValue", &CConfig::Code100XPosValue, "0.0"},
    {"SERVO CALIBRATION VALUES", "Code100XNegValue", &CConfig::Code100XNegValue, "0.0"},
    {"SERVO CALIBRATION VALUES", "Code100YPosValue", &CConfig::Code100YPosValue, "0.0"},
    {"SERVO CALIBRATION VALUES", "Code100YNegValue", &CConfig::Code100YNegValue, "0.0"},
    {"SERVO CALIBRATION VALUES", "Code100ZPosValue", &CConfig::Code100ZPosValue, "0.0"},
    {"SERVO CALIBRATION VALUES", "Code100ZNegValue", &CConfig::Code100ZNegValue, "0.0"},
};

// The path is relative to the current folder, so that folder must be set before the configuration
// is first used; main does it before it calls WinMain.
TString ConfigPath(const char* fileName) {
  TString path(".\\");
  path.Append(fileName);
  return path;
}

int ReadInt(const char* section, const char* key, int defaultValue, const ProfileSnapshot& settings) {
  return static_cast<int>(settings.GetInt(section, key, defaultValue));
}

void ReadText(const char* section, const char* key, const char* defaultValue, TString& out,
              const ProfileSnapshot& settings) {
  char text[kTextBufferSize] = {};
  settings.GetString(section, key, defaultValue, text, kTextBufferSize);
  out.Assign(text);
}

std::string IntText(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return text;
}

template <size_t N>
void ReadInts(CConfig& config, const IntKey (&keys)[N], const ProfileSnapshot& settings) {
  for (const IntKey& k : keys) config.*k.field = ReadInt(k.section, k.key, k.defaultValue, settings);
}

template <size_t N>
void AddInts(std::vector<ProfileValue>& values, const CConfig& config, const IntKey (&keys)[N]) {
  for (const IntKey& k : keys) values.push_back({k.section, k.key, IntText(config.*k.field)});
}

}  // namespace

// Each step relies on the one before: the language module can be loaded only after ReadConfig has
// put its file name in LanguageFile.
CConfig::CConfig() {
  for (const TextKey& k : kCalibrationKeys) (this->*k.field).Assign(k.defaultValue);
  LanguageFile.Assign(kDefaultLanguageFile);
  PanelDriver.Assign("NONE");
  ProgIoCurrentDir.Assign("C:\\");
  ReadConfig("QENConfig.ini");
  LoadLanguageLibrary();
}

// The object is built once, by the first caller, even when several threads arrive together.
// Nothing that the constructor runs may call GetConfig, because entering the initialisation of a
// local static again is undefined.
CConfig& GetConfig() {
  static CConfig config;
  // The configuration started the log with its header; every later start of the log (a rotation by
  // its size) comes without it.
  static const bool headerDropped = (ErrorLog.SetHeader(nullptr), true);
  (void)headerDropped;
  return config;
}

void CConfig::ReadConfig(const char* fileName) {
  // The file is read once for all its keys: a read per key would cost the start-up dozens of them.
  const ProfileSnapshot settings(ConfigPath(fileName).GetText());
  ProductID = ReadInt("PRODUCT", "ProductID", 0, settings);
  ReadInts(*this, kMachineKeys, settings);
  MaxFeed = ReadInt("MACHINE", "MaxFeed", 6350, settings);
  StepOverPercent = ReadInt("MACHINE", "StepOverPercent", 70, settings);
  ReadInts(*this, kMachineOptionKeys, settings);
  ReadInts(*this, kHostKeys, settings);
  DefaultToMetric = ReadInt("CONTROL", "DefaultToMetric", 0, settings);
  ReadText("CONTROL", "PanelDriver", "NONE", PanelDriver, settings);
  // Read through its setter rather than into the field, so that ValidKeys is switched along with
  // the stored value. IsErrorLog below goes the same way for the log.
  SetBeepOnValidKeys(ReadInt("CONTROL", "BeepOnValidKeys", 1, settings));
  ReadText("LANGUAGE", "LanguageFile", kDefaultLanguageFile, LanguageFile, settings);
  ReadText("CONTROL", "ProgIoCurrentDir", "C:\\", ProgIoCurrentDir, settings);
  ReadInts(*this, kSearchEditKeys, settings);
  ReadInts(*this, kServiceKeys, settings);
  SetErrorLog(ReadInt("SERVICE", "IsErrorLog", 1, settings));
  for (const TextKey& k : kCalibrationKeys) ReadText(k.section, k.key, k.defaultValue, this->*k.field, settings);
}

void CConfig::WriteConfig(const char* fileName) { WriteConfigFile(ConfigPath(fileName).GetText()); }

// Collects the values first and hands them over in one call. A value left out of this list is not
// passed on, even if ReadConfig reads it.
void CConfig::WriteConfigFile(const char* path) {
  // Every key in one replacement of the file: a power cut or a kill leaves the old settings or the new.
  std::vector<ProfileValue> values;
  values.push_back({"INFO", "ReleaseID", GetSysStat().GetVersionText()});
  values.push_back({"INFO", "BuildDate", "Tue Jul 12 12:30:24 2005"});
  values.push_back({"PRODUCT", "ProductID", IntText(ProductID)});
  AddInts(values, *this, kMachineKeys);
  // Takes the feed limit from the board object, not from the MaxFeed field, so the file gets the
  // limit in force, such as the one ApplyModel set.
  values.push_back({"MACHINE", "MaxFeed", IntText(GetSlave().GetMaxFeed())});
  // The file holds whole percents: 62.5 is written as 62 and comes back as 62.
  values.push_back({"MACHINE", "StepOverPercent", IntText(static_cast<int>(StepOverPercent))});
  AddInts(values, *this, kMachineOptionKeys);
  AddInts(values, *this, kHostKeys);
  values.push_back({"CONTROL", "DefaultToMetric", IntText(DefaultToMetric)});
  values.push_back({"CONTROL", "PanelDriver", PanelDriver.GetText()});
  values.push_back({"CONTROL", "BeepOnValidKeys", IntText(BeepOnValidKeys)});
  values.push_back({"LANGUAGE", "LanguageFile", LanguageFile.GetText()});
  values.push_back({"CONTROL", "ProgIoCurrentDir", ProgIoCurrentDir.GetText()});
  AddInts(values, *this, kSearchEditKeys);
  AddInts(values, *this, kServiceKeys);
  values.push_back({"SERVICE", "IsErrorLog", IntText(IsErrorLog)});
  for (const TextKey& k : kCalibrationKeys) values.push_back({k.section, k.key, (this->*k.field).GetText()});
  WriteProfileValues(values, path);
}

// If the configured module does not load, the user is told and the built-in default is tried.
// LanguageFile keeps the configured name, so a later save does not replace the user's choice. If
// both fail, LanguageModule is null and the resource module is left as it was.
void CConfig::LoadLanguageLibrary() {
  LanguageModule = LoadLibrary(LanguageFile.GetText());
  if (!LanguageModule) {
    // The message is fixed English because no language module is loaded to take a text from.
    MessageBox(nullptr, "The Language file specified in QENConfig.ini\ncould not be found.", "MLS ERROR",
               kOkButtonOnly);
    LanguageModule = LoadLibrary(kDefaultLanguageFile);
  }
  if (LanguageModule) SetResourceModule(LanguageModule);
}

void CConfig::SetBeepOnValidKeys(int value) {
  BeepOnValidKeys = value;
  if (value != 0)
    ValidKeys.Enable();
  else
    ValidKeys.Disable();
}

void CConfig::SetErrorLog(int value) {
  IsErrorLog = value;
  if (value != 0)
    ErrorLog.Enable();
  else
    ErrorLog.Disable();
}

// Picks the model row, then pushes its limits and modes to the status and the board. The row
// decides what GetModel returns, so it must be settled before anything below reads the model.
void CConfig::ApplyModel(int reportedCode) {
  // A valid code from the board wins and replaces the saved ProductID; otherwise a valid saved one
  // is used, and failing that row 0. Valid means 1 up to kProductModelCount - 1, which also keeps
  // the row inside the table: a reported 0 with a saved 3 gives row 3.
  if (reportedCode > 0 && reportedCode < kProductModelCount) {
    modelRow = reportedCode;
    ProductID = reportedCode;
  } else if (ProductID > 0 && ProductID < kProductModelCount) {
    modelRow = ProductID;
  } else {
    modelRow = 0;
  }
  const CProductModel& model = GetModel();
  SysStat& status = GetSysStat();
  status.SetProductModel({ProductID, model.Edition, model.MachineKind, model.AxisCount, model.HasSpindleControl(),
                          model.HasOptionB()});
  CSlave& slave = GetSlave();
  slave.SetMaxFeed(model.MaxFeed);
  // Reads the limit back from the board object, so the feed rate starts at the maximum that object
  // holds.
  slave.SetFeedRate(slave.GetMaxFeed());
  slave.SetSpindleOverride(100);
  // The model's axis mode is set first, so a Use2AxisMode other than 0 or 1 leaves it standing.
  if (model.AxisCount == 2)
    status.SetTwoAxisMode();
  else
    status.SetThreeAxisMode();
  // The setting overrides the model on a 3-axis mill only.
  if (model.IsMill() && model.AxisCount == 3) {
    if (Use2AxisMode == 1)
      status.SetTwoAxisMode();
    else if (Use2AxisMode == 0)
      status.SetThreeAxisMode();
  }
  slave.SetSpindleSpeed(model.IsLathe() ? 0 : 1000);
  // The first match wins, so an edition 1 model with OptionC 1 gets 965 and 971. A model that fits
  // neither case leaves the ids as they were.
  if (model.Edition == 2 || model.OptionC == 1)
    ModelPromptTextIds = {965, 971};
  else if (model.Edition == 1)
    ModelPromptTextIds = {335, 337};
}

// A caller that needs two texts at once must copy the first, since both calls return the same
// buffer.
const char* GetLanguageText(int id) {
  thread_local char text[kTextBufferSize];
  // Cleared first, so an id without text does not return the text of the call before.
  text[0] = 0;
  LoadString(LanguageModule, static_cast<UINT>(id), text, kTextBufferSize);
  return text;
}
