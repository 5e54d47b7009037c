#pragma once

// The control's keys, the mode-menu rows and the machine models as the screen tests press and pick them.
// One copy for every test program: test sources are compiled several to a unit.
namespace qen::test {

namespace controlkeys {
constexpr int F1 = 112, F2 = 113, F3 = 114, F4 = 115, F5 = 116, F6 = 117, F7 = 118, F8 = 119;
constexpr int Esc = 27, Enter = 321, Back = 322, Go = 327, Stop = 339;
}  // namespace controlkeys

namespace control {

using namespace controlkeys;

// Rows of the screen graph the tests walk from the mode menu.
constexpr int SelectModeRow = 2, DoOneRow = 23, ProgRow = 47, SelectEventRow = 48, EditorRow = 50,
              CycleMenuRow = 52, SetupRow = 133;

// Models: 1 three-axis mill (edition 1), 15 two-axis mill, 3 lathe of edition 3, 13 lathe of edition 4.
constexpr int Mill = 1, TwoAxisMill = 15, Lathe = 3, LatheEdition4 = 13;

// The emulated board's encoder counts per millimetre.
constexpr double CountsPerMm = 6400.0;

}  // namespace control

}  // namespace qen::test
