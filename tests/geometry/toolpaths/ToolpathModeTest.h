#pragma once
// A fixture that runs its test in tool-path mode and restores the mode afterwards.

#include <gtest/gtest.h>

#include "geometry/GeoContour.h"

class ToolpathModeTest : public ::testing::Test {
protected:
  void SetUp() override {
    saved = GetToolpathMode();
    SetToolpathMode(true);
  }
  void TearDown() override { SetToolpathMode(saved); }

private:
  bool saved = false;
};
