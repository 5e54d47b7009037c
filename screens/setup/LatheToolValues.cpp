/*
 * Holds the rules for lathe tool values: which types carry a radius, diameter or width, and how a
 * record changes when one is edited. The setters ignore values outside the bound, and the radius
 * and diameter setters read the nose offset before and after the change so that the stored offsets
 * can follow it.
 */
#include "screens/setup/LatheToolValues.h"

#include "board/SysStat.h"
#include "board/ToolTable.h"

namespace {
constexpr double kValueBound = 9999.998;

void NoseOffsetOf(int n, double& nx, double& nz) {
  nx = nz = 0.0;
  GetSysStat().GetToolNoseOffset(&nx, &nz, n);
}
}  // namespace

bool LatheTypeTakesRadius(int type) { return (type >= 0 && type <= 4) || type == 9 || type == 10 || type == 11 || type == 13; }

bool LatheTypeTakesDiameter(int type) { return type == 5 || type == 12; }

bool LatheTypeHasWidth(int type) { return type == 10 || type == 11 || type == 13; }

bool IsLatheValueInRange(double mm) { return mm > -kValueBound && mm < kValueBound; }

void SetLatheNoseRadius(CToolRecord& tool, int n, double radius) {
  if (!IsLatheValueInRange(radius)) return;
  double nx = 0, nz = 0;
  NoseOffsetOf(n, nx, nz);
  // With an X offset of 10 and a nose offset going from 0.4 to 0.8, x is 9.6 and the new offset
  // 10.4.
  double x = tool.GetXOffset() - nx;
  double z = tool.GetZOffset() - nz;
  tool.SetRadius(radius);
  NoseOffsetOf(n, nx, nz);
  tool.SetXOffset(x + nx);
  tool.SetZOffset(z + nz);
  if (tool.GetWidth() < 2.0 * radius) tool.SetWidth(2.0 * radius);
}

void SetLatheToolDiameter(CToolRecord& tool, int n, double diameter) {
  if (!IsLatheValueInRange(diameter)) return;
  double nx = 0, nz = 0;
  NoseOffsetOf(n, nx, nz);
  const double x = tool.GetXOffset() + nx;
  tool.SetDiameter(diameter);
  NoseOffsetOf(n, nx, nz);
  tool.SetXOffset(x - nx);
}

void SetLatheToolWidth(CToolRecord& tool, double width) {
  if (!IsLatheValueInRange(width)) return;
  // With a radius of 0.4, an entry of 0.5 is stored as 0.8.
  const double least = 2.0 * tool.GetRadius();
  tool.SetWidth(width < least ? least : width);
}

void SendLatheToolOffsetsIfCurrent(int n) {
  SysStat& status = GetSysStat();
  if (n != status.GetTool()) return;
  const CToolRecord& tool = status.GetToolTable().GetRecord(n);
  status.SetAxisOffsets(-(tool.GetXOffset() + tool.GetXMod()), -(tool.GetZOffset() + tool.GetZMod()), 0.0);
}
