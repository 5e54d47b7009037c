/*
 * Exercises event fields from both sides: text typed by an operator goes in through SetText or a
 * keyword reader, and the stored number comes back through GetText, GetFileText or GetDouble. What
 * a field shows depends on two globals, the inch or metric setting and MachineMode, so the tests
 * set them before reading. Coordinates stay in millimetres whatever the display unit is, and a
 * unit switch therefore changes the text but not the value. Further tests pin down alternate
 * values, comparison, copying and prompt choice, and the last one walks the events of four machine
 * modes to check their tool fields.
 */
#include "events/EventField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "board/SysStat.h"
#include "events/Event.h"
#include "events/EventFactory.h"
#include "events/KeywordTable.h"
#include "tests/events/LanguageTexts.h"

namespace {

// Keeps the global settings from leaking between tests. MachineMode is saved and put back, while
// the unit is simply returned to inches, so a test that depends on a unit has to choose it itself.
// The product model is not restored here; a test that changes it must do so on its own.
class EventFields : public ::testing::Test {
protected:
  void SetUp() override { savedMode = MachineMode; }
  void TearDown() override {
    GetSysStat().SetInch();
    MachineMode = savedMode;
  }
  static void Inch() { GetSysStat().SetInch(); }
  static void Metric() { GetSysStat().SetMetric(); }

