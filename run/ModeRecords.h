#pragma once
// Records of a run that are not a path: dwell, compensation marks, fixtures, path, spindle and
// feed modes, feed and spindle words, machine codes and block labels.

#include "run/RunDataRecord.h"

// A record with no values: its line is its code and ";\n", its display text the code alone. What it
// does on the board and to the time estimate is its row of the code table (ModeRecords.cpp), so a
// new code is one row and one name below.
class CRDCode : public CRunDataRecord {
 public:
  int Execute(CSlaveInterface& board, CGeoPosition& position) const override;
  void GetTime(const CGeoPosition&, const CGeoPosition&, double& minutes) const override;

 protected:
  explicit CRDCode(RunEventType type);
  void Compose(std::string& out, bool line) const override;
};

template <RunEventType Type>
class CRDPlainCode final : public CRDCode {
 public:
  CRDPlainCode() : CRDCode(Type) {}
};

// Compensation is applied when the run file is built; these only mark it.
using CRDG40 = CRDPlainCode<eG40>;
using CRDG41 = CRDPlainCode<eG41>;
using CRDG42 = CRDPlainCode<eG42>;
// Path, spindle and feed modes.
using CRDG61 = CRDPlainCode<eG61>;
using CRDG64 = CRDPlainCode<eG64>;
using CRDG96 = CRDPlainCode<eG96>;
using CRDG97 = CRDPlainCode<eG97>;
using CRDG98 = CRDPlainCode<eG98>;
using CRDG99 = CRDPlainCode<eG99>;
// Machine codes.
using CRDM01 = CRDPlainCode<eM01>;
using CRDM05 = CRDPlainCode<eM05>;
using CRDM07 = CRDPlainCode<eM07>;
using CRDM08 = CRDPlainCode<eM08>;
using CRDM09 = CRDPlainCode<eM09>;
using CRDM21 = CRDPlainCode<eM21>;

// G54 to G59: fixtures 1 to 6.
class CRDFixture : public CRDCode {
 public:
  int GetFixture() const { return GetEventType() - eG54 + 1; }
  void FollowPath(CGeoPosition& current, CGeoPosition& offset) const override;
  // Sets the drawing offset to the fixture's offset.
  int Draw(COpenGLWindow* view, CGeoPosition& current, CGeoPosition& maxCorner, CGeoPosition& minCorner,
           CGeoPosition& offset) const override;

 protected:
  explicit CRDFixture(RunEventType type) : CRDCode(type) {}
};

template <RunEventType Type>
class CRDFixtureCode final : public CRDFixture {
 public:
  CRDFixtureCode() : CRDFixture(Type) {}
};

using CRDG54 = CRDFixtureCode<eG54>;
using CRDG55 = CRDFixtureCode<eG55>;
using CRDG56 = CRDFixtureCode<eG56>;
using CRDG57 = CRDFixtureCode<eG57>;
using CRDG58 = CRDFixtureCode<eG58>;
using CRDG59 = CRDFixtureCode<eG59>;

class CRDM30 final : public CRDCode {
 public:
  CRDM30() : CRDCode(eM30) {}
  void FollowPath(CGeoPosition& current, CGeoPosition& offset) const override;
  // Draws the rapid move to the reference position.
  int Draw(COpenGLWindow* view, CGeoPosition& current, CGeoPosition& maxCorner, CGeoPosition& minCorner,
           CGeoPosition& offset) const override;
  bool IsProgramStop() const override { return true; }
};

class CRDG04 final : public CRunDataRecord {
 public:
  static constexpr unsigned short ImageLength = 12;
  int P = 0;  // milliseconds
  explicit CRDG04(int p = 0) : CRunDataRecord(eG04, ImageLength), P(p) {}
  int Execute(CSlaveInterface& board, CGeoPosition& position) const override;
  void GetTime(const CGeoPosition&, const CGeoPosition&, double& minutes) const override;

 protected:
  void StoreValues(RecordImage& image) const override;
  void LoadValues(const RecordImage& image) override;
  void Compose(std::string& out, bool line) const override;
};

class CRDF final : public CRunDataRecord {
 public:
  static constexpr unsigned short ImageLength = 16;
  double F = 0;
  explicit CRDF(double f = 0) : CRunDataRecord(eF, ImageLength), F(f) {}
  int Execute(CSlaveInterface& board, CGeoPosition& position) const override;
  void GetTime(const CGeoPosition&, const CGeoPosition&, double& minutes) const override;

