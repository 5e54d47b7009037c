#pragma once
// Code 329: the control outputs, switched by their softkeys, with tap reverse (view 2) and the
// spindle frequency reference (view 3).

#include "tools/checkio/PolledScreen.h"

#include <string>

struct OutputSignal {
  int textId;
  int mask;  // the output byte's bit; 0 for a row that opens a view
  int view;  // the view its key opens, 0 for an output
};

class OutputScreen : public PolledScreen {
 public:
  static constexpr int kOutputsView = 1;
  static constexpr int kTapReverseView = 2;
  static constexpr int kFrequencyView = 3;

  void Draw() override;
  int OnKey(int key) override;
  void Leave() override;
  static int OutputCount(bool edition3);
  static const OutputSignal& Output(bool edition3, int number);
  // The seven lines of machine models and their frequency ranges in the frequency view.
  static std::string FrequencyRangeLines();

 protected:
  ListStates ResetStates() const override;
  void ReadStates(ListStates& states) override;

 private:
  void DrawOutputs();
  void DrawTapReverse();
  void DrawFrequency();
  void ShowView(int newView);
  void OnOutputKey(int key);
  void OnFrequencyKey(int key);
};