  ScopedLanguageTexts texts;
  int savedMode = 1;
};

// The same stored value is read under both units: "1" typed in inches is held as 25.4 and, after
// the switch to metric, shows as 25.400 without a new entry. File text carries three more decimals
// than the display, seven against four in inches and six against three in metric.
TEST_F(EventFields, CoordinateEntryAndDisplayInBothUnits) {
  CCoordField field;
  EXPECT_TRUE(field.IsAbsolute());
  EXPECT_TRUE(field.IsEmpty());
  Inch();
  ASSERT_TRUE(field.SetText("1"));
  EXPECT_DOUBLE_EQ(field.GetDouble(), 25.4);
  EXPECT_EQ(field.GetText(), "1.0000");
  EXPECT_EQ(field.GetFileText(), "1.0000000");
  Metric();
  EXPECT_EQ(field.GetText(), "25.400");
  EXPECT_EQ(field.GetFileText(), "25.400000");
  ASSERT_TRUE(field.SetText("-3.5"));
  EXPECT_DOUBLE_EQ(field.GetDouble(), -3.5);
}

// Runs one list of entries through each class that holds a double. Blanks around a number are
// accepted, but an empty entry, letters or anything after the number is refused; only the
// coordinate and decimal classes take a minus sign.
TEST_F(EventFields, SignAndTrailingTextRulesOfTheDoubleClasses) {
  Metric();
  struct Case {
    const char* name;
    std::function<std::unique_ptr<CEventField>()> make;
    bool acceptsNegative;
  } cases[] = {
      {"coord", [] { return std::make_unique<CCoordField>(); }, true},
      {"decimal", [] { return std::make_unique<CDecimalField>(); }, true},
      {"length", [] { return std::make_unique<CLengthField>(); }, false},
      {"short decimal", [] { return std::make_unique<CShortDecimalField>(); }, false},
      {"speed", [] { return std::make_unique<CSpeedField>(); }, false},
      {"feed", [] { return std::make_unique<CFeedField>(); }, false},
  };
  for (const Case& c : cases) {
    // A new field per case, so that no value or flag from one class's entries reaches the next.
    auto field = c.make();
    ASSERT_TRUE(field->SetText("7"));
    EXPECT_EQ(field->SetText("-1"), c.acceptsNegative) << c.name;
    EXPECT_FALSE(field->SetText("5 x")) << c.name;
    EXPECT_FALSE(field->SetText("")) << c.name;
    EXPECT_FALSE(field->SetText("abc")) << c.name;
    EXPECT_TRUE(field->SetText(" 5 ")) << c.name;
    EXPECT_DOUBLE_EQ(field->GetDouble(), 5.0) << c.name << ": a refused entry keeps the value";
  }
}

TEST_F(EventFields, UnitFreeFieldsAreNotConverted) {
  Inch();
  CDecimalField angle;
  ASSERT_TRUE(angle.SetText("45"));
  EXPECT_DOUBLE_EQ(angle.GetDouble(), 45.0);
  EXPECT_EQ(angle.GetText(), "45.0000");
  EXPECT_EQ(angle.GetFileText(), "45.0000000");
  CShortDecimalField rpm;
  ASSERT_TRUE(rpm.SetText("1200.456"));
  EXPECT_EQ(rpm.GetText(), "1200.46");
}

TEST_F(EventFields, SurfaceSpeedShowsFeetPerMinuteOnlyOnModeThreeInInches) {
  CSpeedField speed;
  speed.SetMode(1);
  speed.SetDouble(100.0);
  Inch();
  MachineMode = 3;
  EXPECT_EQ(speed.GetText(), "328.08");
  ASSERT_TRUE(speed.SetText("328.083989501"));
  EXPECT_NEAR(speed.GetDouble(), 100.0, 1e-9);
  MachineMode = 4;
  EXPECT_EQ(speed.GetText(), "100.00");
  speed.SetMode(0);
  MachineMode = 3;
  EXPECT_EQ(speed.GetText(), "100.00");
}

// The kind selects between the two unit prompts, 901 for kind 0 and 902 for kind 1, but only for
// an entered field on mode 3; otherwise the constructor's prompt 900 stands. Staleness has to be
// checked before the prompt is fetched, because fetching the current prompt clears it.
TEST_F(EventFields, SpeedPromptDependsOnKindWhenEnteredOnModeThree) {
  CSpeedField speed(900);
  speed.SetUnitPrompts(901, 902);
  MachineMode = 3;
  EXPECT_EQ(speed.GetPromptTextId(), 900);
  speed.SetState(CEventField::eEntered);
  EXPECT_TRUE(speed.IsPromptStale());
  EXPECT_EQ(speed.GetPromptTextId(), 901);
  speed.SetMode(1);
  EXPECT_EQ(speed.GetPromptTextId(), 902);
  EXPECT_FALSE(speed.IsPromptStale());
  MachineMode = 1;
  EXPECT_EQ(speed.GetPromptTextId(), 900);
}

// The limit belongs to one combination, mode 3 and the Enter key: 2.5 passes and 3 does not. The
// incremental key lets the same 3 through, and so does another machine mode. Text that is no
// number is refused as well.
TEST_F(EventFields, FeedLimitOnModeThreeWithTheEnterKey) {
  Metric();
  MachineMode = 3;
  CFeedField feed;
  EXPECT_FALSE(feed.IsEntryAcceptable("3", CEventField::kEnterKey));
  EXPECT_TRUE(feed.IsEntryAcceptable("2.5", CEventField::kEnterKey));
  EXPECT_TRUE(feed.IsEntryAcceptable("3", CEventField::kIncrementalKey));
  EXPECT_FALSE(feed.IsEntryAcceptable("x", CEventField::kEnterKey));
  MachineMode = 1;
  EXPECT_TRUE(feed.IsEntryAcceptable("3", CEventField::kEnterKey));
}

// One stored feed of 254 is shown with a precision that fits its unit and kind: no decimals in
// millimetres, one in inches as 254 / 25.4 = 10.0, and four once kind 1 is used on mode 3.
TEST_F(EventFields, FeedDecimals) {
  CFeedField feed;
  feed.SetDouble(254.0);
  Metric();
  EXPECT_EQ(feed.GetText(), "254");
  Inch();
  EXPECT_EQ(feed.GetText(), "10.0");
  feed.SetMode(1);
  MachineMode = 3;
  EXPECT_EQ(feed.GetText(), "10.0000");
}

// Follows the choice between a field's own value and its alternate. The alternate is converted
// like an entry, 2 inches becoming 50.8, and is in use until the field's state is set to entered;
// the own value, still 0 here, then takes over.
TEST_F(EventFields, AlternateValue) {
  Inch();
  CCoordField field;
  // A failed parse still leaves the alternate flag on, so the return value of SetAltText is the
  // only sign that the text was refused.
  EXPECT_FALSE(field.SetAltText("x"));
  EXPECT_TRUE(field.UsesAltValue()) << "the flag is set before parsing";
  ASSERT_TRUE(field.SetAltText("2"));
  EXPECT_DOUBLE_EQ(field.GetValueInUse(), 50.8);
  EXPECT_STREQ(field.GetAltText(), "2.0000");
  field.SetAltMode(CEventField::eIncremental);
  EXPECT_TRUE(field.IsAltIncremental());
  field.SetState(CEventField::eEntered);
  EXPECT_DOUBLE_EQ(field.GetValueInUse(), 0.0) << "an entered field uses its own value";
  ASSERT_TRUE(field.SetText("1"));
  EXPECT_FALSE(field.UsesAltValue()) << "a coordinate entry clears the alternate flag";
}

// Maps stored integers to their display words. The choice classes do not share a numbering: 0 is a
// valid tool offset shown as OFF, while yes/no, arc direction and ramp type are tried from 1
// upwards.
TEST_F(EventFields, IntegerAndChoiceTexts) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<CEventField>()> make;
    int value;
    const char* text;
  } cases[] = {
      {"uint", [] { return std::make_unique<CUIntField>(); }, 12, "12"},
      {"yes", [] { return std::make_unique<CYesNoField>(); }, 1, "YES"},
      {"no", [] { return std::make_unique<CYesNoField>(); }, 2, "NO"},
      {"offset 0", [] { return std::make_unique<CToolOffsetField>(); }, 0, "OFF"},
      {"offset 1", [] { return std::make_unique<CToolOffsetField>(); }, 1, "RIGHT"},
      {"offset 2", [] { return std::make_unique<CToolOffsetField>(); }, 2, "LEFT"},
      {"arc 1", [] { return std::make_unique<CArcDirField>(); }, 1, "CW"},
      {"arc 2", [] { return std::make_unique<CArcDirField>(); }, 2, "CCW"},
      {"bore", [] { return std::make_unique<CDrillKindField>(); }, 2, "BORE"},
      {"ramp", [] { return std::make_unique<CRampTypeField>(); }, 1, "RAMP"},
      {"plunge", [] { return std::make_unique<CRampTypeField>(); }, 2, "PLUNGE"},
      {"fixture", [] { return std::make_unique<CFixtureField>(); }, 4, "4"},
  };
  for (const Case& c : cases) {
    auto field = c.make();
    field->SetInt(c.value);
    EXPECT_EQ(field->GetText(), c.text) << c.name;
  }
}

