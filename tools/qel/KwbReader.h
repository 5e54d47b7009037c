#pragma once
// The older mill program files KWB (three axes) and KWA (two axes, no Z words) read into program text.
// The file is read twice: a silent pass learns what the header must say (auxiliary outputs, the home
// position) and the block codes in order, which turn the subprogram blocks' block numbers into event
// numbers; the writing pass writes the program text.

#include <string>
#include <vector>

#include "converters/ToolDiameterTable.h"
#include "tools/qel/BlockReader.h"

// The block codes of a program in order, since its header.
class CBlockCodeList {
 public:
  void Clear() { codes.clear(); }
  void Append(int code) { codes.push_back(code); }
  // The events that blocks 110 (3) and 111 (4) add, beyond one event per block, over the first n.
  int ExtraEventsBefore(long long n) const;

 private:
  std::vector<int> codes;
};

class CKwbReader : public CBlockReader {
 public:
  explicit CKwbReader(const ConvertRequest& request);
  // KWA mode: the title, the header's event group, block 116 as a position and the CONTINUE keys.
  void SetKwaMode(bool on) { kwaMode = on; }
  int TitleTextId() const override { return kwaMode ? 2 : 3; }

 protected:
  // Without opening the files (for the KWA reader, which checks its codes first).
  CKwbReader(const ConvertRequest& request, bool openFiles);
  void Convert() override;
  void WriteOwnKey(const BlockKey& key) override;

 private:
  void ConvertWithOutline(const std::string& line);
  void ConvertLine(const std::string& line);
  void ConvertBlock(const std::string& codeWord);
  void WritePolygonCorners(bool fourCorners);
  void AddTool();
  int EventOf(double blockValue, int extraEvents) const;

  CToolDiameterTable tools;
  CBlockCodeList blockCodes;
  int blockIndex = -1;
  int currentCode = 0;
  bool kwaMode = false;
  std::string outlineStart;  // the line after a general pocket block, converted after it
  bool outlineStartPending = false;
};

// KWA files: the KWB reader in KWA mode, for source 101 and target 100 only (status 1 otherwise, and no
// file is touched).
class CKwaReader : public CKwbReader {
 public:
  explicit CKwaReader(const ConvertRequest& request);
};
