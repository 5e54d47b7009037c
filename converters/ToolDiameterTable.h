#pragma once
// The converters' tool table: up to 50 tool numbers with their diameters.

class CToolDiameterTable {
 public:
  static constexpr int kCapacity = 50;

  void Clear();
  void SetCount(int count);
  // The index of the tool; numbers below 1 are not entered (0). When the table is full a new number
  // is not entered either and the answer is -1.
  int Add(int toolNumber, double diameter);

  int ToolNumberAt(int index) const { return InRange(index) ? toolNumbers[index] : 0; }
  double DiameterAt(int index) const { return InRange(index) ? diameters[index] : 0.0; }
  int ToolCount() const { return count; }

 private:
  bool InRange(int index) const { return index >= 0 && index < count; }

  int toolNumbers[kCapacity] = {};
  double diameters[kCapacity] = {};
  int count = 0;
};
