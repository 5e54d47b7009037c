#pragma once
// The facts of the machine status that the event model and the run read: units, machine mode and
// product kind, trial run and stop request. The status object answers them unless a test puts facts
// of its own in place, so a computation above the board never needs the whole status object.

inline constexpr double kMmPerInch = 25.4;
inline constexpr double kInchPerMm = 0.03937007874015748;
inline constexpr double kFeetPerMetre = 3.280839895013123;

class CStatusFacts {
public:
  virtual ~CStatusFacts() = default;

  virtual bool IsMetric() const = 0;
  // 1 mill 3-axis, 2 mill 2-axis, 3 lathe, 4 lathe of the second family.
  virtual int GetMachineMode() const = 0;
  virtual bool IsLatheModel() const = 0;
  virtual bool IsMillModel() const = 0;
  virtual bool HasSpindleOutput() const = 0;
  virtual bool IsTrialRun() const = 0;
  virtual bool IsStopRequested() const = 0;

  bool IsLathe() const { return GetMachineMode() == 3 || GetMachineMode() == 4; }
  bool IsTwoAxisMill() const { return GetMachineMode() == 2; }
  // Between millimetres and the units shown.
  double MmToDisplay(double mm) const;
  double DisplayToMm(double shown) const;
};

// The facts in force: those set last, else the status object's.
const CStatusFacts& GetStatusFacts();
// Null returns to the status object's facts.
void SetStatusFacts(const CStatusFacts* facts);