TEST_F(EventFields, IntegerEntryRefusesSignsAndTrailingText) {
  CUIntField count;
  // A new count starts at 1, not 0. After 25 is accepted, the two refused entries must leave 25 in
  // place.
  EXPECT_EQ(count.GetInt(), 1);
  EXPECT_TRUE(count.SetText("25"));
  EXPECT_FALSE(count.SetText("-3"));
  EXPECT_FALSE(count.SetText("3 x"));
  EXPECT_EQ(count.GetInt(), 25);
  CArcDirField arc;
  EXPECT_TRUE(arc.IsTextValid("2"));
  // Each digit is allowed on its own, yet the pair is refused, since this field takes a single
  // character.
  EXPECT_FALSE(arc.IsTextValid("22"));
}

// Without spindle control the choice 3 is not offered, and a field holding it turns into 1. The
// reset is lasting, which is why 3 has to be set again after spindle control is switched on before
// TAP appears. The saved product model goes back at the end because the fixture does not restore
// it.
TEST_F(EventFields, DrillKindTapFallsBackToDrillWithoutSpindleOutput) {
  SysStat& status = GetSysStat();
  const ProductModel saved = status.GetProductModel();
  ProductModel model;
  model.spindleControl = false;
  status.SetProductModel(model);
  CDrillKindField kind;
  kind.SetInt(3);
  std::string allowed;
  kind.GetAllowedChars(allowed);
  EXPECT_EQ(allowed, "12");
  EXPECT_EQ(kind.GetText(), "DRILL");
  EXPECT_EQ(kind.GetInt(), 1);
  model.spindleControl = true;
  status.SetProductModel(model);
  kind.SetInt(3);
  EXPECT_EQ(kind.GetText(), "TAP");
  status.SetProductModel(saved);
}

