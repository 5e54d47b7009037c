#pragma once
// The machine status object: state of the machine that is not the board's own, read by every screen,
// event and worker thread.

#include <string>

// 1 mill 3-axis, 2 mill 2-axis, 3 lathe, 4 lathe of the second family.
extern int MachineMode;

// |x| rounded to a multiple of step, halves up, sign kept.
double RoundToMultiple(double x, double step);

// The columns of the current product model row that the status object and the events consult. The
// configuration hands the row over whenever it applies a model.
struct ProductModel {
  int productId = 0;
  int edition = 0;  // 1, 2 mill editions; 3, 4 lathe editions
  int machineKind = 1;  // 1 mill, 2 lathe
  int axisCount = 3;
  bool spindleControl = false;
  bool optionB = false;  // handwheels
};

class SysStat {
public:
  SysStat();
  virtual ~SysStat();
  SysStat(const SysStat&) = delete;
  SysStat& operator=(const SysStat&) = delete;

  // Product model and machine mode.
  void SetProductModel(const ProductModel& model) { productModel = model; }
  const ProductModel& GetProductModel() const { return productModel; }
  bool IsLatheModel() const { return productModel.machineKind == 2; }
  bool IsMillModel() const { return productModel.machineKind == 1; }
  bool HasSpindleOutput() const { return productModel.spindleControl; }
  bool HasHandwheels() const { return productModel.optionB; }
  bool IsFamilyOne() const { return productModel.edition == 1 || productModel.edition == 3; }
  std::string GetProductName() const;
  std::string GetVersionText() const;
  static bool IsLathe() { return MachineMode == 3 || MachineMode == 4; }
  static bool IsMachineMode3() { return MachineMode == 3; }
  static bool IsMachineMode2() { return MachineMode == 2; }
  static bool IsTwoAxisMill() { return !IsLathe() && MachineMode == 2; }
  static int GetMachineMode() { return MachineMode; }

  // Units and display.
  bool IsMetric() const { return metric != 0; }
  void SetMetric();
  void SetInch();
  void DisplayToMm(double* value) const;
  void MmToDisplay(double* value) const;
  std::string FormatAxisValue(double valueMm, char axisLetter) const;
  void SetDefaultFormat(int index) { defaultFormat = index; }

private:
  bool IsHandwheelFine() const;

  ProductModel productModel;
  unsigned char metric = 0;
  int defaultFormat = 0;
};

SysStat& GetSysStat();
