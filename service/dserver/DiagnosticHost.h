#pragma once
// What the diagnostic commands need of the control: the NC listing of the current program and the
// shut-down. The control puts in its own (ConverterApi.h); tests put in theirs.

#include <string>
#include <vector>

struct NcListing {
  bool made = false;
  std::string text;  // lines ended by LF
  // The messages the generation gave, as "MESSAGE <id> EVENT <n>: <text>"; never boxes on the screen.
  std::vector<std::string> messages;
};

class DiagnosticHost {
 public:
  virtual ~DiagnosticHost() = default;
  virtual NcListing MakeNcListing(int level) = 0;
  // Notes the request in the error log and asks the control to end.
  virtual void ShutDownControl() = 0;
};
