#pragma once
// The base of the Math Help geometry calculators: the field sheet and value entry, the computation,
// the solutions shown one at a time, the hand-over of a point to the edited event, and the diagram.
// A calculator adds its field layout, its computation and its figure.

#include "geometry/GeoPoint.h"
#include "framework/Screen.h"

#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class COpenGLWindow;

class CMathHelpCalc : public Screen {
 public:
  static constexpr int kMaxPrompts = 12;
  static constexpr int kDiagramValues = 18;
  static constexpr int kSolutionValues = 113;
  static constexpr int kLabelSlots = 10;

  // The allowed characters, decimals and exclusive upper bound of an input kind.
  struct InputKind {
    const char* allowed;
    int decimals;
    double bound;
  };
  static InputKind KindOf(int kind);

  CMathHelpCalc(int rowWidth, int outputsShown, int selectablePoints, int excludedDiagramIndex = -1);
  ~CMathHelpCalc();

  void InitProc() override;
  int Enter(TString*, TString*) override { return ScreenResult::PassOn; }
  void Leave() override;
  int OnTrigger(int key) override;

  virtual bool NeedsMoreInput() { return true; }
  virtual void Compute() = 0;
  // Installs the figure on the window, paints it once and presents it; no figure, nothing.
  virtual void ShowDiagram();
  virtual void SetDiagramPoints() = 0;
  virtual void SetupFields() = 0;
  // The figure in the current GL context; calculators without a figure draw nothing.
  virtual void Paint(COpenGLWindow& window) { (void)window; }
  virtual bool HasDiagram() const { return true; }

  // The field layout and the values of a fresh opening, without any window: the screen opens this
  // way, and so do the tests of the computations.
  void Prepare();
  // Stores a typed value of field n; false (the old value kept) at or above the kind's bound.
  bool StoreInput(int n, double value);
  // Runs the computation from the stored inputs; the number of solutions.
  int RunComputation();

  // Declarations, from SetupFields.
  void SetTitle(int textId) { title = textId; }
  void AddPrompt(int textId);
  void AddOutput(int textId);
  void SetInputKind(int n, int kind);
  void SetLabel(int n, int kind);
  void SetLabel(int n, const char* text);
  std::string GetLabel(int n) const;

  // Values, for Compute, SetDiagramPoints and the figure.
  double InputValue(int n) const;
  void AddSolutionPoint(const CGeoPoint& p);
  void AddSolutionPoints(const CGeoPoint& p, const CGeoPoint& q);
  void AddSolutionPointValue(const CGeoPoint& p, double v);
  void AddSolutionRow(const CGeoPoint& p, const CGeoPoint& q, const CGeoPoint& r, double v);
  void AddRawRow(const double* values);
  int ComputeState() const;
  void SetDiagramValue(int n, double v);
  double DiagramValue(int n) const;
  static CGeoPoint RotateVector(const CGeoPoint& v, double angle, double length);

  int GetTitle() const { return title; }
  int GetInputCount() const { return inputCount; }
  int GetOutputCount() const { return outputCount; }
  int GetPromptId(int n) const { return promptIds[n]; }
  int GetInputKind(int n) const { return inputKinds[n]; }
  int GetOutputId(int n) const { return outputIds[n]; }
  int GetSolutionCount() const { return solutionCount; }
  int GetRowWidth() const { return rowWidth; }
  int GetOutputsShown() const { return outputsShown; }
  int GetSelectablePoints() const { return selectablePoints; }
  // Value k of solution i (0-based), as stored (lathe X values doubled).
  double SolutionValue(int i, int k) const;
  int GetState() const { return state; }
  int GetCurrentField() const { return currentField; }
  int GetCurrentSolution() const { return currentSolution; }
  bool IsLathe() const { return lathe; }

 protected:
  // The diagram holds the shown solution row, then the inputs: the sample figure fills both before a
  // computation.
  void SetSample(std::initializer_list<double> values);
  void CopyInputsToDiagram();
  CGeoPoint DiagramPoint(int n) const { return CGeoPoint(DiagramValue(n), DiagramValue(n + 1), 0.0); }
  // Input n and n + 1 as a point, in the diagram.
  CGeoPoint InputPoint(int n) const { return DiagramPoint(rowWidth + n); }
  CGeoPoint ResultPoint(int k) const { return DiagramPoint(2 * k); }
  bool HasResult() const { return ComputeState() != 2; }

 private:
  void AddPointValues(std::initializer_list<double> values);
  void StoreRowValue(int index, double value);
  bool IsHalvedPrompt(int n) const;
  // The screen side.
  void ShowField(int n);
  void PrepareField(int n);
  void NextField();
  void PreviousField();
  void ComputeAndShow();
  void ShowNextSolution();
  void HighlightSelectedPoint(bool on);
  void SelectPoint(int step);
  void HandOver(int which);
  bool CanHandOver(int which) const;
  void BackToEntry();
  void SetSoftkeys();
  void Repaint();

  const int rowWidth;
  const int outputsShown;
  const int selectablePoints;
  const int excludedIndex;

  std::unique_ptr<COpenGLWindow> glWindow;
  int currentSolution = 0;
  int solutionCount = 0;
  bool computed = false;
  int state = 0;
  int currentField = 0;
  int rowHeight = 20;
  int inputCount = 0;
  int outputCount = 0;
  int title = 0;
  std::array<std::string, kLabelSlots> labels;
  std::vector<double> diagram;
  std::vector<double> solutions;
  std::vector<double> inputs;
  std::array<int, kMaxPrompts> promptIds{};
  std::array<int, kMaxPrompts> inputKinds{};
  std::array<int, kMaxPrompts> outputIds{};
  bool lathe = false;
  bool metric = true;
};
