/*
 * Creates the behaviours of the calibration, information, settings and option codes and hands each
 * to its screen slot. Most are members of one static Behaviours object, while the option codes
 * share one class and are built from a table of code and slot. The first call to
 * FillCalibrationCodeScreens builds them and later calls reuse them. Because construction reads
 * the configuration, that call must come after the configuration exists.
 */
#include "service/codes/AxisCalibrationCodes.h"
#include "service/codes/InformationCodes.h"
#include "service/codes/OptionCodes.h"
#include "service/codes/ServiceScreens.h"
#include "service/codes/SettingsCodes.h"
#include "service/codes/SpindleRpmCalibration.h"
#include "service/codes/TravelCheck.h"
#include "settings/CConfig.h"

#include <deque>
#include <iterator>

namespace {

// Labels and values are matched by position, so both arrays must be changed together: index 4
// pairs label 164 with 57600 baud. The last two labels have 0, meaning no rate, behind them.
constexpr int kBaudLabels[8] = {160, 161, 162, 163, 164, 165, 61, 11};
constexpr int kBaudRates[8] = {4800, 9600, 19200, 38400, 57600, 115200, 0, 0};
// The same pairing for the ports: label 162 at index 2 stands for port 3, and the last four
// entries carry no port.
constexpr int kPortLabels[8] = {160, 161, 162, 163, 61, 61, 61, 11};
constexpr int kPorts[8] = {1, 2, 3, 4, 0, 0, 0, 0};

struct OptionSlot {
  int code;
  ServiceScreenSlot* slot;
};
// The table order is also the order of the option screens built below, which are matched to their
// slots by index.
const OptionSlot kOptionSlots[] = {
    {54, &ServiceCode54},   {66, &ServiceCode66},   {67, &ServiceCode67},   {68, &ServiceCode68},
    {70, &ServiceCode70},   {79, &ServiceCode79},   {80, &ServiceCode80},   {143, &ServiceCode143},
    {147, &ServiceCode147}, {304, &ServiceCode304}, {305, &ServiceCode305}, {308, &ServiceCode308},
    {309, &ServiceCode309}, {310, &ServiceCode310}, {311, &ServiceCode311}, {312, &ServiceCode312},
    {314, &ServiceCode314}, {315, &ServiceCode315}, {321, &ServiceCode321}, {322, &ServiceCode322},
    {325, &ServiceCode325}, {331, &ServiceCode331}, {333, &ServiceCode333}, {335, &ServiceCode335},
    {kSpindleTwoAxisCode, &ServiceCodeSPND2XON},
};

struct Behaviours {
  CVelocityTestScreen code100;
  CStandardLengthScreen code123;
  CBacklashScreen code128;
  CArcAccuracyScreen code129;
  CManualDroScreen code131;
  CMotorAlignmentScreen code203{false};
  CMotorAlignmentScreen code204{true};
  CVersionScreen code33;
  CConfigurationScreen code313;
  CMessageTestScreen code326;
  CMemoryStatusScreen code327;
  CSettingChoiceScreen code37{1205, 1187, kBaudLabels, kBaudRates, GetConfig().RS232BaudRate};
  CSettingChoiceScreen code323{1208, 1172, kPortLabels, kPorts, GetConfig().RS232COMPort};
  CEepromTransferScreen code141{true};
  CEepromTransferScreen code142{false};
  CLubePumpTestScreen code300;
  CLubeTimeScreen code301{true};
  CLubeTimeScreen code302{false};
  CSoftwareUpdateScreen code316{false};
  CSoftwareUpdateScreen code317{true};
  CSpindleRpmScreen code337;
  // Must stay above the two screens that take it: members are built in the order of declaration,
  // and both screens work with this one object.
  CTravelJog travelJog;
  CBacklashDisplayScreen code127{travelJog};
  CTravelCheckScreen code127A{travelJog};
};

}  // namespace

void FillCalibrationCodeScreens() {
  // Built on the first install, after the configuration exists; they live as long as the program.
  static Behaviours b;
  FillServiceScreen(ServiceCode100, b.code100);
  FillServiceScreen(ServiceCode123, b.code123);
  FillServiceScreen(ServiceCode128, b.code128);
  FillServiceScreen(ServiceCode129, b.code129);
  FillServiceScreen(ServiceCode131, b.code131);
  FillServiceScreen(ServiceCode203, b.code203);
  FillServiceScreen(ServiceCode204, b.code204);
  FillServiceScreen(ServiceCode33, b.code33);
  FillServiceScreen(ServiceCode313, b.code313);
  FillServiceScreen(ServiceCode326, b.code326);
  FillServiceScreen(ServiceCode327, b.code327);
  FillServiceScreen(ServiceCode37, b.code37);
  FillServiceScreen(ServiceCode323, b.code323);
  FillServiceScreen(ServiceCode141, b.code141);
  FillServiceScreen(ServiceCode142, b.code142);
  FillServiceScreen(ServiceCode300, b.code300);
  FillServiceScreen(ServiceCode301, b.code301);
  FillServiceScreen(ServiceCode302, b.code302);
  FillServiceScreen(ServiceCode316, b.code316);
  FillServiceScreen(ServiceCode317, b.code317);
  FillServiceScreen(ServiceCode337, b.code337);
  FillServiceScreen(ServiceCode127, b.code127);
  FillServiceScreen(ServiceCode127A, b.code127A);
  // A deque does not move its elements when it grows at the end, so the address of each option
  // screen stays valid for its slot.
  static std::deque<COptionCodeScreen> options;
  // Without this test a second call would append another set of screens that no slot uses.
  if (options.empty()) {
    for (const OptionSlot& entry : kOptionSlots) options.emplace_back(entry.code);
  }
  // Entry i of the table gets screen i, which holds only while both have the same order and
  // length.
  for (std::size_t i = 0; i < std::size(kOptionSlots); ++i) FillServiceScreen(*kOptionSlots[i].slot, options[i]);
}
