// A tool path that cannot be built shows its message box when the event shows the messages its call gave
// back, ahead of the event's own box, each with its text and the event's number.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "events/ModalState.h"
#include "platform/WinKernel.h"
#include "framework/LanguageText.h"
#include "tests/events/TestEvents.h"
#include "tests/support/AnsweredBoxes.h"
#include "tests/support/WidgetTest.h"
#include "widgets/ErrorMessage.h"

namespace {

using qen::test::WidgetTest;

constexpr int F8 = 119;

using SeenBox = qen::test::AnsweredBox;

class ToolPathMessageBoxes : public WidgetTest {
protected:
  void SetUp() override { GetMainWindow(); }

  // Runs the action and answers, with F8, the boxes it shows one after the other; what each box said.
  static std::vector<SeenBox> AnsweringBoxes(int count, const std::function<void()>& action) {
    return qen::test::AnswerErrorBoxes(std::vector<int>(count, F8), action);
  }

  // The text of a message as the language module words it: "number~TITLE~text~advice".
  static std::string TextOf(int id) {
    const std::string whole = LanguageText(id);
    const size_t title = whole.find('~');
    const size_t text = title == std::string::npos ? title : whole.find('~', title + 1);
    if (text == std::string::npos) return whole;
    const size_t advice = whole.find('~', text + 1);
    return whole.substr(text + 1, advice == std::string::npos ? std::string::npos : advice - text - 1);
  }
};

TEST_F(ToolPathMessageBoxes, TheWalksMessageShowsBeforeTheEventsOwn) {
  testevents::MoveEvent event;
  event.SetEventNumber(6);
  CModalState modal;
  std::string out;
  const std::vector<SeenBox> seen = AnsweringBoxes(2, [&] {
    // A half circle that ends at another height on a line through its centre cannot be made.
    EXPECT_FALSE(event.WriteHalfCircle(modal, out, 1, 0, 0, 0, 10, 0, 2, 0.5, 200, 1));
    EXPECT_EQ(CErrorMessage::GetShownBox(), nullptr) << "nothing shows from inside the call";
    event.ShowMessage(9220);
  });
  ASSERT_EQ(seen.size(), 2u);
  ASSERT_FALSE(TextOf(9220).empty());
  EXPECT_EQ(seen[0].text.find(TextOf(9220)), std::string::npos) << "the walk's box comes first: " << seen[0].text;
  EXPECT_NE(seen[1].text.find(TextOf(9220)), std::string::npos) << seen[1].text;
  EXPECT_NE(seen[0].text.find(TextOf(9154)), std::string::npos) << seen[0].text;
  for (const SeenBox& box : seen) {
    EXPECT_FALSE(box.text.empty());
    EXPECT_NE(box.caption.find('6'), std::string::npos) << box.caption;
  }
  EXPECT_EQ(CErrorMessage::GetShownBox(), nullptr);
}

TEST_F(ToolPathMessageBoxes, EveryToolPathRefusalIsWordedInTheLanguageModule) {
  for (int number : {9042, 9048, 9154, 9172, 9173, 9174, 9179, 9219}) {
    const std::string whole = LanguageText(number);
    EXPECT_EQ(whole.rfind(std::to_string(number) + "~", 0), 0u) << number << ": '" << whole << "'";
    EXPECT_FALSE(TextOf(number).empty()) << number;
  }
}

}  // namespace
