#pragma once
// The board's own test and calibration modes: the feed-forward menu (12) with its automatic run, its
// gains typed by hand and its return to the defaults, and the board tests 11, 132 and 133. Each test
// mode runs on the board from the screen's entry until leaving it sends Q0.

#include "service/codes/KeyedCodeScreen.h"

#include <string>

// Writes one feed-forward gain into the board's EEPROM image, held to -10 ... +10: 0 or more into the
// axis's positive word, a negative value into its negative word; a lathe's Z uses the Y pair and it
// has no Y. The board takes the image over once REEEP is set.
void SetFeedForwardGain(char axis, int value);
// The gains of every axis of this machine, one line per axis, as the manual screen lists them.
std::string FeedForwardGainList();

class CFeedForwardMenuScreen : public CKeyedCodeScreen {
 public:
  void InitProc() override;
  void Leave() override;
};

class CFeedForwardAutoScreen : public CKeyedCodeScreen {
 public:
  void InitProc() override;
  void Leave() override;
  int OnTrigger(int key) override;

  static constexpr int kMaximumPolls = 31;
};

class CFeedForwardManualScreen : public CKeyedCodeScreen {
 public:
  void InitProc() override;
  void Leave() override;
  int OnTrigger(int key) override;

  int step = 1;  // 1 choose the axis, 2 type the gain
  char axis = 'X';
  unsigned char minusNext = 0;  // the sign key gives '-' and '+' in turn

 private:
  void PrepareAxisChoice();
  void PrepareGainEntry();
  int ChooseAxis(int key);
  int EnterGain(int key);
  std::string allowed;
};

class CFeedForwardResetScreen : public CKeyedCodeScreen {
 public:
  void InitProc() override;
  void Leave() override;
};

// Code 11 (mills) and 133 (lathes): a board test with the big read-out; code 133 waits for the board.
class CDroBoardTestScreen : public CKeyedCodeScreen {
 public:
  explicit CDroBoardTestScreen(int testNumber) : testNumber(testNumber) {}
  void InitProc() override;
  void Leave() override;

 private:
  int testNumber;
};

// Code 132: the handwheel test; a machine without handwheels goes back at once.
class CHandwheelTestScreen : public CKeyedCodeScreen {
 public:
  void InitProc() override;
  void Leave() override;
  int OnTrigger(int key) override;
};
