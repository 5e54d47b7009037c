#pragma once
// Code 330: the tool indexer's air pressure, proximity and supply lamps and the tool position it
// reports.

#include "tools/checkio/PolledScreen.h"

#include <atomic>

class IndexerScreen : public PolledScreen {
 public:
  void Draw() override;
  int OnKey(int key) override;
  void Leave() override;
  void Refresh(bool force) override;

 protected:
  ListStates ResetStates() const override;
  void ReadStates(ListStates& states) override;

 private:
  void ShowToolPosition(BYTE status);

  std::atomic<int> shownPosition{-1};
};
