/*
 * Declares the calculators through one macro, so that the classes differ only in their name and in
 * the optional overrides handed in as the second argument. The base class runs the entry and keeps
 * the solutions; a calculator supplies SetupFields for its prompts and outputs, Compute for the
 * solution rows, and SetDiagramPoints and Paint for the figure. The objects declared at the end
 * are the ones the screen table and the choice by number point at.
 */
#pragma once
// The 21 geometry and shop-arithmetic calculators of Math Help, each one global screen object. What
// they share (fields, entry, solutions, lathe diameters, the diagram window) is in CMathHelpCalc.

#include "screens/mathhelp/MathHelpCalc.h"

// Where two circles meet: 0, 1 (touching, or both results at the one point) or 2 points, the one left
// of the direction from the first centre to the second first. The results stay as they were for 0.
int CircleCircleIntersect(const CGeoPoint& c1, double r1, const CGeoPoint& c2, double r2, CGeoPoint& first,
                          CGeoPoint& second);

// Extra is pasted into the public section after the four overrides and may be empty. The macro
// only declares, so a new class needs its constructor and all four bodies in a source file before
// its object links.
#define QEN_MATH_HELP_CALCULATOR(Class, Extra)            \
  class Class final : public CMathHelpCalc {              \
   public:                                                \
    Class();                                              \
    void Compute() override;                              \
    void SetDiagramPoints() override;                     \
    void SetupFields() override;                          \
    void Paint(COpenGLWindow& window) override;           \
    Extra                                                 \
  };

#define QEN_NO_DIAGRAM bool HasDiagram() const override { return false; }
// Declares without a body, so a class that names it must define NeedsMoreInput itself; the others
// keep the base answer, true. Both option macros end their own declaration, which lets them stand
// side by side, as for CMathHelpRatio.
#define QEN_OWN_INPUT_RULE bool NeedsMoreInput() override;

QEN_MATH_HELP_CALCULATOR(CMathHelpTwoLines, )
QEN_MATH_HELP_CALCULATOR(CMathHelpLineAtAngle, )
QEN_MATH_HELP_CALCULATOR(CMathHelpFilletCorner, )
QEN_MATH_HELP_CALCULATOR(CMathHelpLineCircle, )
QEN_MATH_HELP_CALCULATOR(CMathHelpLineRadiusCircles, )
QEN_MATH_HELP_CALCULATOR(CMathHelpTwoCircles, )
QEN_MATH_HELP_CALCULATOR(CMathHelpOuterTangents, )
QEN_MATH_HELP_CALCULATOR(CMathHelpPointTangents, )
QEN_MATH_HELP_CALCULATOR(CMathHelpCrossedTangents, )
QEN_MATH_HELP_CALCULATOR(CMathHelpTouchingCircles, )
QEN_MATH_HELP_CALCULATOR(CMathHelpCentresThroughPoints, )
QEN_MATH_HELP_CALCULATOR(CMathHelpRotatePoint, )
QEN_MATH_HELP_CALCULATOR(CMathHelpDistance, )
QEN_MATH_HELP_CALCULATOR(CMathHelpChordApex, )
QEN_MATH_HELP_CALCULATOR(CMathHelpThreePointCircle, )
QEN_MATH_HELP_CALCULATOR(CMathHelpPolar, )
QEN_MATH_HELP_CALCULATOR(CMathHelpDegrees, QEN_NO_DIAGRAM)
QEN_MATH_HELP_CALCULATOR(CMathHelpParallelPoint, )
QEN_MATH_HELP_CALCULATOR(CMathHelpRightTriangle, QEN_OWN_INPUT_RULE)
QEN_MATH_HELP_CALCULATOR(CMathHelpRatio, QEN_OWN_INPUT_RULE QEN_NO_DIAGRAM)
QEN_MATH_HELP_CALCULATOR(CMathHelpSurfaceSpeed, QEN_OWN_INPUT_RULE QEN_NO_DIAGRAM)

#undef QEN_MATH_HELP_CALCULATOR
#undef QEN_NO_DIAGRAM
#undef QEN_OWN_INPUT_RULE

extern CMathHelpTwoLines Help_GroupA_Type10;
extern CMathHelpLineAtAngle Help_GroupA_Type11;
extern CMathHelpFilletCorner Help_GroupA_Type12;
extern CMathHelpLineCircle Help_GroupB_Type13;
extern CMathHelpLineRadiusCircles Help_GroupB_Type14;
extern CMathHelpTwoCircles Help_GroupC_Type15;
extern CMathHelpOuterTangents Help_GroupD_Type16;
extern CMathHelpPointTangents Help_GroupD_Type17;
extern CMathHelpCrossedTangents Help_GroupD_Type18;
extern CMathHelpTouchingCircles Help_GroupD_Type19;
extern CMathHelpCentresThroughPoints Help_GroupE_Type20;
extern CMathHelpRotatePoint Help_GroupE_Type21;
extern CMathHelpDistance Help_GroupE_Type22;
extern CMathHelpChordApex Help_GroupE_Type23;
extern CMathHelpThreePointCircle Help_GroupE_Type24;
extern CMathHelpPolar Help_GroupF_Type25;
extern CMathHelpDegrees Help_GroupF_Type26;
extern CMathHelpParallelPoint Help_GroupF_Type27;
// Picked as number 28 in the number entry, although its name carries no number; 29 is not
// assigned.
extern CMathHelpRightTriangle Help_GroupG_Trig_Triangle;
extern CMathHelpRatio Help_GroupF_Type30;
extern CMathHelpSurfaceSpeed Help_GroupF_Type31;
