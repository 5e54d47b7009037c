#pragma once
// The board's dual-port memory as the host sees it: status fields the board writes, control fields
// the host writes, the command mailbox, the EEPROM image and the board's debug area. This is a
// hardware format: offsets and widths are fixed; the fields are little-endian and naturally aligned.

#include "platform/WinTypes.h"

#include <atomic>
#include <cstddef>

// One field of memory that the other side (the board, or the emulator on another thread) reads and
// writes at any time: every access is one whole, ordered load or store.
template <typename T>
class BoardField {
 public:
  operator T() const { return std::atomic_ref<T>(const_cast<T&>(value_)).load(std::memory_order_acquire); }
  BoardField& operator=(T value) {
    std::atomic_ref<T>(value_).store(value, std::memory_order_release);
    return *this;
  }
  BoardField& operator=(const BoardField& other) { return *this = static_cast<T>(other); }

 private:
  T value_;
};

// The words in SyncUp that show a board (or the emulator) is there. The board's firmware fixes them:
// the control, QECheckIO and the firmware downloader all meet the same board.
constexpr WORD kSyncReadyWord = 0xCC33;   // the board has reset and waits for the host
constexpr WORD kSyncAnswerWord = 0x33CC;  // the host has answered
constexpr WORD kSyncRunWord = 0xAA55;     // the emulator runs
constexpr WORD kSyncFourthWord = 0x55AA;

constexpr std::size_t kSlaveBlockSize = 1024;     // what the host uses of a board's window
constexpr std::size_t kEmulatedBlockSize = 1413;  // the same layout plus the emulator's private area
constexpr std::size_t kEepromImageOffset = 336;
constexpr std::size_t kEepromImageSize = 128;
constexpr std::size_t kDebugAreaOffset = 512;
constexpr std::size_t kDebugAreaSize = 512;

