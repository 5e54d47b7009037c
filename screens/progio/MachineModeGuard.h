#pragma once
// A program's header may set the machine mode. Reading one is guarded: the mode before the read is
// remembered, a change of the axis count is put to the operator, and a refused or impossible change
// is undone with the program emptied.

class CProgramDoc;

class CMachineModeGuard {
 public:
  CMachineModeGuard();

  bool TwoAxisChanged() const;
  bool LatheChanged() const;
  bool WasTwoAxisMill() const { return wasTwoAxis; }
  int GetRememberedMode() const { return mode; }

  // Soft-key prompt 780 when the machine was a two-axis mill, 779 when not; true for yes.
  bool AskTwoAxisChange() const;
  // The remembered mode back and the document emptied as "0"; after a refusal at the prompt a mill
  // also gets the home position 0.
  void Undo(CProgramDoc& doc, bool clearMillHome) const;

 private:
  int mode;
  bool wasTwoAxis;
  bool wasLathe;
};
