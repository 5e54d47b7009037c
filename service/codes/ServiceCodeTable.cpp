/*
 * Finds the screen for a service-code number and decides whether the machine at hand has that
 * code. Each table row joins a number, a screen slot and a condition; the lookup finds the row
 * first and then checks its condition against the board and the configuration. An unlisted number
 * and a code ruled out on this machine both give null, so a caller cannot tell the two apart.
 */
#include "service/codes/ServiceCodeTable.h"

#include "board/SysStat.h"
#include "settings/CConfig.h"
#include "shell/OperatorScreens.h"

namespace {

// Conditions that ExistsHere resolves. A new value needs a case there: without one it falls
// through to true, and its codes would exist on every machine.
enum class Only { eAny, eMill, eLathe, eOptionA, eCode315 };

// The screen pointer is borrowed and addresses the slot, not the behaviour, so the table holds
// good whichever behaviour fills the slot.
struct CodeEntry {
  int code;
  Screen* screen;
  Only only;
};

// Keep the numbers unique: the lookup stops at the first match, so a second row with the same
// number would never be reached. Filling a slot does not make its number known here: 22 and 89
// have slots but no row, and looking them up gives null.
const CodeEntry kCodes[] = {
    {11, &ServiceCode11, Only::eMill},      {12, &ServiceCode12, Only::eAny},     {33, &ServiceCode33, Only::eAny},
    {37, &ServiceCode37, Only::eAny},       {54, &ServiceCode54, Only::eAny},     {66, &ServiceCode66, Only::eAny},
    {67, &ServiceCode67, Only::eAny},       {68, &ServiceCode68, Only::eAny},     {70, &ServiceCode70, Only::eAny},
    {79, &ServiceCode79, Only::eAny},       {80, &ServiceCode80, Only::eAny},     {81, &ServiceCode81, Only::eAny},
    {100, &ServiceCode100, Only::eAny},     {123, &ServiceCode123, Only::eAny},   {127, &ServiceCode127, Only::eAny},
    {128, &ServiceCode128, Only::eAny},     {129, &ServiceCode129, Only::eAny},   {131, &ServiceCode131, Only::eAny},
    {132, &ServiceCode132, Only::eAny},     {133, &ServiceCode133, Only::eLathe}, {141, &ServiceCode141, Only::eAny},
    {142, &ServiceCode142, Only::eAny},     {143, &ServiceCode143, Only::eLathe}, {145, &ServiceCode145, Only::eLathe},
    {147, &ServiceCode147, Only::eLathe},   {203, &ServiceCode203, Only::eAny},   {204, &ServiceCode204, Only::eAny},
    {300, &ServiceCode300, Only::eAny},     {301, &ServiceCode301, Only::eAny},   {302, &ServiceCode302, Only::eAny},
    {304, &ServiceCode304, Only::eMill},    {305, &ServiceCode305, Only::eMill},  {308, &ServiceCode308, Only::eAny},
    {309, &ServiceCode309, Only::eMill},    {310, &ServiceCode310, Only::eAny},   {311, &ServiceCode311, Only::eAny},
    {312, &ServiceCode312, Only::eAny},     {313, &ServiceCode313, Only::eAny},   {314, &ServiceCode314, Only::eAny},
    {315, &ServiceCode315, Only::eCode315}, {316, &ServiceCode316, Only::eAny},   {317, &ServiceCode317, Only::eAny},
    {319, &ServiceCode319, Only::eAny},     {321, &ServiceCode321, Only::eMill},  {322, &ServiceCode322, Only::eMill},
    {323, &ServiceCode323, Only::eAny},     {325, &ServiceCode325, Only::eOptionA}, {326, &ServiceCode326, Only::eAny},
    {327, &ServiceCode327, Only::eAny},     {331, &ServiceCode331, Only::eMill},  {332, &ServiceCode332, Only::eLathe},
    {333, &ServiceCode333, Only::eAny},     {335, &ServiceCode335, Only::eMill},  {337, &ServiceCode337, Only::eAny},
    {400, &ServiceCode400, Only::eAny},
};

// The state is read on each call and nothing is cached. Code 315 needs three things at once: no
// lathe, not edition 2 and no model option C.
bool ExistsHere(Only only) {
  const CConfig& config = GetConfig();
  switch (only) {
    case Only::eMill: return !SysStat::IsLathe();
    case Only::eLathe: return SysStat::IsLathe();
    case Only::eOptionA: return config.HasModelOptionA();
    case Only::eCode315: return !SysStat::IsLathe() && !config.IsEdition2() && !config.HasModelOptionC();
    case Only::eAny: break;
  }
  return true;
}

}  // namespace

// For example, 133 on a mill finds its row, but eLathe fails there and the answer is null; on a
// lathe the same call returns the slot.
Screen* ServiceCodeScreenFor(int code) {
  for (const CodeEntry& entry : kCodes)
    if (entry.code == code) return ExistsHere(entry.only) ? entry.screen : nullptr;
  return nullptr;
}
