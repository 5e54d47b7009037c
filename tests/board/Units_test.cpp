/*
 * Checks rounding, conversion and text formatting of lengths held in millimetres, plus the queries
 * on machine mode and product edition. The fixture supplies the format texts through a replaceable
 * source, so the results do not depend on a language file. Unit, default format and mode are
 * shared by the whole process and are reset after each test.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "board/SysStat.h"
#include "framework/LanguageText.h"

namespace {

// Supplies the four format texts the tests need; another id yields an empty text. The source is
// removed again in TearDown so that later tests do not format with it.
class Units : public ::testing::Test {
protected:
  void SetUp() override {
    SetLanguageTextSource([](int id) {
      static const std::map<int, std::string> formats = {{557, "%.4f"}, {558, "%.3f"}, {560, "%.2f"}, {561, "%.3f"}};
      auto found = formats.find(id);
      return found == formats.end() ? std::string() : found->second;
    });
    savedMode = MachineMode;
  }
  void TearDown() override {
    SetLanguageTextSource(nullptr);
    GetSysStat().SetInch();
    GetSysStat().SetDefaultFormat(0);
    MachineMode = savedMode;
  }
  int savedMode = 1;
};

// The value is divided by the step, rounded and multiplied back: -0.013 / 0.005 is -2.6, which
// rounds to -3 and gives -0.015.
TEST_F(Units, RoundToMultipleRoundsHalvesAwayFromZeroAndKeepsTheSign) {
  struct Case {
    double x, step, expected;
  } cases[] = {
      {-0.013, 0.005, -0.015}, {0.012, 0.005, 0.01}, {0.0125, 0.005, 0.015}, {0.0, 0.01, 0.0}, {1.2346, 0.001, 1.235},
      // Exact halves whose remainder the binary step spoils.
      {-3.25, 0.02, -3.26}, {3.25, 0.02, 3.26}, {0.015, 0.01, 0.02}, {-0.00025, 0.0005, -0.0005},
      {3.2499, 0.02, 3.24},
  };
  for (const Case& c : cases) EXPECT_NEAR(RoundToMultiple(c.x, c.step), c.expected, 1e-12) << c.x << " step " << c.step;
}

TEST_F(Units, ConversionsFollowTheDisplayUnit) {
  SysStat& status = GetSysStat();
  status.SetInch();
  double value = 25.4;
  status.MmToDisplay(&value);
  EXPECT_NEAR(value, 1.0, 1e-12);
  value = 1.0;
  status.DisplayToMm(&value);
  EXPECT_DOUBLE_EQ(value, 25.4);
  status.SetMetric();
  value = 25.4;
  status.MmToDisplay(&value);
  EXPECT_DOUBLE_EQ(value, 25.4);
}

// The value is converted to the display unit, rounded to the step, then printed. For example 1 mm
// is 0.03937 inch; with step 0.002 that is 19.685 steps, rounded to 20, hence 0.0400. In metric,
// 1.2367 with step 0.02 is 61.8 steps, rounded to 62, hence 1.240.
TEST_F(Units, FormatAxisValueChoosesFormatAndStepByLetterAndUnit) {
  struct Case {
    bool metric;
    char letter;
    int defaultFormat;
    double valueMm;
    const char* expected;
  } cases[] = {
      {false, 'X', 0, 1.0, "0.0394"},    // index 3: step 0.0001
      {false, 'T', 6, 1.0, "0.0394"},    // T is always index 3
      {false, 'Y', 6, 1.0, "0.0400"},    // default format 6: step 0.002
      {false, 'Y', 1, 1.0, "0.039"},     // text 558
      {true, 'X', 0, 1.2367, "1.235"},   // index 3 metric: step 0.005, text 561
      {true, 'Z', 0, 1.2367, "1.240"},   // index 5 metric: step 0.02
      {true, 'Y', 0, -1.2367, "-1.24"},  // index 0 metric: text 560
  };
  for (const Case& c : cases) {
    SysStat& status = GetSysStat();
    c.metric ? status.SetMetric() : status.SetInch();
    status.SetDefaultFormat(c.defaultFormat);
    EXPECT_EQ(status.FormatAxisValue(c.valueMm, c.letter), c.expected) << c.letter << " " << c.valueMm;
  }
}

// Just one number is passed to the format, so a text asking for a second argument would read
// something that was not supplied. Such a text gives an empty result.
TEST_F(Units, FormatTextWithMoreThanOneConversionIsNotUsed) {
  SetLanguageTextSource([](int) { return std::string("%s %f"); });
  EXPECT_EQ(GetSysStat().FormatAxisValue(1.0, 'X'), "");
}

TEST_F(Units, MachineModeQueries) {
  struct Case {
    int mode;
    bool lathe, twoAxisMill, mode3;
  } cases[] = {{1, false, false, false}, {2, false, true, false}, {3, true, false, true}, {4, true, false, false}};
  for (const Case& c : cases) {
    MachineMode = c.mode;
    EXPECT_EQ(SysStat::IsLathe(), c.lathe) << c.mode;
    EXPECT_EQ(SysStat::IsTwoAxisMill(), c.twoAxisMill) << c.mode;
    EXPECT_EQ(SysStat::IsMachineMode3(), c.mode3) << c.mode;
  }
}

TEST_F(Units, ProductNameFollowsTheEdition) {
  SysStat& status = GetSysStat();
  // Kept here because TearDown does not restore the model.
  const ProductModel saved = status.GetProductModel();
  ProductModel model;
  model.edition = 3;
  status.SetProductModel(model);
  EXPECT_EQ(status.GetProductName(), "VORNIC LA");
  EXPECT_TRUE(status.IsFamilyOne());
  model.edition = 7;
  status.SetProductModel(model);
  EXPECT_EQ(status.GetProductName(), "");
  status.SetProductModel(saved);
}

}  // namespace
