#pragma once
// The machine models the I/O check program knows, by the id the board reports: each gives the spindle
// frequency range that scales the 12-bit frequency reference, and the edition that chooses between the
// two I/O board variants.

#include <array>

struct MachineModel {
  int Id;
  int MaxFeed;  // mm/min
  int AxisCount;
  int SpindleControl;
  int OptionA;
  int OptionB;
  int Edition;  // 1 to 4
  int Reserved;
  int OptionC;  // 0 or 1
  int MachineKind;
  const char* Name;
  int MinFrequency;  // Hz
  int MaxFrequency;  // Hz
};

constexpr int kMachineModelCount = 58;
using MachineModelRows = std::array<MachineModel, kMachineModelCount>;

// Row 0 and rows 56, 57 are the default row "TEST"; rows 1 to 55 the product line.
const MachineModelRows& MachineModelTable();

class MachineModelSelector {
 public:
  static constexpr double kLargestReference = 4095;

  void SelectModel(int id);
  double HzToReference(double hz) const;
  double ReferenceToHz(double reference) const;
  bool IsEdition3() const { return Current().Edition == 3; }
  bool HasOptionC() const { return Current().OptionC == 1; }
  const MachineModel& Current() const { return MachineModelTable()[currentRow]; }
  int CurrentRow() const { return currentRow; }

 private:
  int fallbackId = 0;
  int currentRow = 0;
};

// The program's one selector.
MachineModelSelector& GetModelSelector();
