#pragma once
// The digital read-out: one row per axis with the axis letter, the reading in large digits and the
// word ABS or INC. The position thread feeds it ten times a second; screens preset, halve, toggle
// and highlight its axes.

#include "framework/TString.h"
#include "framework/TWin.h"

#include <array>
#include <memory>
#include <mutex>
#include <string>

class CDRO1AxisDisplay : public TWin {
 public:
  static constexpr double kRedrawThreshold = 0.00004;

  CDRO1AxisDisplay();
  ~CDRO1AxisDisplay() override;

  void Reset();
  void Create(const char* name, int x, int y, int width, int height);
  void SetLayout(int layout);
  void SetFormatLetter(char letter) { FormatLetter = letter; }
  void SetPosition(double mm);
  double GetPosition();
  double GetDisplayedAbsolute();
  double GetIncrementalReading();
  void SetValue(double position, double absoluteOffset);
  void PresetIncremental(double value);
  void Halve();
  void SetAbsMode();
  void SetIncMode();
  void ToggleAbsInc();
  void Highlight();
  void SetNormalColour();
  bool IsAxis(char letter) const { return letter == AxisLetter; }
  void SetTarget(double mm);
  void SetTargetRelative(double distance);
  void SetDistanceToGo(bool on);
  void SetDisplayOffset(double mm);
  void SetDiameter(bool on) { Diameter = on ? 1 : 0; }
  void Refresh();
  void DrawValue(bool forced);
  void DrawAbsIncLabel(bool absolute);
  void DrawName();
  // An uncovered row draws its reading and word again, not only its letter.
  LRESULT Draw() override;

  // What the row shows now: the reading, the text last drawn, the mode word and the colour.
  double GetReading();
  std::string GetLastText();
  // The reading as the row writes it in its digits, without the leading blanks.
  std::string ReadingText();
  double GetLastValue();
  bool IsAbsMode() const { return AbsMode != 0; }
  bool ShowsAbsWord() const { return AbsMode != 0 && DistanceToGo == 0; }
  COLORREF GetRowBackground() const { return Background; }
  double GetAbsOffset() const { return AbsOffset; }
  double GetDisplayOffset() const { return DisplayOffset; }

 private:
  double Factor() const { return Diameter ? 2.0 : 1.0; }
  double ReadingLocked() const;
  void SetFonts(HFONT label, HFONT value);

  double Position = 0;
  double AbsOffset = 0;
  double IncOffset = 0;
  double DisplayOffset = 0;
  TString AxisName;
  char AxisLetter = 0;
  char FormatLetter = 'Q';
  unsigned char AbsMode = 1;
  unsigned char Diameter = 0;
  std::string LastText;
  double LastValue = 0;
  bool drawnOnce = false;
  int ValueLeft = 55;
  int ValueRight = 70;
  int LabelTop = 30;
  COLORREF Background = 0xC0C0C0;
  HBRUSH Brush = nullptr;
  HBRUSH HighlightBrush = nullptr;
  HBRUSH NormalBrush = nullptr;
  HFONT LabelFont = nullptr;
  HFONT ValueFont = nullptr;
  unsigned char DistanceToGo = 0;
  double Target = 0;
  // The position thread writes the readings while the GUI thread presets and draws them.
  std::recursive_mutex lock;
};

class CBigDroWindow : public CWidget {
 public:
  CBigDroWindow(TWin* parent, int x, int y);
  ~CBigDroWindow() override;

  void BuildAxes();
  void RebuildAxes();
  CDRO1AxisDisplay* GetAxisDisplay(int index);
  int GetAxisCount() const { return AxisCount; }
  LRESULT Draw() override;
  void SetPositions(double x, double y, double z);
  void GetPositions(double& x, double& y, double& z);
  void GetDisplayedValues(double& x, double& y, double& z);
  void SetOffsets(double x, double y, double z);
  void GetOffsets(double& x, double& y, double& z);
  void EnableOffsets();
  void DisableOffsets();
  void EnableDistanceToGo();
  void DisableDistanceToGo();
  bool IsDistanceToGo() const { return DistanceToGo != 0; }
  void SetTargets(double x, double y, double z);
  void SetTargetsRelative(double dx, double dy, double dz);
  void SetDisplayOffsets(double x, double y, double z);
  void SetAllAbsolute();
  void ToggleAllAbsInc();
  void ToggleAbsInc(char letter);
  void HighlightAxis(char letter);
  void UnhighlightAll();
  void SetAxisValue(char letter, double position, double absoluteOffset);
  void PresetIncremental(char letter, double value);
  void HalveAxis(char letter);
  void LayoutLarge(TWin* parent);
  // The run screens' read-out, from the top given (below the run strip's fields) down: rows a little
  // lower, so the band above the feed and spindle bars holds a message of three lines without covering a
  // value.
  void LayoutWithMessageRoom(TWin* parent, int top);
  void LayoutSmall(TWin* parent);

 private:
  void PlaceRows(int width, int height, const int (&tops)[3], int layout);
  // The grey read-out at the top given, rows laid out in the layout given.
  void LayoutGrey(TWin* parent, int top, int height, int rowHeight, const int (&tops)[3], int layout);
  template <typename F>
  void ForAxis(char letter, F action) {
    for (int i = 0; i < AxisCount; ++i)
      if (Axes[i].IsAxis(letter)) action(Axes[i]);
  }

  std::unique_ptr<CDRO1AxisDisplay[]> Axes;
  // The run thread sets the offsets at a tool change while the position thread subtracts them.
  std::mutex offsetsLock;
  std::array<double, 3> Offsets{};
  double OffsetFactor = 1.0;
  int AxisCount = 0;
  unsigned char DistanceToGo = 0;
};
