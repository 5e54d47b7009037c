#pragma once
// The machine models one program serves, each described by a few numbers. The rest of the program
// asks the configuration about the current model's capabilities, never about its number.

class CProductModel {
 public:
  int Id;
  int MaxFeed;  // mm/min
  int AxisCount;
  int SpindleControl;  // 1 programmable spindle speed, 2 not
  int OptionA;
  int OptionB;  // 1 handwheels fitted, 2 not
  int Edition;  // 1, 2 mill editions; 3, 4 lathe editions; 1 and 3 the first family
  int OptionC;
  int MachineKind;  // 1 mill, 2 lathe
  int QuillKind;
  const char* name;

  const char* GetName() const { return name; }
  bool HasSpindleControl() const { return SpindleControl == 1; }
  bool HasOptionA() const { return OptionA == 1; }
  bool HasOptionB() const { return OptionB == 1; }
  bool IsEdition1() const { return Edition == 1; }
  bool IsEdition2() const { return Edition == 2; }
  bool IsEdition3() const { return Edition == 3; }
  bool IsEdition4() const { return Edition == 4; }
  bool HasOptionC() const { return OptionC == 1; }
  bool IsMill() const { return MachineKind == 1; }
  bool IsLathe() const { return MachineKind == 2; }
  bool HasQuillKind2() const { return QuillKind == 2; }
  bool HasQuillKind3() const { return QuillKind == 3; }
};

constexpr int kProductModelCount = 41;

// Row i holds model i for 1 to 38; rows 0, 39 and 40 are test rows.
extern const CProductModel ProductModelTable[kProductModelCount];

// The prompt texts of the two value fields every event has; the model decides which texts they are.
struct ModelPromptTexts {
  int first;
  int second;
};
extern ModelPromptTexts ModelPromptTextIds;
