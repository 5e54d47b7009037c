#pragma once
// The axis calibration codes: servo velocity test (100), standard length (123), backlash (128), arc
// accuracy (129), manual read-out of the raw counts (131) and motor alignment (203, 204).

#include "service/codes/KeyedCodeScreen.h"
#include "service/codes/CalibrationTexts.h"

#include <string>

class CVelocityTestScreen : public CKeyedCodeScreen {
 public:
  void InitProc() override;
  void Leave() override;
  int OnTrigger(int key) override;

  int step = 1;       // 1 choose axis, 2 direction and start, 4 done
  int direction = 0;  // 0 positive, 1 negative
  int base = 1;       // Q command of the axis's positive run: 1 X, 3 second axis, 5 Z; 0 none

 private:
  void RefreshFeed();
  double lastVelocity = -1;
};

class CStandardLengthScreen : public CKeyedCodeScreen {
 public:
  void InitProc() override;
  void Leave() override;
  int OnTrigger(int key) override;

  int step = 1;  // 1 choose axis, 2 start, 3 measure, 4 enter length
  int command = 0;
  unsigned char returnPending = 0;
  unsigned char quillAllowed = 0;

 private:
  void Redisplay();
  bool jogOnF7 = false;
};

class CBacklashScreen : public CKeyedCodeScreen {
 public:
  void InitProc() override;
  void Leave() override;
  int OnTrigger(int key) override;

  int step = 1;  // 1 choose axis, 2 enter backlash
  char axis = 'N';

 private:
  void ShowListAndMessage();
};
// The board's backlash of each axis in the display unit, as the lists show it.
void ReadBacklash(double (&backlash)[3]);

class CArcAccuracyScreen : public CKeyedCodeScreen {
 public:
  void InitProc() override;
  void Leave() override;
  int OnTrigger(int key) override;
};

class CManualDroScreen : public CKeyedCodeScreen {
 public:
  void InitProc() override;
  void Leave() override;
};
// The read-out's facts from the board: cached positions and the raw counts of the block.
ManualDroFacts ReadManualDroFacts();

// Motor alignment; withIndex runs the alignment on the index pulse (204).
class CMotorAlignmentScreen : public CKeyedCodeScreen {
 public:
  explicit CMotorAlignmentScreen(bool withIndex) : withIndex(withIndex) {}
  void InitProc() override;
  void Leave() override;
  int OnTrigger(int key) override;

 private:
  bool withIndex;
};
