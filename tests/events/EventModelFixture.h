/*
 * Brings the global machine state and program slot 0 to a known condition before each test and
 * takes the changes back afterwards. The constructor sets up the machine first, then registers the
 * test events, empties the program and at last routes event messages into a vector the tests can
 * read. Since this state is global, tests built on the fixture cannot share it at the same time.
 */
#pragma once
// A clean machine state for one test: millimetres, a 3-axis mill, empty tables and program slot 0
// emptied and current; the language texts and the test event classes in place.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "board/SysStat.h"
#include "events/EventMessage.h"
#include "events/ProgramDoc.h"
#include "tests/events/LanguageTexts.h"
#include "tests/events/TestEvents.h"

class EventModelTest : public ::testing::Test {
protected:
  EventModelTest() : texts(Texts()) {
    SysStat& status = GetSysStat();
    status.SetMetric();
    MachineMode = 1;
    ProductModel model;
    model.productId = 7;
    model.edition = 1;
    status.SetProductModel(model);
    status.GetToolTable().ClearAll();
    status.GetFixtureTable().ClearAll();
    for (int i = 0; i < 8; ++i) status.ReferenceValue(i) = 0.0;
    status.SetReferenceSet(false);
    status.ClearStopRequest();
    status.ClearStopFlags();
    status.SelectProgram(0);
    testevents::RegisterTestEvents();
    Program().Reset("0");
    SetEventMessageSink([this](int kind, int id, int number) { messages.push_back({kind, id, number}); });
  }
  ~EventModelTest() override {
    // Goes first because the sink holds a pointer to this fixture.
    SetEventMessageSink(nullptr);
    Program().Reset("0");
    testevents::UnregisterTestEvents();
    GetSysStat().SetInch();
    MachineMode = 1;
    GetSysStat().SetProductModel(ProductModel());
  }

  static std::map<int, std::string> Texts() {
    auto texts = ScopedLanguageTexts::Defaults();
    texts[testevents::kMoveName] = "MOVE";
    texts[testevents::kRangeName] = "RANGE";
    texts[testevents::kLineName] = "LINE";
    return texts;
  }
  static CProgramDoc& Program() { return GetProgramDoc(0); }
  // Called from within a test, after the constructor has set up the mill; the destructor sets the
  // mode and the product model again.
  static void UseLathe() {
    ProductModel model;
    model.productId = 4;
    model.edition = 3;
    model.machineKind = 2;
    GetSysStat().SetProductModel(model);
    MachineMode = 3;
  }

  struct Message {
    int kind, id, number;
  };
  std::vector<Message> messages;
  ScopedLanguageTexts texts;
};