 protected:
  void StoreValues(RecordImage& image) const override;
  void LoadValues(const RecordImage& image) override;
  void Compose(std::string& out, bool line) const override;
};

class CRDS final : public CRunDataRecord {
 public:
  static constexpr unsigned short ImageLength = 12;
  int S = 0;
  explicit CRDS(int s = 0) : CRunDataRecord(eS, ImageLength), S(s) {}
  int Execute(CSlaveInterface& board, CGeoPosition& position) const override;
  void GetTime(const CGeoPosition&, const CGeoPosition&, double& minutes) const override;

 protected:
  void StoreValues(RecordImage& image) const override;
  void LoadValues(const RecordImage& image) override;
  void Compose(std::string& out, bool line) const override;
};

// Program stop with the comment that followed M0.
class CRDM00 final : public CRunDataRecord {
 public:
  static constexpr unsigned short ImageLength = 64;
  static constexpr int CommentSize = 50;
  explicit CRDM00(const char* comment = nullptr) : CRunDataRecord(eM00, ImageLength) { this->comment.Set(comment); }
  int Execute(CSlaveInterface& board, CGeoPosition& position) const override;
  const char* GetText() const override { return comment.Get(); }
  void SetText(const char* text) override { comment.Set(text); }
  bool IsProgramStop() const override { return true; }

 protected:
  void StoreValues(RecordImage& image) const override;
  void LoadValues(const RecordImage& image) override;
  void Compose(std::string& out, bool line) const override;

 private:
  FixedText<CommentSize> comment;
};

class CRDM06 final : public CRunDataRecord {
 public:
  static constexpr unsigned short ImageLength = 20;
  int previousTool = 0, tool = 0, blockNumber = 0;
  CRDM06(int previous = 0, int newTool = 0, int block = 0)
      : CRunDataRecord(eM06, ImageLength), previousTool(previous), tool(newTool), blockNumber(block) {}
  int Execute(CSlaveInterface& board, CGeoPosition& position) const override;
  void FollowPath(CGeoPosition& current, CGeoPosition& offset) const override;
  // Draws the rapid move to the reference position.
  int Draw(COpenGLWindow* view, CGeoPosition& current, CGeoPosition& maxCorner, CGeoPosition& minCorner,
           CGeoPosition& offset) const override;
  bool IsProgramStop() const override { return true; }

 protected:
  void StoreValues(RecordImage& image) const override;
  void LoadValues(const RecordImage& image) override;
  void Compose(std::string& out, bool line) const override;
};

// A board O code; only 19 to 23 are valid.
class CRDM79 final : public CRunDataRecord {
 public:
  static constexpr unsigned short ImageLength = 12;
  int value = 0;
  explicit CRDM79(int v = 0) : CRunDataRecord(eM79, ImageLength), value(v) {}
  int Execute(CSlaveInterface& board, CGeoPosition& position) const override;

 protected:
  void StoreValues(RecordImage& image) const override;
  void LoadValues(const RecordImage& image) override;
  void Compose(std::string& out, bool line) const override;
};

// Subprogram call: the executor runs the section that starts at the label record N = label.
class CRDM98 final : public CRunDataRecord {
 public:
  static constexpr unsigned short ImageLength = 16;
  int label = 0, count = 1;
  CRDM98(int l = 0, int c = 1) : CRunDataRecord(eM98, ImageLength), label(l), count(c) {}

 protected:
  void StoreValues(RecordImage& image) const override;
  void LoadValues(const RecordImage& image) override;
  void Compose(std::string& out, bool line) const override;
};

// Block label: N, its repeat count, the block text and the program comment.
class CRDN final : public CRunDataRecord {
 public:
  static constexpr unsigned short ImageLength = 60;
  static constexpr int TextSize = 20;
  // The label's own code, which travels to the run display.
  static constexpr int LabelType = 54;
  int N = 0, labelType = LabelType, repeatCount = 0;

  explicit CRDN(int n = 0) : CRunDataRecord(eN, ImageLength), N(n) {}
  int Execute(CSlaveInterface& board, CGeoPosition& position) const override;
  const char* GetText() const override { return name.Get(); }
  void SetText(const char* text) override { name.Set(text); }
  void SetComment(const char* text) { comment.Set(text); }
  const char* GetComment() const { return comment.Get(); }
  void SetValue(int value) { repeatCount = value; }

 protected:
  void StoreValues(RecordImage& image) const override;
  void LoadValues(const RecordImage& image) override;
  void Compose(std::string& out, bool line) const override;

 private:
  FixedText<TextSize> name;
  FixedText<TextSize> comment;
};
