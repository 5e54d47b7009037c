// A program file loaded into a slot other than the current one (the teach slot, the scratch slot of
// program I/O) holds the same events as the file loaded into the current slot: each event reads its
// fields, and its program's options, from the program being loaded.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/events/basic/BasicEventFixture.h"

namespace {

namespace fs = std::filesystem;

class ProgramSlotLoad : public BasicEventTest {
protected:
  ProgramSlotLoad() {
    folder = fs::temp_directory_path() / ("qen_slot_load_" + std::to_string(::getpid()));
    fs::create_directories(folder);
  }
  ~ProgramSlotLoad() override {
    for (int slot : {1, 2, 4}) GetProgramDoc(slot).Reset("0");
    GetSysStat().SelectProgram(0);
    fs::remove_all(folder);
  }

  std::string PathOf(const std::string& name) const { return (folder / name).string(); }
  static bool LoadInto(int slot, const std::string& path) {
    CProgramStream stream(1);
    return GetProgramDoc(slot).SerializeProgram(stream, path.c_str());
  }
  // The EVENTS section of the slot's program as the control saves it with that slot current, the
  // running ids left out (every event object gets its own).
  std::string SavedEvents(int slot) const {
    const int current = GetSysStat().GetProgramSlot();
    GetSysStat().SelectProgram(slot);
    const std::string path = PathOf("SAVED.QEN");
    CProgramStream stream(0);
    const bool saved = GetProgramDoc(slot).SerializeProgram(stream, path.c_str());
    GetSysStat().SelectProgram(current);
    if (!saved) return "not saved";
    std::ifstream in(path, std::ios::binary);
    std::string text, line;
    bool events = false;
    while (std::getline(in, line)) {
      if (line == "SECTION\t\tEVENTS") events = true;
      if (events) text += (line.rfind("EVENT\t\t", 0) == 0 ? std::string("EVENT\t\t#") : line) + "\n";
    }
    return text;
  }

  fs::path folder;
};

const char* const kSeparator = "--------------------------\n";

// Program text as the converters write it: a header with comments, aux functions and fixtures in use,
// then a position, a line, an arc, a pause and a subprogram repeat, each with values of its own.
std::string ProgramText() {
  std::string text = std::string(kSeparator) + "SECTION\t\tHEADER\n" + kSeparator +
                     "BEGREC\t\t1\nNAME\t\tSLOT.QEN\nMETRIC_DISPLAY\t1\nIS_TOOLPATH\t1\nEVENT_GROUP\t1\n"
                     "USE_COMMENTS\t1\nUSE_AUX\t1\nUSE_DWELL\t0\nUSE_FIXTURE\t1\nENDREC\nENDS\n" +
                     kSeparator + "SECTION\t\tEVENTS\n";
  const auto record = [&](int n, const std::string& lines) {
    text += std::string(kSeparator) + "BEGREC\t\t" + std::to_string(n) + "\nEVENT\t\t" + std::to_string(n - 1) +
            "\n" + lines + "ENDREC\n";
  };
  record(2, "TYPE\t\t1\tPOSITION\nXEND\t\t12.500000A\nYEND\t\t-7.250000A\nZRAPID\t\t15.000000A\nTOOL\t\t3\n"
            "RPM\t\t1200.000000\nAUXBEG\t\t1\nFIXTURE\t\t2\nCOMMENT\tN10 START\n");
  record(3, "TYPE\t\t4\t\tMILL\nXBEG\t\t12.500000A\nYBEG\t\t-7.250000A\nZRAPID\t\t15.000000A\nZBEG\t\t5.000000A\n"
            "XEND\t\t40.000000A\nYEND\t\t-7.250000A\nZEND\t\t-2.000000A\nTOOL_OFFSET\t0\nFEEDRATE\t250.000000\n"
            "ZFEEDRATE\t80.000000\nCONRAD\t\t0.000000\nTOOL\t\t3\nRPM\t\t1200.000000\nFIXTURE\t\t2\n"
            "COMMENT\tN20 SIDE\n");
  record(4, "TYPE\t\t5\t\tARC\nXBEG\t\t0.000000I\nYBEG\t\t0.000000I\nZRAPID\t\t0.000000I\nZBEG\t\t0.000000I\n"
            "XEND\t\t50.000000A\nYEND\t\t2.750000A\nZEND\t\t-2.000000A\nXCENT\t\t40.000000A\nYCENT\t\t2.750000A\n"
            "ZCENT\t\t-2.000000A\nTOOL_OFFSET\t0\nFEEDRATE\t250.000000\nZFEEDRATE\t80.000000\n"
            "CONRAD\t\t0.000000\nTOOL\t\t3\nRPM\t\t1200.000000\nARCDIR\t\t2\nFIXTURE\t\t2\nCOMMENT\tN30 ROUND\n");
  record(5, "TYPE\t\t23\tPAUSE\nCOMMENT\tN40 LOOK\n");
  record(6, "TYPE\t\t20\tSUB REPEAT\nFIRSTEVENT\t\t1\nLASTEVENT\t\t3\nXOFFSET\t\t60.000000A\n"
            "YOFFSET\t\t0.000000A\nZRAPIDOFFSET\t\t0.000000A\nZOFFSET\t\t0.000000A\nNUMREPEATS\t\t2\n"
            "PCTRPM\t\t100\nPCTFEED\t\t100\nTOOL\t\t3\nAUXBEG\t\t2\nCOMMENT\tN50 AGAIN\nFIXTURE\t\t3\n");
  text += std::string(kSeparator) + "ENDS\n";
  return text;
}

TEST_F(ProgramSlotLoad, AProgramLoadedIntoAnotherSlotHoldsTheEventsOfTheFile) {
  const std::string path = PathOf("SLOT.QEN");
  std::ofstream(path, std::ios::binary) << ProgramText();

  ASSERT_TRUE(LoadInto(0, path));
  const std::string intoCurrent = SavedEvents(0);
  // The file's values are there, so a load that lost them cannot match it.
  for (const char* line : {"XEND\t\t12.500000A\n", "\nFEEDRATE\t250.000000\n", "COMMENT\t\tN20 SIDE\n",
                           "XCENT\t\t40.000000A\n", "XOFFSET\t\t60.000000A\n", "FIXTURE\t\t3\n", "AUXBEG\t\t2\n"})
    EXPECT_NE(intoCurrent.find(line), std::string::npos) << line << "\nin:\n" << intoCurrent;

  // The teach slot, the single-operation slot and program I/O's scratch slot, each loaded while the
  // operator's program (slot 0, now emptied) is current.
  for (int slot : {1, 2, 4}) {
    SCOPED_TRACE("slot " + std::to_string(slot));
    GetProgramDoc(0).Reset("0");
    GetProgramDoc(slot).Reset("0");
    ASSERT_EQ(GetSysStat().GetProgramSlot(), 0);
    ASSERT_TRUE(LoadInto(slot, path));
    EXPECT_EQ(GetProgramDoc(slot).events.Count(), 5);
    EXPECT_EQ(GetProgramDoc(slot).USE_FIXTURE, 1);
    EXPECT_EQ(SavedEvents(slot), intoCurrent);
    EXPECT_EQ(GetProgramDoc(0).events.Count(), 0) << "the current program is left as it was";
  }
}

}  // namespace