// The value is a row of digits, each naming one function. Reading the text sorts them and drops
// repeats, so 3121 becomes 123 and 4444 becomes 4. A 0 among the digits turns the whole code into
// NONE, as 20 shows, while digits outside the known ones are dropped and leave an empty text, as
// 95 shows.
TEST_F(EventFields, AuxCodeDigits) {
  struct Case {
    int value;
    const char* text;
    int rewritten;
  } cases[] = {{41, "14", 14}, {20, "NONE", 0}, {3121, "123", 123}, {0, "NONE", 0}, {95, "", 0}, {4444, "4", 4}};
  for (const Case& c : cases) {
    CAuxCodeField aux;
    aux.SetInt(c.value);
    // The text is read before the integer, since the case expects the value in its normalised form
    // afterwards.
    EXPECT_EQ(aux.GetText(), c.text) << c.value;
    EXPECT_EQ(aux.GetInt(), c.rewritten) << c.value;
  }
}

// No entry is refused here: exactly "1" or "RAMP" selects 1 and everything else tried, even an
// empty entry or the partial "R", falls to 2.
TEST_F(EventFields, RampTypeTakesOneOrItsText) {
  CRampTypeField ramp;
  struct Case {
    const char* entry;
    int value;
  } cases[] = {{"1", 1}, {"2", 2}, {"RAMP", 1}, {"R", 2}, {"", 2}, {"PLUNGE", 2}};
  for (const Case& c : cases) {
    EXPECT_TRUE(ramp.SetText(c.entry));
    EXPECT_EQ(ramp.GetInt(), c.value) << c.entry;
  }
}

TEST_F(EventFields, TextFieldsKeepAtMost79CharactersAndAxisFieldsNormalise) {
  CTextField comment;
  // Longer than the limit on purpose: the entry is accepted and cut to 79 characters, not refused.
  const std::string longText(100, 'A');
  ASSERT_TRUE(comment.SetText(longText.c_str()));
  EXPECT_EQ(comment.GetText(), std::string(79, 'A'));
  ASSERT_TRUE(comment.SetText("(DRILL) 1"));
  EXPECT_EQ(comment.GetText(), "(DRILL) 1") << "the comment keeps its text as entered";

  // Axis entries are reduced to the letters the class knows, in a fixed order and once each: YX
  // becomes XY, ZZ becomes Z, and XZ in the XY field keeps only X. An entry is refused when no
  // known letter is left.
  struct Case {
    const char* entry;
    bool accepted;
    const char* text;
  } xyCases[] = {{"X", true, "X"}, {"XY", true, "XY"}, {"YX", true, "XY"}, {"Y", true, "Y"}, {"XZ", true, "X"}, {"Z", false, ""}},
    xzCases[] = {{"X", true, "X"}, {"ZZ", true, "Z"}, {"Y", false, ""}};
  for (const Case& c : xyCases) {
    CAxisXYField axis;
    EXPECT_EQ(axis.SetText(c.entry), c.accepted) << c.entry;
    EXPECT_EQ(axis.GetText(), c.text) << c.entry;
  }
  for (const Case& c : xzCases) {
    CAxisXZField axis;
    EXPECT_EQ(axis.SetText(c.entry), c.accepted) << c.entry;
    EXPECT_EQ(axis.GetText(), c.text) << c.entry;
  }
}

