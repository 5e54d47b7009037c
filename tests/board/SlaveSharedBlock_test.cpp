/*
 * Pins the memory layout of SlaveSharedBlock, then checks the table that lists it. The offsets are
 * compared at compile time, so a checked field that moves stops the build of this test before
 * anything runs. The single runtime test walks kSlaveLayoutListing, which holds a name, an offset
 * and a width as text for each entry, and never looks at the struct itself. Struct and table are
 * therefore checked separately: a layout change has to be made in the struct, in its assertion
 * here and in the table.
 */
#include "board/SlaveSharedBlock.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

// The block is a hardware format shared with the board's firmware: every field at its fixed offset.
static_assert(offsetof(SlaveSharedBlock, VelocityOut) == 0);
// The offsets follow from the widths before them: VelocityOut is a two-byte WORD at 0, so SyncUp
// starts at 2 and, being a WORD too, puts Thru at 4. A field inserted or widened here shifts the
// ones after it until some padding absorbs the difference.
static_assert(offsetof(SlaveSharedBlock, SyncUp) == 2);
static_assert(offsetof(SlaveSharedBlock, Thru) == 4);
static_assert(offsetof(SlaveSharedBlock, ServosOn) == 5);
static_assert(offsetof(SlaveSharedBlock, MAbortFromServo) == 6);
static_assert(offsetof(SlaveSharedBlock, InfoByte) == 7);
static_assert(offsetof(SlaveSharedBlock, InstStopAndClear) == 8);
// Spare and reserved fields are checked like the used ones because they hold the place of what
// follows: SPARE01 at 10 is what keeps SlaveStoppedReason at 11.
static_assert(offsetof(SlaveSharedBlock, SPARE01) == 10);
static_assert(offsetof(SlaveSharedBlock, SlaveStoppedReason) == 11);
static_assert(offsetof(SlaveSharedBlock, DefaultEnglishMetric) == 12);
static_assert(offsetof(SlaveSharedBlock, FeedrateOverride) == 13);
static_assert(offsetof(SlaveSharedBlock, ServoAbortFromMaster) == 14);
static_assert(offsetof(SlaveSharedBlock, StopContinue) == 15);
static_assert(offsetof(SlaveSharedBlock, ChipClear) == 16);
static_assert(offsetof(SlaveSharedBlock, PUMPMODE) == 17);
static_assert(offsetof(SlaveSharedBlock, EmulateTableMovement) == 18);
static_assert(offsetof(SlaveSharedBlock, VelCal) == 19);
static_assert(offsetof(SlaveSharedBlock, TrackingMode) == 20);
static_assert(offsetof(SlaveSharedBlock, OneCommand) == 21);
static_assert(offsetof(SlaveSharedBlock, CommandPresent) == 22);
static_assert(offsetof(SlaveSharedBlock, SpindleFeedback) == 23);
static_assert(offsetof(SlaveSharedBlock, HandwheelCourseFine) == 24);
static_assert(offsetof(SlaveSharedBlock, AuxilleryState) == 25);
static_assert(offsetof(SlaveSharedBlock, XYOnly) == 26);
static_assert(offsetof(SlaveSharedBlock, ZHANDON) == 27);
// The checked offsets jump from 27 to 32. No assertion names the bytes in between, so a change in
// their number first shows here, at the next field that is checked.
static_assert(offsetof(SlaveSharedBlock, TestMode) == 32);
static_assert(offsetof(SlaveSharedBlock, TestXPWM) == 33);
static_assert(offsetof(SlaveSharedBlock, TestYPWM) == 34);
static_assert(offsetof(SlaveSharedBlock, TestZPWM) == 35);
static_assert(offsetof(SlaveSharedBlock, TestTick) == 36);
static_assert(offsetof(SlaveSharedBlock, TestAux1) == 37);
static_assert(offsetof(SlaveSharedBlock, TestAux2) == 38);
static_assert(offsetof(SlaveSharedBlock, TestByteA) == 39);
static_assert(offsetof(SlaveSharedBlock, BacklashValue) == 40);
static_assert(offsetof(SlaveSharedBlock, ProductCode) == 44);
static_assert(offsetof(SlaveSharedBlock, SlaveDebugLogging) == 45);
static_assert(offsetof(SlaveSharedBlock, BacklashGetPut) == 46);
static_assert(offsetof(SlaveSharedBlock, BacklashChange) == 47);
static_assert(offsetof(SlaveSharedBlock, CurrCalcPRM) == 56);
static_assert(offsetof(SlaveSharedBlock, CurrPRMMode) == 58);
static_assert(offsetof(SlaveSharedBlock, CurrFeedrateMode) == 59);
static_assert(offsetof(SlaveSharedBlock, SpindleRPMOverride) == 60);
static_assert(offsetof(SlaveSharedBlock, Tapping) == 61);
static_assert(offsetof(SlaveSharedBlock, SpindleReversed) == 62);
static_assert(offsetof(SlaveSharedBlock, RPMOVRNG) == 63);
static_assert(offsetof(SlaveSharedBlock, CurrProgRPM) == 64);
static_assert(offsetof(SlaveSharedBlock, SEEEP) == 66);
static_assert(offsetof(SlaveSharedBlock, REEEP) == 67);
static_assert(offsetof(SlaveSharedBlock, RPMOVRN2) == 68);
static_assert(offsetof(SlaveSharedBlock, RPMOVRN1) == 69);
static_assert(offsetof(SlaveSharedBlock, Code12Done) == 70);
static_assert(offsetof(SlaveSharedBlock, G5ACTIVE) == 71);
static_assert(offsetof(SlaveSharedBlock, RPM) == 72);
// ServoIdxNow has two bytes of room, since SequenceNum starts at 78.
static_assert(offsetof(SlaveSharedBlock, ServoIdxNow) == 76);
static_assert(offsetof(SlaveSharedBlock, SequenceNum) == 78);
static_assert(offsetof(SlaveSharedBlock, TOOLSUP) == 80);
static_assert(offsetof(SlaveSharedBlock, RunMode) == 82);
static_assert(offsetof(SlaveSharedBlock, XAbsNew) == 83);
// Four-byte values need an offset divisible by four. XAbsNew at 83 is followed by XAbs at 88, not
// 84, and from there XAbs, CMDXEND and XIncOffset run in steps of four: 88, 92, 96.
static_assert(offsetof(SlaveSharedBlock, XAbs) == 88);
static_assert(offsetof(SlaveSharedBlock, CMDXEND) == 92);
static_assert(offsetof(SlaveSharedBlock, XIncOffset) == 96);
static_assert(offsetof(SlaveSharedBlock, XEnglishDisplayScale) == 100);
static_assert(offsetof(SlaveSharedBlock, XEnglishDisplayResolution) == 101);
static_assert(offsetof(SlaveSharedBlock, XMetricDisplayScale) == 102);
static_assert(offsetof(SlaveSharedBlock, XMetricDisplayResolution) == 103);
static_assert(offsetof(SlaveSharedBlock, TIMECNT) == 104);
static_assert(offsetof(SlaveSharedBlock, XEncoderTestCount) == 120);
static_assert(offsetof(SlaveSharedBlock, RESERVED3) == 124);
static_assert(offsetof(SlaveSharedBlock, XAxisAmps) == 126);
// The Y fields repeat the X fields 48 bytes further on, and the Z fields do so again: the New
// flags are at 83, 131 and 179, the positions at 88, 136 and 184, the amps at 126, 174 and 222.
// Widening a field of one axis without giving up as many bytes of its padding breaks this step for
// the axes behind it.
static_assert(offsetof(SlaveSharedBlock, YPWM) == 128);
static_assert(offsetof(SlaveSharedBlock, YMargin) == 129);
static_assert(offsetof(SlaveSharedBlock, DoorOpen) == 130);
static_assert(offsetof(SlaveSharedBlock, YAbsNew) == 131);
static_assert(offsetof(SlaveSharedBlock, YActive) == 132);
static_assert(offsetof(SlaveSharedBlock, YAbs) == 136);
static_assert(offsetof(SlaveSharedBlock, CMDYEND) == 140);
static_assert(offsetof(SlaveSharedBlock, YAxisDisplayBuffer) == 156);
static_assert(offsetof(SlaveSharedBlock, YEncoderTestCount) == 168);
static_assert(offsetof(SlaveSharedBlock, RESERVED5) == 172);
static_assert(offsetof(SlaveSharedBlock, YAxisAmps) == 174);
static_assert(offsetof(SlaveSharedBlock, ZPWM) == 176);
static_assert(offsetof(SlaveSharedBlock, ZMargin) == 177);
static_assert(offsetof(SlaveSharedBlock, RESERVED6) == 178);
static_assert(offsetof(SlaveSharedBlock, ZAbsNew) == 179);
static_assert(offsetof(SlaveSharedBlock, ZActive) == 180);
static_assert(offsetof(SlaveSharedBlock, BuffersLoaded) == 181);
static_assert(offsetof(SlaveSharedBlock, RESERVED7) == 182);
static_assert(offsetof(SlaveSharedBlock, ZAbs) == 184);
static_assert(offsetof(SlaveSharedBlock, CMDZEND) == 188);
static_assert(offsetof(SlaveSharedBlock, ZEncoderTestCount) == 216);
static_assert(offsetof(SlaveSharedBlock, ZAxisAmps) == 222);
static_assert(offsetof(SlaveSharedBlock, RESERVED9) == 228);
static_assert(offsetof(SlaveSharedBlock, CONFIGWD) == 236);
static_assert(offsetof(SlaveSharedBlock, CSTIME) == 238);
static_assert(offsetof(SlaveSharedBlock, FirmwareID) == 240);
// FirmwareID starts at 240 and the next checked offset is 258, so 18 bytes have to stay taken up
// between the two starts, whatever is done to the length of the identification.
static_assert(offsetof(SlaveSharedBlock, SPNDON) == 258);
static_assert(offsetof(SlaveSharedBlock, GEARINFO) == 259);
static_assert(offsetof(SlaveSharedBlock, OILPRESSURE) == 260);
static_assert(offsetof(SlaveSharedBlock, RESERVED10) == 261);
static_assert(offsetof(SlaveSharedBlock, KILLSPINDLEKEYS) == 262);
static_assert(offsetof(SlaveSharedBlock, CHUCKOPEN) == 263);
static_assert(offsetof(SlaveSharedBlock, DROMODE) == 268);
static_assert(offsetof(SlaveSharedBlock, RESERVED11) == 269);
// The stretch from here holds what goes with a command. ServoIndexLow at 324, for example, is
// where ServoGo leaves the latest index of the event ring.
static_assert(offsetof(SlaveSharedBlock, Proceed) == 272);
static_assert(offsetof(SlaveSharedBlock, CommandGroup) == 273);
static_assert(offsetof(SlaveSharedBlock, CommandNumber) == 274);
static_assert(offsetof(SlaveSharedBlock, NoHesitation) == 275);
static_assert(offsetof(SlaveSharedBlock, FeedRateType) == 276);
static_assert(offsetof(SlaveSharedBlock, SpindleSpeedType) == 277);
static_assert(offsetof(SlaveSharedBlock, SpindleSpeed) == 278);
static_assert(offsetof(SlaveSharedBlock, Reserved112) == 280);
static_assert(offsetof(SlaveSharedBlock, SPNHES) == 281);
static_assert(offsetof(SlaveSharedBlock, FeedRate) == 282);
// Six coordinates follow each other in steps of four bytes, three ends and then three centers: 284
// + 5 * 4 = 304 for ZCenter. In hexadecimal XEnd is at 11C, the form in which the layout dump
// prints it beside the decimal offset.
static_assert(offsetof(SlaveSharedBlock, XEnd) == 284);
static_assert(offsetof(SlaveSharedBlock, YEnd) == 288);
static_assert(offsetof(SlaveSharedBlock, ZEnd) == 292);
static_assert(offsetof(SlaveSharedBlock, XCenter) == 296);
static_assert(offsetof(SlaveSharedBlock, YCenter) == 300);
static_assert(offsetof(SlaveSharedBlock, ZCenter) == 304);
static_assert(offsetof(SlaveSharedBlock, BearingAngleInt) == 308);
// AxisMask fills the two bytes between the whole part of the bearing angle at 308 and its fraction
// at 312, which keeps the fraction on a multiple of four. RESERVEDQOR2 at 318 does the same for
// the inclination angle.
static_assert(offsetof(SlaveSharedBlock, AxisMask) == 310);
static_assert(offsetof(SlaveSharedBlock, BearingAngleFraction) == 312);
static_assert(offsetof(SlaveSharedBlock, InclinationAngleInt) == 316);
static_assert(offsetof(SlaveSharedBlock, RESERVEDQOR2) == 318);
static_assert(offsetof(SlaveSharedBlock, InclinationAngleFract) == 320);
static_assert(offsetof(SlaveSharedBlock, ServoIndexLow) == 324);
static_assert(offsetof(SlaveSharedBlock, ServoIndexHigh) == 326);
static_assert(offsetof(SlaveSharedBlock, ToolOffset) == 328);
static_assert(offsetof(SlaveSharedBlock, RESERVED13) == 332);
// Three groups of 32 bytes, one per axis, start at 336, 368 and 400. A field has the same distance
// from the start of its group in each: the checksum is 28 bytes in, at 364, 396 and 428.
static_assert(offsetof(SlaveSharedBlock, XBCKCNTE) == 336);
static_assert(offsetof(SlaveSharedBlock, XSCALEE) == 338);
static_assert(offsetof(SlaveSharedBlock, XAXISE) == 339);
static_assert(offsetof(SlaveSharedBlock, XKOSAVE) == 340);
static_assert(offsetof(SlaveSharedBlock, RESERVED131) == 342);
static_assert(offsetof(SlaveSharedBlock, XK1SAVE) == 344);
static_assert(offsetof(SlaveSharedBlock, XCALFE) == 348);
static_assert(offsetof(SlaveSharedBlock, XFFDNE) == 352);
static_assert(offsetof(SlaveSharedBlock, XFFDPE) == 354);
static_assert(offsetof(SlaveSharedBlock, RESERVED14) == 356);
static_assert(offsetof(SlaveSharedBlock, XCHKSUM) == 364);
static_assert(offsetof(SlaveSharedBlock, RESERVED15) == 366);
static_assert(offsetof(SlaveSharedBlock, YBCKCNTE) == 368);
static_assert(offsetof(SlaveSharedBlock, YSCALEE) == 370);
static_assert(offsetof(SlaveSharedBlock, YAXISE) == 371);
static_assert(offsetof(SlaveSharedBlock, YKOSAVE) == 372);
// Six bytes into the group, Y and Z have a named field, at 374 and 406, where X has RESERVED131 at
// 342. The place is the same, only the name differs, so the X entry cannot be dropped as unused.
static_assert(offsetof(SlaveSharedBlock, YBCKCNTES) == 374);
static_assert(offsetof(SlaveSharedBlock, YK1SAVE) == 376);
static_assert(offsetof(SlaveSharedBlock, YCALFE) == 380);
static_assert(offsetof(SlaveSharedBlock, YFFDNE) == 384);
static_assert(offsetof(SlaveSharedBlock, YFFDPE) == 386);
static_assert(offsetof(SlaveSharedBlock, YESERVED16) == 388);
static_assert(offsetof(SlaveSharedBlock, YCHKSUM) == 396);
static_assert(offsetof(SlaveSharedBlock, RESERVED17) == 398);
static_assert(offsetof(SlaveSharedBlock, ZBCKCNTE) == 400);
static_assert(offsetof(SlaveSharedBlock, ZSCALEE) == 402);
static_assert(offsetof(SlaveSharedBlock, ZAXISE) == 403);
static_assert(offsetof(SlaveSharedBlock, ZKOSAVE) == 404);
static_assert(offsetof(SlaveSharedBlock, ZBCKCNTES) == 406);
static_assert(offsetof(SlaveSharedBlock, ZK1SAVE) == 408);
static_assert(offsetof(SlaveSharedBlock, ZCALFE) == 412);
static_assert(offsetof(SlaveSharedBlock, ZFFDNE) == 416);
static_assert(offsetof(SlaveSharedBlock, ZFFDPE) == 418);
static_assert(offsetof(SlaveSharedBlock, RESERVED18) == 420);
static_assert(offsetof(SlaveSharedBlock, ZCHKSUM) == 428);
static_assert(offsetof(SlaveSharedBlock, RESERVED19) == 430);
// The Z group ends exactly here, 400 + 32 = 432, so anything added to one of the three axis groups
// would push this field and those behind it.
static_assert(offsetof(SlaveSharedBlock, DORSWOFF) == 432);
static_assert(offsetof(SlaveSharedBlock, SPND2XON) == 433);
static_assert(offsetof(SlaveSharedBlock, RESERVED22) == 434);
static_assert(offsetof(SlaveSharedBlock, RESERVED23) == 435);
static_assert(offsetof(SlaveSharedBlock, DIRASAVE) == 436);
static_assert(offsetof(SlaveSharedBlock, SENSFLGC) == 438);
static_assert(offsetof(SlaveSharedBlock, NOMOVE) == 439);
static_assert(offsetof(SlaveSharedBlock, MXRPMSAVE) == 440);
static_assert(offsetof(SlaveSharedBlock, DIRBSAVE) == 442);
static_assert(offsetof(SlaveSharedBlock, MAXERR) == 444);
static_assert(offsetof(SlaveSharedBlock, MISTORPUMP) == 446);
static_assert(offsetof(SlaveSharedBlock, LIMSWON) == 447);
static_assert(offsetof(SlaveSharedBlock, LUBECYCLE) == 448);
static_assert(offsetof(SlaveSharedBlock, LUBEON) == 450);
static_assert(offsetof(SlaveSharedBlock, RESERVED24) == 452);
static_assert(offsetof(SlaveSharedBlock, SYSCHKSM) == 460);
static_assert(offsetof(SlaveSharedBlock, TOOLCNT) == 462);
static_assert(offsetof(SlaveSharedBlock, SPNDLCNT) == 463);
static_assert(offsetof(SlaveSharedBlock, RESERVED114) == 464);
static_assert(offsetof(SlaveSharedBlock, FlashFlag) == 467);
static_assert(offsetof(SlaveSharedBlock, RESERVED115) == 468);
// RESERVED115 starts at 468, which leaves 48 bytes up to this flag.
static_assert(offsetof(SlaveSharedBlock, AbortDumpReady) == 516);
// The widest jump in the list, 253 bytes from AbortDumpReady at 516. One byte too many anywhere in
// it would put this field at 770 and CCURCMD at 771, and both checks would fail.
static_assert(offsetof(SlaveSharedBlock, CURCMNDT) == 769);
static_assert(offsetof(SlaveSharedBlock, CCURCMD) == 770);
// The wrapper around a board value must add neither size nor alignment. A BoardField<DWORD> of
// eight bytes, say, would move XAbs and CMDXEND apart and no longer match the four bytes each has
// in the block.
static_assert(sizeof(BoardField<DWORD>) == 4 && alignof(BoardField<DWORD>) == 4);

