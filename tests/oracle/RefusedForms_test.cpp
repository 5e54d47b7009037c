// The table of refused forms: a form the reference refuses too where it runs the line ties a refusal only
// on a line the reference has not run and gone on past, and counts as run by the reference only on the
// line it refused for that form.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/oracle/RefusedForms.h"

namespace {

using namespace qen::oracle;

TEST(RefusedForms, AFormBothRefuseTiesOnlyALineTheReferenceHasNotPassed) {
  struct Case {
    const char* name;
    RoadRefusal refusal;
    const char* line;
    bool passed;
    bool tied;
  };
  const std::vector<Case> cases = {
      {"a cycle's first block without R in a section never called", {"9266", "", 4}, "G81 X1 Y2 Z-3", false, true},
      {"a later block of the cycle without R, which the reference ran", {"9266", "", 4}, "G81 X1 Y2 Z-3", true, false},
      {"a G82 without P the reference has not reached", {"9266", "", 4}, "G82 X1 Y2 Z-3 R1", false, true},
      {"a G82 without P the reference ran", {"9266", "", 4}, "G82 X1 Y2 Z-3 R1", true, false},
      {"an axis word after G80 the reference has not reached", {"9265", "Y", 4}, "Y8.81", false, true},
      {"an axis word the reference ran in a motion in force", {"9265", "Y", 4}, "Y8.81", true, false},
      {"a centre word after G80 the reference has not reached", {"9265", "I", 4}, "I6.909 J2.82", false, true},
      {"a form only this control refuses, on a line the reference ran", {"9264", "", 4}, "G1 X#1", true, true},
  };
  const std::set<Form> forms = {Form::CyclesWithoutR, Form::G82AfterG64P, Form::AxisAfterG80, Form::Variables};
  for (const Case& c : cases)
    EXPECT_EQ(TiedForm(c.refusal, forms, c.line, c.passed) != nullptr, c.tied) << c.name;
}

TEST(RefusedForms, AFormBothRefuseCountsOnlyWhereTheReferenceRefusedIt) {
  const std::set<Form> forms = {Form::CyclesWithoutR, Form::Variables};
  EXPECT_FALSE(HoldsRefusedForm(forms, "G81 X1 Y2 Z-3", nullptr)) << "a line the reference went on past";
  EXPECT_TRUE(HoldsRefusedForm(forms, "G81 X1 Y2 Z-3", "R clearance plane unspecified in cycle"));
  EXPECT_FALSE(HoldsRefusedForm(forms, "G81 X1 Y2 Z-3", "Feed rate is zero")) << "refused for another reason";
  EXPECT_TRUE(HoldsRefusedForm(forms, "G1 X#1", nullptr)) << "a form only this control refuses";
}

}  // namespace
