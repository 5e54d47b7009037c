#pragma once
// The control's G-code listing of a program (source 100) as CAM G-code: for a mill (targets 103 and 108)
// the listing between two "%" lines; for a lathe (target 605) the same with every G line turned to the
// lathe's axes: Z and K words dropped, Y as Z, J as K and X doubled (the lathe's X is a diameter).

#include <string>

#include "tools/qel/QelConverter.h"

class CCamMillWriter : public CQelConverter {
 public:
  explicit CCamMillWriter(const ConvertRequest& request);

 protected:
  void Convert() override;
  // The line as the CAM file takes it.
  virtual std::string CamLine(const std::string& line) const { return line; }
  // Opens the files, then checks the codes: status 1 for a source other than 100, 5 for a target the
  // writer does not serve.
  CCamMillWriter(const ConvertRequest& request, bool targetServed);
};

class CCamLatheWriter : public CCamMillWriter {
 public:
  explicit CCamLatheWriter(const ConvertRequest& request);
  // A G line for the lathe's axes; any other line as it stands.
  static std::string LatheLine(const std::string& line);

 protected:
  std::string CamLine(const std::string& line) const override { return LatheLine(line); }
};