struct SlaveSharedBlock {
  BoardField<WORD> VelocityOut;
  BoardField<WORD> SyncUp;
  BoardField<BYTE> Thru;
  BoardField<BYTE> ServosOn;
  BoardField<BYTE> MAbortFromServo;
  BoardField<BYTE> InfoByte;
  BoardField<BYTE> InstStopAndClear;
  BYTE gap9[1];
  BoardField<BYTE> SPARE01;
  BoardField<BYTE> SlaveStoppedReason;
  BoardField<BYTE> DefaultEnglishMetric;
  BoardField<BYTE> FeedrateOverride;
  BoardField<BYTE> ServoAbortFromMaster;
  BoardField<BYTE> StopContinue;
  BoardField<BYTE> ChipClear;
  BoardField<BYTE> PUMPMODE;
  BoardField<BYTE> EmulateTableMovement;
  BoardField<BYTE> VelCal;
  BoardField<BYTE> TrackingMode;
  BoardField<BYTE> OneCommand;
  BoardField<BYTE> CommandPresent;
  BoardField<BYTE> SpindleFeedback;
  BoardField<BYTE> HandwheelCourseFine;
  BoardField<BYTE> AuxilleryState;
  BoardField<BYTE> XYOnly;
  BoardField<BYTE> ZHANDON;
  BYTE gap28[4];
  BoardField<BYTE> TestMode;
  BoardField<BYTE> TestXPWM;
  BoardField<BYTE> TestYPWM;
  BoardField<BYTE> TestZPWM;
  BoardField<BYTE> TestTick;
  BoardField<BYTE> TestAux1;
  BoardField<BYTE> TestAux2;
  BoardField<BYTE> TestByteA;
  BoardField<LONG> BacklashValue;
  BoardField<BYTE> ProductCode;
  BoardField<BYTE> SlaveDebugLogging;
  BoardField<BYTE> BacklashGetPut;
  BoardField<BYTE> BacklashChange;
  BYTE gap48[8];
  BoardField<WORD> CurrCalcPRM;
  BoardField<BYTE> CurrPRMMode;
  BoardField<BYTE> CurrFeedrateMode;
  BoardField<BYTE> SpindleRPMOverride;
  BoardField<BYTE> Tapping;
  BoardField<BYTE> SpindleReversed;
  BoardField<BYTE> RPMOVRNG;
  BoardField<WORD> CurrProgRPM;
  BoardField<BYTE> SEEEP;
  BoardField<BYTE> REEEP;
  BoardField<BYTE> RPMOVRN2;
  BoardField<BYTE> RPMOVRN1;
  BoardField<BYTE> Code12Done;
  BoardField<BYTE> G5ACTIVE;
  BoardField<DWORD> RPM;
  BoardField<WORD> ServoIdxNow;
  BoardField<WORD> SequenceNum;
  BoardField<BYTE> TOOLSUP;
  BYTE gap81[1];
  BoardField<BYTE> RunMode;
  BoardField<BYTE> XAbsNew;
  BYTE gap84[4];
  BoardField<LONG> XAbs;
  BoardField<LONG> CMDXEND;
  BoardField<LONG> XIncOffset;
  BoardField<BYTE> XEnglishDisplayScale;
  BoardField<BYTE> XEnglishDisplayResolution;
  BoardField<BYTE> XMetricDisplayScale;
  BoardField<BYTE> XMetricDisplayResolution;
  BoardField<DWORD> TIMECNT;
  BYTE gap108[12];
  BoardField<LONG> XEncoderTestCount;
  BoardField<BYTE> RESERVED3;
  BYTE gap125[1];
  BoardField<WORD> XAxisAmps;
  BoardField<BYTE> YPWM;
  BoardField<BYTE> YMargin;
  BoardField<BYTE> DoorOpen;
  BoardField<BYTE> YAbsNew;
  BoardField<BYTE> YActive;
  BYTE gap133[3];
  BoardField<LONG> YAbs;
  BoardField<LONG> CMDYEND;
  BYTE gap144[12];
  BoardField<BYTE> YAxisDisplayBuffer;
  BYTE gap157[11];
  BoardField<LONG> YEncoderTestCount;
  BoardField<BYTE> RESERVED5;
  BYTE gap173[1];
  BoardField<WORD> YAxisAmps;
  BoardField<BYTE> ZPWM;
  BoardField<BYTE> ZMargin;
  BoardField<BYTE> RESERVED6;
  BoardField<BYTE> ZAbsNew;
  BoardField<BYTE> ZActive;
  BoardField<BYTE> BuffersLoaded;
  BoardField<BYTE> RESERVED7;
  BYTE gap183[1];
  BoardField<LONG> ZAbs;
  BoardField<LONG> CMDZEND;
  BYTE gap192[24];
  BoardField<LONG> ZEncoderTestCount;
  BYTE gap220[2];
  BoardField<WORD> ZAxisAmps;
  BYTE gap224[4];
  BoardField<BYTE> RESERVED9;
  BYTE gap229[7];
  BoardField<WORD> CONFIGWD;
  BoardField<WORD> CSTIME;
  BoardField<char> FirmwareID[16];
  BYTE gap256[2];
  BoardField<BYTE> SPNDON;
  BoardField<BYTE> GEARINFO;
  BoardField<BYTE> OILPRESSURE;
  BoardField<BYTE> RESERVED10;
  BoardField<BYTE> KILLSPINDLEKEYS;
  BoardField<BYTE> CHUCKOPEN;
  BYTE gap264[4];
  BoardField<BYTE> DROMODE;
  BoardField<BYTE> RESERVED11;
  BYTE gap270[2];
  BoardField<BYTE> Proceed;
  BoardField<BYTE> CommandGroup;
  BoardField<BYTE> CommandNumber;
  BoardField<BYTE> NoHesitation;
  BoardField<BYTE> FeedRateType;
  BoardField<BYTE> SpindleSpeedType;
  BoardField<WORD> SpindleSpeed;
  BoardField<BYTE> Reserved112;
  BoardField<BYTE> SPNHES;
  BoardField<WORD> FeedRate;
  BoardField<LONG> XEnd;
  BoardField<LONG> YEnd;
  BoardField<LONG> ZEnd;
  BoardField<LONG> XCenter;
  BoardField<LONG> YCenter;
  BoardField<LONG> ZCenter;
  BoardField<SHORT> BearingAngleInt;
  BoardField<WORD> AxisMask;
  BoardField<DWORD> BearingAngleFraction;
  BoardField<SHORT> InclinationAngleInt;
  BoardField<BYTE> RESERVEDQOR2;
  BYTE gap319[1];
  BoardField<DWORD> InclinationAngleFract;
  BoardField<WORD> ServoIndexLow;
  BoardField<WORD> ServoIndexHigh;
  BoardField<LONG> ToolOffset;
  BoardField<BYTE> RESERVED13;
  BYTE gap333[3];
  BoardField<WORD> XBCKCNTE;
  BoardField<BYTE> XSCALEE;
  BoardField<BYTE> XAXISE;
  BoardField<WORD> XKOSAVE;
  BoardField<BYTE> RESERVED131;
  BYTE gap343[1];
  BoardField<DWORD> XK1SAVE;
  BoardField<DWORD> XCALFE;
  BoardField<WORD> XFFDNE;
  BoardField<WORD> XFFDPE;
  BoardField<BYTE> RESERVED14;
  BYTE gap357[7];
  BoardField<WORD> XCHKSUM;
  BoardField<BYTE> RESERVED15;
  BYTE gap367[1];
  BoardField<WORD> YBCKCNTE;
  BoardField<BYTE> YSCALEE;
  BoardField<BYTE> YAXISE;
  BoardField<WORD> YKOSAVE;
  BoardField<WORD> YBCKCNTES;
  BoardField<DWORD> YK1SAVE;
  BoardField<DWORD> YCALFE;
  BoardField<WORD> YFFDNE;
  BoardField<WORD> YFFDPE;
  BoardField<BYTE> YESERVED16;
  BYTE gap389[7];
  BoardField<WORD> YCHKSUM;
  BoardField<BYTE> RESERVED17;
  BYTE gap399[1];
  BoardField<WORD> ZBCKCNTE;
  BoardField<BYTE> ZSCALEE;
  BoardField<BYTE> ZAXISE;
  BoardField<WORD> ZKOSAVE;
  BoardField<WORD> ZBCKCNTES;
  BoardField<DWORD> ZK1SAVE;
  BoardField<DWORD> ZCALFE;
  BoardField<WORD> ZFFDNE;
  BoardField<WORD> ZFFDPE;
  BoardField<BYTE> RESERVED18;
  BYTE gap421[7];
  BoardField<WORD> ZCHKSUM;
  BoardField<BYTE> RESERVED19;
  BYTE gap431[1];
  BoardField<BYTE> DORSWOFF;
  BoardField<BYTE> SPND2XON;
  BoardField<BYTE> RESERVED22;
  BoardField<BYTE> RESERVED23;
  BoardField<WORD> DIRASAVE;
  BoardField<BYTE> SENSFLGC;
  BoardField<BYTE> NOMOVE;
  BoardField<WORD> MXRPMSAVE;
  BoardField<WORD> DIRBSAVE;
  BoardField<WORD> MAXERR;
  BoardField<BYTE> MISTORPUMP;
  BoardField<BYTE> LIMSWON;
  BoardField<WORD> LUBECYCLE;
  BoardField<WORD> LUBEON;
  BoardField<BYTE> RESERVED24;
  BYTE gap453[7];
  BoardField<WORD> SYSCHKSM;
  BoardField<BYTE> TOOLCNT;
  BoardField<BYTE> SPNDLCNT;
  BoardField<BYTE> RESERVED114;
  BYTE gap465[2];
  BoardField<BYTE> FlashFlag;
  BoardField<BYTE> RESERVED115;
  BYTE gap469[47];
  BoardField<WORD> AbortDumpReady;
  BYTE gap518[251];
  BoardField<char> CURCMNDT;
  BoardField<char> CCURCMD;
  BYTE gap771[253];
};

static_assert(sizeof(SlaveSharedBlock) == kSlaveBlockSize);

inline BYTE* BlockBytes(SlaveSharedBlock* block) { return reinterpret_cast<BYTE*>(block); }
inline const BYTE* BlockBytes(const SlaveSharedBlock* block) { return reinterpret_cast<const BYTE*>(block); }

// One row of the layout listing that the service screen writes into the error log.
struct SlaveFieldName {
  int offset;
  const char* width;  // BYTE, WORD, DWORD or char
  const char* name;
};

// The named fields of the block in offset order, as the layout listing shows them.
extern const SlaveFieldName kSlaveLayoutListing[184];
