/*
 * Carries out the service codes that switch a single option and confirms them with a message. One
 * table holds an action and a message function for each code; InitProc runs the action, Enter
 * passes on at once, and Leave asks for the message. The message is therefore worked out after the
 * action, from the state read at that moment. A message of 0 means that no box is shown.
 */
#include "service/codes/OptionCodes.h"

#include "board/KeydeckLink.h"
#include "board/Slave.h"
#include "board/SysStat.h"
#include "service/codes/ServiceMachine.h"
#include "settings/CConfig.h"
#include "widgets/ErrorMessage.h"
#include "widgets/MainWindow.h"

namespace {

void SendS(int number) { GetSlave().SetCommand('S', number); }

int SensorBits() { return static_cast<BYTE>(Block().SENSFLGC); }
// Code 308 reads bit 0x40, 309 bit 0x80 and 310 bit 0x100, which a cast to BYTE would lose. On a
// lathe 310 sends S30 and reads 0x80, just as 309 does.
int HandwheelDirections() { return static_cast<WORD>(Block().DIRASAVE); }
// The third handwheel direction bit: the lathe's second axis carries the Y bit.
int ThirdHandwheelBit() { return SysStat::IsLathe() ? 0x80 : 0x100; }
bool AccessoryKeyChangeable() {
  return !SysStat::IsLathe() && !GetConfig().IsEdition2() && !GetConfig().HasModelOptionC();
}
bool SpindleTwoAxisChangeable() { return !GetConfig().HasModelOptionC() && SysStat::IsTwoAxisMill(); }

// The setting is stored even without a keydeck link; with one, the beeper follows at once.
void SetBeeper(bool on) {
  GetConfig().SetBeepOnValidKeys(on ? 1 : 0);
  if (CKeydeckLink* link = GetKeydeckLink()) {
    if (on) link->BeeperOn();
    else link->BeeperOff();
  }
}

int Either(bool condition, int whenTrue, int whenFalse) { return condition ? whenTrue : whenFalse; }

// Most toggles read the present state and send the number for the opposite one: code 143 sends S37
// when SPNDLCNT is 0 and S36 otherwise. The functions capture nothing and read the board and the
// configuration anew on each call.
const OptionCode kOptionCodes[] = {
    {54, [] { GetSysStat().continuousRun = 1; SendS(43); }, [] { return 0; }},
    {66, [] { GetConfig().DefaultToMetric = 1; GetSysStat().SetMetric(); }, [] { return 7023; }},
    {67, [] { GetConfig().DefaultToMetric = 0; GetSysStat().SetInch(); }, [] { return 7024; }},
    {68, [] { GetSysStat().SetDefaultFormat(0); }, [] { return 7047; }},
    {70, [] { GetSysStat().SetDefaultFormat(2); }, [] { return 7048; }},
    {79, [] { SetBeeper(true); }, [] { return 7025; }},
    {80, [] { SetBeeper(false); }, [] { return 7026; }},
    {143, [] { SendS(Block().SPNDLCNT == 0 ? 37 : 36); }, [] { return Either(Block().SPNDLCNT == 1, 7036, 7037); }},
    {147, [] { SendS(48); }, [] { return 7035; }},
    {304, [] { SendS(SensorBits() & 1 ? 14 : 13); }, [] { return Either(SensorBits() & 1, 7005, 7006); }},
    {305, [] { SendS(SensorBits() & 2 ? 16 : 15); }, [] { return Either(SensorBits() & 2, 7007, 7008); }},
    {308, [] { SendS(25); }, [] { return Either(HandwheelDirections() & 0x40, 7009, 7010); }},
    {309, [] { SendS(30); }, [] { return Either(HandwheelDirections() & 0x80, 7011, 7012); }},
    {310, [] { SendS(SysStat::IsLathe() ? 30 : 35); },
     [] { return Either(HandwheelDirections() & ThirdHandwheelBit(), 7013, 7014); }},
    {311,
     [] {
       // The message function repeats this condition, so a machine without a spindle output gets
       // neither a command nor a confirmation.
       if (HasSpindleOutput()) SendS(Block().NOMOVE != 0 ? 43 : 42);
     },
     [] { return HasSpindleOutput() ? Either(Block().NOMOVE != 0, 7016, 7015) : 0; }},
    {312, [] { SendS(Block().LIMSWON != 0 ? 53 : 52); }, [] { return Either(Block().LIMSWON != 0, 7017, 7018); }},
    {314, [] { GetConfig().ShowTestLight = GetConfig().ShowTestLight == 0 ? 1 : 0; },
     [] { return Either(GetConfig().ShowTestLight != 0, 7019, 7020); }},
    {315,
     [] {
       // On a machine whose accessory key is fixed the code changes nothing, and its message is 0
       // as well.
       if (!AccessoryKeyChangeable()) return;
       if (Block().MISTORPUMP == 1) GetSlave().SetAccessoryDefaultMister();
       else GetSlave().SetAccessoryDefaultPump();
     },
     [] { return AccessoryKeyChangeable() ? Either(Block().MISTORPUMP == 1, 7028, 7027) : 0; }},
    {321, [] { SendS(28); }, [] { return 7029; }},
    {322, [] { SendS(27); }, [] { return 7032; }, true},
    {325,
     [] {
       if (GetConfig().HasModelOptionA()) SendS(29);
     },
     [] { return GetConfig().HasModelOptionA() ? 7042 : 0; }},
    {331,
     [] {
       // A door switch that is off sends S56, one that is on S55. With model option C nothing is
       // sent and nothing is confirmed.
       if (!GetConfig().HasModelOptionC()) SendS(GetSlave().IsDoorSwitchOff() ? 56 : 55);
     },
     [] { return GetConfig().HasModelOptionC() ? 0 : Either(GetSlave().IsDoorSwitchOff(), 7049, 7050); }},
    {333, [] { GetSlave().DumpSharedBlock(); }, [] { return 0; }},
    {335, [] { GetConfig().SetSpindleOnDuringPause(GetConfig().IsSpindleOnDuringPause() ? 0 : 1); },
     [] { return Either(GetConfig().IsSpindleOnDuringPause(), 7051, 7052); }},
    // S63 and S64 lie outside the set-up range of the service commands: they go to the board directly.
    {kSpindleTwoAxisCode,
     [] {
       // Only the value 1 counts as on and sends S64; any other value sends S63.
       if (SpindleTwoAxisChangeable()) SendS(Block().SPND2XON == 1 ? 64 : 63);
     },
     [] { return SpindleTwoAxisChangeable() ? Either(Block().SPND2XON == 1, 7053, 7054) : 0; }},
};

}  // namespace

// Returns a pointer into the fixed table, which the caller must not free, or null for a code that
// is not an option code.
const OptionCode* FindOptionCode(int code) {
  for (const OptionCode& entry : kOptionCodes) {
    if (entry.code == code) return &entry;
  }
  return nullptr;
}

void PerformOptionCode(int code) {
  if (const OptionCode* entry = FindOptionCode(code)) entry->perform();
}

int OptionCodeConfirmation(int code, bool listVisible) {
  const OptionCode* entry = FindOptionCode(code);
  // While the list is visible only entries with confirmFromMenu, such as code 322, give a message;
  // for the others the message function is not even called.
  if (entry == nullptr || (listVisible && !entry->confirmFromMenu)) return 0;
  return entry->message();
}

void COptionCodeScreen::InitProc() { PerformOptionCode(code); }

int COptionCodeScreen::Enter(TString*, TString*) { return ScreenResult::PassOn; }

void COptionCodeScreen::Leave() {
  // A visible Sheet1 is taken to mean that the list of codes is on the screen.
  const int message = OptionCodeConfirmation(code, GetMainWindow().Sheet1.IsVisible());
  if (message != 0) CErrorMessage box(CErrorMessage::eAnyKeyError, message);
}
