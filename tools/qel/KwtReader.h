#pragma once
// The older lathe program files (KWT) read into lathe program text, in one pass. The lathe's axes are X
// and Z; an inch file's lengths and feeds are turned into millimetres and its surface speeds into
// metres per minute.

#include <string>

#include "tools/qel/BlockReader.h"

class CKwtReader : public CBlockReader {
 public:
  explicit CKwtReader(const ConvertRequest& request);
  int TitleTextId() const override { return 4; }

 protected:
  void Convert() override;
  void WriteOwnKey(const BlockKey& key) override;

 private:
  void ConvertLine(const std::string& line);
  void WriteCycleStart();

  int currentCode = 0;
};
