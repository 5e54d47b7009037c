#pragma once
// The reference position and soft limits of the mill and of the lathe, and the limits switch. Each
// screen lists its rows: the status object's field behind each and how the row shows and takes a
// value; the base lays the table out, moves the cursor and runs the number entry.

#include "board/SysStat.h"
#include "framework/Screen.h"

class RefPosnScreen : public Screen {
 public:
  static constexpr int kMaximumRows = 9;

  // How a row shows and stores its field.
  enum class RowKind {
    TakeZ,         // the mill's reference Z: taken from where the machine stands, whatever is typed
    Home,          // the mill's reference X or Y: always shows its value
    LatheHome,     // the lathe's reference: a value once the reference is set; sets it when entered
    Limit,         // a soft limit: a value while the limits are on; entering one switches them on
  };
  struct Row {
    int textId;
    SysStat::ReferenceField field;
    RowKind kind;
    bool diameter;  // shown and entered as a diameter, stored as a radius
  };

  void InitProc() override;
  int Enter(TString* firstText, TString* secondText) override;
  void Leave() override;
  int OnTrigger(int key) override;

  virtual void ShowPrompt(int row);
  virtual void SetValue(const char* text);
  virtual void FillRow(int row);
  virtual void BuildRows() = 0;
  virtual void SendSoftLimits() = 0;

  // The rows whose cells depend on the limits switch.
  void FillLimitRows();
  int GetCursorRow() const { return cursorRow; }
  int GetRowCount() const { return rowCount; }

 protected:
  ~RefPosnScreen() = default;
  // Entry 0 heads the label column; rows 1 on come from the given descriptions.
  void SetRows(const Row* rows, int count);

 private:
  void FillRows(RowKind kind);
  void MoveTo(int row);

  int cursorRow = 1;
  int rowCount = 0;
  int rowTexts[kMaximumRows] = {};
  Row rows[kMaximumRows] = {};
};

class Setup_RefPosnScreen final : public RefPosnScreen {
 public:
  void BuildRows() override;
  void SendSoftLimits() override;
};

class Setup_RefPosn_3LatheScreen final : public RefPosnScreen {
 public:
  void BuildRows() override;
  void SendSoftLimits() override;
};

class Setup_RefPosn_LimitsOnOffScreen final : public Screen {
 public:
  int Action(int value, int key) override;
};

extern Setup_RefPosnScreen Setup_RefPosn;
extern Setup_RefPosn_3LatheScreen Setup_RefPosn_3Lathe;
extern Setup_RefPosn_LimitsOnOffScreen Setup_RefPosn_LimitsOnOff;