// Doubles compare with a tolerance, so a difference of 1e-7 counts as equal, while 1 against 2
// gives -1 or 1 by order. Callers must not assume the result stays within -1 to 1: the null field
// answers 2989, and a text field answers 2 even against itself.
TEST_F(EventFields, Compare) {
  CCoordField a, b;
  a.SetDouble(1.0);
  b.SetDouble(1.0 + 1e-7);
  EXPECT_EQ(a.Compare(b), 0);
  b.SetDouble(2.0);
  EXPECT_EQ(a.Compare(b), -1);
  EXPECT_EQ(b.Compare(a), 1);
  CFeedField perMinute, perRev;
  // Both feeds hold the same number; the kind alone makes them unequal.
  perRev.SetMode(1);
  EXPECT_NE(perMinute.Compare(perRev), 0) << "equal values of different kinds differ";
  CUIntField small, large;
  small.SetInt(1);
  // Read as unsigned, -1 is the largest value, so 1 sorts before it.
  large.SetInt(-1);
  EXPECT_EQ(small.Compare(large), -1) << "integers compare as unsigned";
  EXPECT_EQ(CNullField::Instance().Compare(a), 2989);
  CTextField text;
  EXPECT_EQ(text.Compare(text), 2);
}

// The shared null field stands in where an event has no such field. It can be called like a real
// one, but accepts nothing and shows nothing, and IsRealField tells it apart.
TEST_F(EventFields, NullFieldRefusesEverything) {
  CNullField& null = CNullField::Instance();
  EXPECT_FALSE(null.IsRealField());
  EXPECT_FALSE(null.SetText("1"));
  EXPECT_FALSE(null.IsTextValid("1"));
  EXPECT_EQ(null.GetText(), "");
  EXPECT_EQ(null.GetMaxInputLength(), 0);
}

TEST_F(EventFields, KeywordReaders) {
  CCoordKeyword x("XBEG");
  CEventField* nothing = nullptr;
  (void)nothing;
  CCoordField coord;
  x.Parse("12.5 I");
  coord.ReadCoord(&x);
  EXPECT_TRUE(coord.IsEntered());
  EXPECT_TRUE(coord.IsIncremental());
  EXPECT_DOUBLE_EQ(coord.GetDouble(), 12.5);
  x.Clear();
  coord.ReadCoord(&x);
  EXPECT_TRUE(coord.IsEmpty());
  EXPECT_TRUE(coord.IsAbsolute());

  // Two keys share one field: the first present one is consumed, the second cannot overwrite it.
  CRealKeyword rpm("RPM"), surface("SURFACE_SPEED");
  // The later read decides the value: after RPM has been read and consumed, the absent
  // SURFACE_SPEED leaves the field at 0.
  rpm.Parse("1000");
  CSpeedField speed;
  speed.ReadDoubleAndConsume(&rpm);
  speed.ReadDoubleAndConsume(&surface);
  EXPECT_DOUBLE_EQ(speed.GetDouble(), 0.0) << "an absent second key still writes its value";
  EXPECT_FALSE(rpm.IsPresent());

  CIntKeyword aux("AUXBEG");
  CAuxCodeField auxField;
  auxField.SetInt(12);
  // An absent key is not skipped: the earlier 12 is replaced by 0 and the field still counts as
  // entered.
  auxField.ReadIntAndConsume(&aux);
  EXPECT_EQ(auxField.GetInt(), 0);
  EXPECT_TRUE(auxField.IsEntered());
  CUIntField count;
  // The two readers differ for an absent key: the first stores 1, the second leaves the field in
  // the empty state.
  count.ReadIntDefaultOne(&aux);
  EXPECT_EQ(count.GetInt(), 1);
  count.ReadIntOrOne(&aux);
  EXPECT_TRUE(count.IsEmpty());

  CTextKeyword text("COMMENT");
  text.Parse("HELLO (WORLD)");
  CTextField comment;
  comment.ReadText(&text);
  EXPECT_EQ(comment.GetText(), "HELLO (WORLD)");
  EXPECT_FALSE(text.IsPresent());
  // The first read consumed the keyword, so a second one empties the comment. A null keyword is
  // different: it leaves the text alone.
  comment.ReadText(&text);
  EXPECT_EQ(comment.GetText(), "");
  comment.SetText("KEEP");
  comment.ReadText(nullptr);
  EXPECT_EQ(comment.GetText(), "KEEP");
}