namespace {

// Order and uniqueness are tested together by one strict comparison with the entry before: an
// offset listed twice fails just as one out of order does.
TEST(SlaveSharedBlock, LayoutListingNamesEveryDumpedFieldOnceInOffsetOrder) {
  // Starts below zero so that the first entry, at offset 0, passes the strict comparison.
  int previous = -1;
  for (const SlaveFieldName& field : kSlaveLayoutListing) {
    EXPECT_GT(field.offset, previous) << field.name;
    previous = field.offset;
    // Copied into a std::string so that == compares the characters and not the addresses of two
    // literals.
    const std::string width = field.width;
    EXPECT_TRUE(width == "BYTE" || width == "WORD" || width == "DWORD" || width == "char") << field.name;
  }
  EXPECT_EQ(std::string(kSlaveLayoutListing[0].name), "VelocityOut");
  // The assertions above pin 189 offsets. Without the five hidden names below that leaves 184
  // entries, so the last index is 183; adding an entry to the table moves it.
  EXPECT_EQ(std::string(kSlaveLayoutListing[183].name), "CCURCMD");
  for (const SlaveFieldName& field : kSlaveLayoutListing) {
    // The entry is found by its offset, not its index, so entries added before it do not disturb
    // this check. The width is the listed text, which is not derived from the room the field has
    // in the struct.
    if (field.offset == 76) {
      EXPECT_EQ(std::string(field.width), "DWORD") << "ServoIdxNow is listed as DWORD";
    }
    // These five fields exist in the block, and their offsets are checked above, but the listing
    // has to leave them out.
    for (const char* hidden : {"SlaveDebugLogging", "TIMECNT", "BuffersLoaded", "AxisMask", "AbortDumpReady"}) {
      EXPECT_NE(std::string(field.name), hidden);
    }
  }
}

}  // namespace
