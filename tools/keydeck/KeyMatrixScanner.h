#pragma once
// Finds a pressed panel key by driving one column of the key matrix per poll cycle, and delivers its
// press and release; the run/stop switch on the status port goes to the client as key 375.

#include "tools/keydeck/KeyDelivery.h"

class KeyMatrixScanner {
 public:
  enum State : BYTE { Idle = 1, Scan = 2, Held = 5 };
  static constexpr int kAllColumns = -1;
  static constexpr int kNothingFound = 255;

  KeyMatrixScanner(PanelPorts& ports, const PanelPortMap& map, KeyDeliveryHost& host);

  void Reset();
  // Drives one column (0-7), or every column.
  void SelectColumn(int column);
  BYTE ReadRows();
  // The run/stop switch is on, or some row shows a key in the driven columns.
  bool KeyActivity();
  // One step of the state machine, once per poll cycle.
  void Step(const PanelState& state);
  // One step of a scan: kNothingFound, a key index or the run/stop key.
  int ScanColumns(const PanelState& state);

  State GetState() const { return state_; }
  int LastResult() const { return lastResult_; }

 private:
  PanelPorts& ports_;
  const PanelPortMap& map_;
  KeyDeliveryHost& host_;
  State state_ = Idle;
  BYTE scanning_ = 0;
  BYTE columnCounter_ = 0;
  bool runStop_ = false;
  int lastResult_ = 0;
};
