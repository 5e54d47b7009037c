/*
 * Finds and follows one key at a time in a state machine that Step moves on once per poll cycle.
 * Idle waits for activity, Scan tries one column per step until a row answers and the press goes
 * out, and Held waits for the activity to end and sends the release. KeyActivity must run before
 * ScanColumns, which relies on the runStop_ it sets; lastResult_ keeps the pressed key for its
 * release.
 */
#include "tools/keydeck/KeyMatrixScanner.h"

namespace {
constexpr BYTE kRunStopBit = 0x02;
constexpr int kColumns = 8;
constexpr int kRowBits = 6;
}  // namespace

KeyMatrixScanner::KeyMatrixScanner(PanelPorts& ports, const PanelPortMap& map, KeyDeliveryHost& host)
    : ports_(ports), map_(map), host_(host) {
  Reset();
}

void KeyMatrixScanner::Reset() {
  SelectColumn(kAllColumns);
  state_ = Idle;
  scanning_ = 0;
  columnCounter_ = 0;
}

void KeyMatrixScanner::SelectColumn(int column) {
  ports_.Write(map_.columnSelect, column == kAllColumns ? 0xFF : static_cast<BYTE>(1 << column));
}

BYTE KeyMatrixScanner::ReadRows() { return ports_.Read(map_.rows); }

bool KeyMatrixScanner::KeyActivity() {
  runStop_ = (ports_.Read(map_.status) & kRunStopBit) != 0;
  if (runStop_) return true;
  return ReadRows() != 0;
}

void KeyMatrixScanner::Step(const PanelState& state) {
  switch (state_) {
    case Idle:
      if (KeyActivity()) state_ = Scan;
      break;
    case Scan: {
      const bool active = KeyActivity();
      // In mid-scan only one column is driven, so a silent row port is normal there; scanning_
      // keeps the scan going to the next column.
      if (active || scanning_) {
        lastResult_ = ScanColumns(state);
      } else {
        // A press that did not last one cycle is no press.
        SelectColumn(kAllColumns);
        state_ = Idle;
      }
      break;
    }
    case Held:
      // After a matrix key's press all columns are driven, so a second key held down delays the
      // first one's release until both are up.
      if (KeyActivity()) break;
      if (lastResult_ == kRunStopKey) {
        host_.PostKey(host_.ThreadOf(state.client), WM_KEYUP, kRunStopKey);
      } else if (lastResult_ >= 0 && lastResult_ < kKeyMapSize && map_.keyMap[lastResult_] != 0) {
        DeliverKey(ports_, map_, state, host_, lastResult_, kKeyRelease);
      }
      state_ = Scan;
      break;
  }
}

int KeyMatrixScanner::ScanColumns(const PanelState& state) {
  if (runStop_) {
    host_.PostKey(host_.ThreadOf(state.client), WM_KEYDOWN, kRunStopKey);
    state_ = Held;
    scanning_ = 0;
    return kRunStopKey;
  }
  // Driving a column and reading it fall in separate steps, so the counter is one ahead of the
  // driven column. With column 2 driven it is 3, and row 4 gives index 6 x 2 + 4 = 16, code 117 on
  // the new panel.
  if (columnCounter_ == 0) {
    SelectColumn(0);
    scanning_ = 1;
    columnCounter_ = 1;
    return kNothingFound;
  }
  if (KeyActivity()) {
    const BYTE rows = ReadRows();
    int row = 0;
    while (row < kRowBits && !(rows & (1 << row))) ++row;
    // Activity without a row bit (bits 6 and 7 only, or the run/stop switch between two reads) names
    // no key: it would be the next column's first key, a key nobody pressed.
    int index = row < kRowBits ? 6 * (columnCounter_ - 1) + row : kEndMarkIndex;
    scanning_ = 0;
    state_ = Held;
    columnCounter_ = 0;
    SelectColumn(kAllColumns);
    if (index > kEndMarkIndex) index = kEndMarkIndex;
    DeliverKey(ports_, map_, state, host_, index, kKeyPress);
    return index;
  }
  if (columnCounter_ >= kColumns) {
    SelectColumn(kAllColumns);
    state_ = Idle;
    columnCounter_ = 0;
    scanning_ = 0;
    return kNothingFound;
  }
  SelectColumn(columnCounter_);
  ++columnCounter_;
  return kNothingFound;
}
