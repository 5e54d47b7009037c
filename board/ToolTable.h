/*
 * Stores tool geometry and offsets in a vector indexed by tool number. Lookups return references,
 * so callers edit records in place, while CopyTool hands out a separate copy.
 */
#pragma once
// The machine tool table: one record per tool number, lengths in millimetres.

#include <string>
#include <vector>

class CToolRecord {
public:
  CToolRecord() = default;
  // Assigning a fresh record resets every field to its initializer, so a newly added field is
  // covered too.
  void Clear() { *this = CToolRecord(); }

  void SetNumber(int n) { number = n; }
  int GetNumber() const { return number; }
  void SetType(int t) { type = t; }
  int GetType() const { return type; }
  // Only the radius is stored: a diameter of 10.0 is kept as 5.0 and doubled again by GetDiameter.
  void SetDiameter(double diameter) { radius = diameter / 2.0; }
  double GetDiameter() const { return radius * 2.0; }
  double SetRadius(double r) { return radius = r; }
  double GetRadius() const { return radius; }
  void SetZOffset(double value) { zOffset = value; }
  double GetZOffset() const { return zOffset; }
  void SetZMod(double value) { zMod = value; }
  double GetZMod() const { return zMod; }
  void SetXOffset(double value) { xOffset = value; }
  double GetXOffset() const { return xOffset; }
  void SetXMod(double value) { xMod = value; }
  double GetXMod() const { return xMod; }
  void SetXAbs(double value) { xAbs = value; }
  double GetXAbs() const { return xAbs; }
  void SetZAbs(double value) { zAbs = value; }
  double GetZAbs() const { return zAbs; }
  void SetWidth(double value) { width = value; }
  double GetWidth() const { return width; }
  void SetReserved1(double value) { reserved1 = value; }

private:
  // 0 marks an unused record, which CountTools skips.
  int number = 0;
  // On a lathe the tip orientation code.
  int type = 0;
  double reserved1 = 0.0;
  double radius = 0.0;
  [[maybe_unused]] double reserved2 = 0.0;
  // SysStat works with offset plus Mod: 50.0 with a Mod of -0.2 acts as 49.8.
  double zOffset = 0.0;
  double zMod = 0.0;
  double xOffset = 0.0;
  double xMod = 0.0;
  double xAbs = 0.0;
  double zAbs = 0.0;
  double width = 0.0;
  [[maybe_unused]] double reserved3 = 0.0;
};

class CToolTable {
public:
  // Valid indexes run from 0 to 104.
  static constexpr int kSize = 105;

  CToolTable();
  virtual ~CToolTable() = default;

  virtual std::string Describe() const { return "TOOLTABLE: 0"; }
  virtual int GetKindCode() const { return 20; }

  void ClearAll();
  // Entry 0 answers for a number outside the table.
  CToolRecord& GetRecord(int n);
  CToolRecord& GetTool(int n) { return GetRecord(n); }
  void CopyTool(int n, CToolRecord& out) { out = GetRecord(n); }
  int CountTools() const;
  bool IsToolDefined(int n) const;
  int GetSize() const { return static_cast<int>(records.size()); }

private:
  // Sized in the constructor and not resized by the methods here, so references from GetRecord
  // stay valid between calls.
  std::vector<CToolRecord> records;
};
