#pragma once
// The engine's tolerances and scalar helpers. Each comparison names its tolerance through one of
// these functions; all comparisons against a tolerance are strict unless a caller says otherwise.

double GetGeoTolerance();        // general coincidence: 0.0005
double GetGeoFineTolerance();    // relative tests: 1e-05
double GetGeoZeroTolerance();    // zero length: 1e-09
double GetGeoMinLength();        // position equality, shortest kept element: 0.0127
double GetGeoCoarseTolerance();  // coarse comparisons of the event code: 0.0254

// Z agreement of an element's points (IsLevel, out-of-plane lines).
inline constexpr double GeoLevelTolerance = 0.0001;

bool NearlyEqual(double a, double b);
bool IsNearlyZero(double a);
bool IsSmallRelative(double a, double b);
bool IsInRange(double a, double lo, double hi, bool widen);
double Lerp(double t, double a, double b);
void ClampParameter(double& t);
void ClampParameter(double& t, double& u);
void SnapParameter(double tol, double& t);
void SnapParameter(double tol, double& t, double& u);
double MaxOfList(int n, const double* values, int& index);
double MinOfList(int n, const double* values, int& index);
void NormalizeAngleSigned(double& a);
void NormalizeAnglePositive(double& a);
double ChordStepAngle(double r, double h);
