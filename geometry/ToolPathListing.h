#pragma once
// The tool-path listing filter: a listing of simple moves (G0, G1, G2, G3, G40, G41, G42 and M6
// with the tool diameter) is read into move records; the compensation builder offsets
// consecutive line and arc moves by half the tool diameter, joins them at their corners and
// writes the result as a numbered listing.

#include <istream>
#include <memory>
#include <optional>
#include <ostream>

#include "geometry/OffsetSide.h"

class CCompensationBuilder;
class CGeoElement;

class CMoveRecord {
public:
  explicit CMoveRecord(int kind) : kind(kind) {}
  virtual ~CMoveRecord() = default;
  // Hands the record to the builder operation of its kind; answers the builder's result.
  virtual int ApplyTo(CCompensationBuilder& builder) const = 0;

  int kind;
};

class CMoveToolChange : public CMoveRecord {
public:
  CMoveToolChange() : CMoveRecord(3000) {}
  int ApplyTo(CCompensationBuilder& builder) const override;

  double diameter = 0;
};

class CMoveCompensation : public CMoveRecord {
public:
  CMoveCompensation() : CMoveRecord(4000) {}
  int ApplyTo(CCompensationBuilder& builder) const override;

  int code = 40;
};

class CMoveRapid : public CMoveRecord {
public:
  CMoveRapid() : CMoveRecord(5000) {}
  int ApplyTo(CCompensationBuilder& builder) const override;

  double target[3] = {0, 0, 0};
};

class CMoveLine : public CMoveRecord {
public:
  CMoveLine() : CMoveRecord(6000) {}
  int ApplyTo(CCompensationBuilder& builder) const override;

  double start[3] = {0, 0, 0};
  double end[3] = {0, 0, 0};
  double diameter = 0;  // the tool diameter the move is written at
};

// The arcs of kinds 7000 (clockwise) and 8000 (counter-clockwise).
class CMoveArc : public CMoveRecord {
public:
  explicit CMoveArc(int kind) : CMoveRecord(kind) {}
  int ApplyTo(CCompensationBuilder& builder) const override;
  bool IsClockwise() const { return kind == 7000; }

  double start[3] = {0, 0, 0};
  double end[3] = {0, 0, 0};
  double centre[3] = {0, 0, 0};
  double diameter = 0;
};

class CMoveArcCW : public CMoveArc {
public:
  CMoveArcCW() : CMoveArc(7000) {}
};

class CMoveArcCCW : public CMoveArc {
public:
  CMoveArcCCW() : CMoveArc(8000) {}
};

class CToolPathListing {
public:
  explicit CToolPathListing(std::ostream& file, int firstLineNumber = 0)
      : lineNumber(firstLineNumber), file(file) {}

  // The axis words of a move (only those that changed when changedOnly); point becomes last.
  void FormatMoveWords(std::string& text, const double point[3], bool changedOnly);
  static bool IsSamePosition(const double a[3], const double b[3]);
  void WriteToolChange(const CMoveToolChange& record);
  void WriteCompensation(const CMoveCompensation& record);
  void WriteRapid(const CMoveRapid& record);
  void WriteLine(const CMoveLine& record);
  void WriteArc(const CMoveArc& record);

  int lineNumber;
  double last[3] = {0, 0, 0};

private:
  void PrintLine(const std::string& text);

  std::ostream& file;
};

class CCompensationBuilder {
public:
  explicit CCompensationBuilder(std::ostream& file, int firstLineNumber = 0);
  ~CCompensationBuilder();

  int OnToolChange(const CMoveToolChange& record);
  int OnCompensation(const CMoveCompensation& record);
  int OnRapid(const CMoveRapid& record);
  int OnLine(const CMoveLine& record);
  int OnArc(const CMoveArc& record);
  int ConnectPending();
  void WriteElement(const CGeoElement& element);
  // Writes the move still held back for its corner; the end of a listing calls it.
  void Flush();

  std::optional<OffsetSide> side;  // none before the first G40, G41 or G42
  double toolDiameter = 0;
  CToolPathListing listing;

private:
  std::unique_ptr<CGeoElement> pending;
  std::unique_ptr<CGeoElement> previous;
};

// Reads a listing line by line into the builder and flushes it at the end. A line is a command
// word (letter and number, such as G1 or M6, optionally after an N word) and argument words;
// lines with other commands are skipped. Answers the number of moves handed to the builder.
int ReadToolPathListing(std::istream& in, CCompensationBuilder& builder);
