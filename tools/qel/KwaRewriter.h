#pragma once
// KWB rewritten as KWA for the older two-axis mill control: the same block text without the words that
// concern Z (Z, ZR, ZB, ZE, ZC, ZO, ZF, FZ) and those of pecks, drill-or-bore, dwell and revolutions
// (NP, DB, DW, NR), with a header line that names the output file.

#include <string>

#include "tools/qel/QelConverter.h"

class CKwaRewriter : public CQelConverter {
 public:
  explicit CKwaRewriter(const ConvertRequest& request);

 protected:
  void Convert() override;
};

// The line without those words; runs of blanks shrink to one blank.
std::string RewriteLine(const std::string& line);