// The cast picks the base class's assignment, which moves the prompt and the state but not the
// number kept in the derived class. Field b therefore takes prompt 10 and the entered state from
// a, yet keeps its own 9.
TEST_F(EventFields, AssignmentCopiesOnlyTheBaseMembers) {
  CCoordField a(10, 11), b(20, 21);
  a.SetDouble(5.0);
  a.SetState(CEventField::eEntered);
  b.SetDouble(9.0);
  static_cast<CEventField&>(b) = a;
  EXPECT_EQ(b.GetPromptTextId(), 10);
  EXPECT_TRUE(b.IsEntered());
  EXPECT_DOUBLE_EQ(b.GetDouble(), 9.0);
}

// Each class's entry rules, shared by all its fields: keys, length and sign.
TEST_F(EventFields, EntryRulesOfEachClass) {
  Metric();
  struct Case {
    const char* name;
    std::function<std::unique_ptr<CEventField>()> make;
    int maxLength;
    const char* allowed;
    bool takesNegative;
  };
  const Case cases[] = {
      {"coord", [] { return std::make_unique<CCoordField>(); }, 8, "0123456789.+-", true},
      {"incremental coord", [] { return std::make_unique<CIncrementalCoordField>(); }, 8, "0123456789.+-", true},
      {"length", [] { return std::make_unique<CLengthField>(); }, 8, "0123456789.", false},
      {"decimal", [] { return std::make_unique<CDecimalField>(); }, 8, "0123456789.+-", true},
      {"short decimal", [] { return std::make_unique<CShortDecimalField>(); }, 5, "0123456789.", false},
      {"speed", [] { return std::make_unique<CSpeedField>(); }, 6, "0123456789.", false},
      {"feed", [] { return std::make_unique<CFeedField>(); }, 6, "0123456789.", false},
      {"uint", [] { return std::make_unique<CUIntField>(); }, 5, "0123456789", false},
      {"yes/no", [] { return std::make_unique<CYesNoField>(); }, 1, "12", false},
      {"tool offset", [] { return std::make_unique<CToolOffsetField>(); }, 1, "012", false},
      {"arc direction", [] { return std::make_unique<CArcDirField>(); }, 1, "12", false},
      {"fixture", [] { return std::make_unique<CFixtureField>(); }, 1, "123456", false},
      {"ramp type", [] { return std::make_unique<CRampTypeField>(); }, 1, "12", false},
      {"mirror", [] { return std::make_unique<CMirrorChoiceField>(); }, 1, "12", false},
      {"groove", [] { return std::make_unique<CGrooveChoiceField>(); }, 1, "12", false},
      {"thread", [] { return std::make_unique<CThreadChoiceField>(); }, 1, "12", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<CEventField> field = c.make();
    EXPECT_EQ(field->GetMaxInputLength(), c.maxLength);
    std::string allowed;
    field->GetAllowedChars(allowed);
    EXPECT_EQ(allowed, c.allowed);
    // A decimal point among the allowed characters picks out the classes that hold a double; only
    // for them is the sign column checked.
    if (field->IsRealField() && allowed.find('.') != std::string::npos) {
      EXPECT_EQ(field->IsTextValid("-1"), c.takesNegative);
    }
  }
}

// A copy of a field, whole or by assignment, carries its value, unit and alternate value; the
// alternate text handed out stays the field's own.
TEST_F(EventFields, CopiesCarryValueUnitAndAlternate) {
  Inch();
  CFeedField feed(30, 31);
  feed.SetDouble(12.5);
  feed.SetMode(1);
  feed.SetAltValue(25.4);
  // Holds on to the returned pointer across the copy below, to prove that formatting the copy's
  // alternate text does not overwrite the first field's.
  const char* shown = feed.GetAltText();
  EXPECT_STREQ(shown, "1.0000");

  CFeedField copy(feed);
  EXPECT_DOUBLE_EQ(copy.GetDouble(), 12.5);
  EXPECT_EQ(copy.GetUnitKind(), 1);
  EXPECT_DOUBLE_EQ(copy.GetAltValue(), 25.4);
  copy.SetAltValue(50.8);
  EXPECT_STREQ(copy.GetAltText(), "2.0000");
  EXPECT_STREQ(shown, "1.0000") << "the copy makes its own text";
  EXPECT_DOUBLE_EQ(feed.GetAltValue(), 25.4);

  CFeedField assigned(40, 41);
  assigned = copy;
  EXPECT_EQ(assigned.GetPromptTextId(), 30);
  EXPECT_DOUBLE_EQ(assigned.GetDouble(), 12.5);
  EXPECT_EQ(assigned.GetUnitKind(), 1);
  EXPECT_DOUBLE_EQ(assigned.GetAltValue(), 50.8);

  // Assigning a field without an alternate value clears the one held; a negative zero stays one.
  assigned = CFeedField();
  EXPECT_EQ(assigned.GetAltValue(), 0.0);
  EXPECT_EQ(assigned.GetUnitKind(), 0);
  assigned.SetAltValue(-0.0);
  // Comparing with 0.0 could not tell the two zeros apart, since they are equal; the sign bit can.
  EXPECT_TRUE(std::signbit(assigned.GetAltValue()));
  CFeedField negativeZero(assigned);
  EXPECT_TRUE(std::signbit(negativeZero.GetAltValue()));

  // Through the base only the base members move: the unit stays, as the value does.
  CLengthField length;
  // Kind 1 differs from the temporary's default 0, so an assignment that moved the kind too would
  // show.
  length.SetMode(1);
  static_cast<CEventField&>(length) = CLengthField(50, 51);
  EXPECT_EQ(length.GetPromptTextId(), 50);
  EXPECT_EQ(length.GetUnitKind(), 1);
}

// A field keeps every text id an event gives it: language texts and the events' negative markers.
TEST_F(EventFields, TextIdsAndMarkersKeptWhole) {
  CSpeedField speed(9999, -12);
  EXPECT_EQ(speed.GetPromptTextId(), 9999);
  EXPECT_EQ(speed.GetSecondTextId(), -12);
  speed.SetSecondTextId(-7);
  EXPECT_EQ(speed.GetSecondTextId(), -7);
  speed.SetUnitPrompts(1383, 9163);
  speed.SetMode(1);
  speed.SetState(CEventField::eEntered);
  MachineMode = 3;
  EXPECT_EQ(speed.GetPromptTextId(), 9163);
  EXPECT_FALSE(speed.IsPromptStale());
  // Changing the kind makes the prompt just fetched out of date, until the next fetch returns 1383
  // in its place.
  speed.SetMode(0);
  EXPECT_TRUE(speed.IsPromptStale());
  EXPECT_EQ(speed.GetPromptTextId(), 1383);
}

}  // namespace

