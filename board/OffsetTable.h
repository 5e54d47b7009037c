/*
 * Keeps ten records, each with a number and X, Y and Z offsets; callers change them in place
 * through the references GetRecord returns.
 */
#pragma once
// The fixture offset table: one record per fixture number.

#include <string>
#include <vector>

class COffsetRecord {
public:
  COffsetRecord() = default;
  void Clear() { *this = COffsetRecord(); }

  void SetNumber(int n) { number = n; }
  int GetNumber() const { return number; }
  void SetXOffset(const double& value) { xOffset = value; }
  void SetYOffset(const double& value) { yOffset = value; }
  void SetZOffset(const double& value) { zOffset = value; }
  double GetXOffset() const { return xOffset; }
  double GetYOffset() const { return yOffset; }
  double GetZOffset() const { return zOffset; }

private:
  // Zero marks an unused record, which CountOffsets passes over.
  int number = 0;
  [[maybe_unused]] int reserved = 0;
  double xOffset = 0.0;
  double yOffset = 0.0;
  double zOffset = 0.0;
  [[maybe_unused]] double reserved1 = 0.0;
  [[maybe_unused]] double reserved2 = 0.0;
};

class COffsetTable {
public:
  static constexpr int kSize = 10;

  COffsetTable();
  virtual ~COffsetTable() = default;

  virtual std::string Describe() const { return "OFFSET TABLE: 0"; }
  virtual int GetKindCode() const { return 20; }

  void ClearAll();
  // Entry 0 answers for a number outside the table.
  COffsetRecord& GetRecord(int n);
  COffsetRecord& GetOffset(int n) { return GetRecord(n); }
  int CountOffsets() const;
  int GetSize() const { return static_cast<int>(records.size()); }

private:
  // Its size stays kSize, so references from GetRecord remain valid as long as the table lives.
  std::vector<COffsetRecord> records;
};