// Tools are 1 to 99: the TOOL field of every event of every machine refuses a number outside them, as
// typed into the editor or the search-and-edit grid, and takes one inside.
TEST(ToolNumberEntry, EveryEventsToolFieldRefusesANumberOutsideOneTo99) {
  struct Case {
    const char* typed;
    bool taken;
  };
  const Case cases[] = {{"1", true}, {"99", true}, {"0", false}, {"100", false}, {"400", false}};
  int events = 0;
  for (int mode : {1, 2, 3, 4}) {
    MachineMode = mode;
    for (int type = TypeNumber(kFirstEventKind); type <= TypeNumber(kLastEventKind); ++type) {
      std::unique_ptr<CEvent> event(NewEventOfType(type));
      // Not each type number yields an event, and not each event has a tool; both are passed over
      // here and below, and only real tool fields are counted.
      if (!event) continue;
      EventFieldTable table;
      event->GetFieldTable(table);
      CEventField* tool = table.slots[FieldSlot::eTool];
      if (tool == nullptr || tool == &CNullField::Instance()) continue;
      ++events;
      for (const Case& c : cases)
        EXPECT_EQ(tool->IsEntryAcceptable(c.typed, 13), c.taken)
            << "machine mode " << mode << ", type " << type << ", typed " << c.typed;
    }
  }
  // This test runs without the fixture, so it sets the mode back by hand.
  MachineMode = 1;
  // Without this count the test would also pass if no tool field had been found at all.
  EXPECT_GT(events, 10) << "the events with a tool were found";
}
