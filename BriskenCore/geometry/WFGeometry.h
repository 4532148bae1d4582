#pragma once

#include <QPointF>
#include <QRectF>

#include <array>

// Plane curve mathematics for the outline union and the path utilities: cubic Bezier curves,
// line segments and direction vectors. Pure functions, no allocation, no state. Every
// tolerance is absolute in the caller's frame.

// p0 start, p1 control 1, p2 control 2, p3 end.
using WFCubicCurve = std::array<QPointF, 4>;
// q0, q1, q2; here only the derivative of a cubic.
using WFQuadraticCurve = std::array<QPointF, 3>;

QPointF WFGeometryEvaluateCubicCurve(const WFCubicCurve& curve, double t);
QPointF WFGeometryEvaluateQuadraticCurve(const WFQuadraticCurve& curve, double t);
QPointF WFGeometryEvaluateLine(double t, const QPointF& s, const QPointF& e);
// Control points of B'(t); evaluate them with WFGeometryEvaluateQuadraticCurve.
void WFGeometryBezierDerivative(const WFCubicCurve& curve, WFQuadraticCurve& derivative);
// B'(t) in one call.
QPointF WFGeometryCubicDerivativeAt(const WFCubicCurve& curve, double t);
// de Casteljau split; either output may be null.
void WFGeometrySplitCubicCurve(const WFCubicCurve& curve, double t, WFCubicCurve* left, WFCubicCurve* right);
// In place; a zero vector becomes not-a-number, which every vector test below answers NO to.
void WFGeometryNormalizeVector(QPointF& v);
// (b.x - a.x) * (a.y + b.y) / 2: summed round a closed polygon, minus its signed area.
double WFGeometryEdgeSignedArea(const QPointF& a, const QPointF& b);
// a and b strictly on the same side of direction l (a zero cross product is no side).
bool WFGeometryVectorsOnSameSideOfLine(const QPointF& l, const QPointF& a, const QPointF& b);
// a parallel to b or to c, whichever way they run.
bool WFGeometryVectorsCoincident(const QPointF& a, const QPointF& b, const QPointF& c);
// One of a, b points the same way as one of c, d.
bool WFGeometryVectorsAdjacent4(const QPointF& a, const QPointF& b, const QPointF& c, const QPointF& d);
// a or b lies strictly inside the corner turning from c to d (judged by the sines of the turns).
bool WFGeometryVectorsCrossCorner(const QPointF& a, const QPointF& b, const QPointF& c, const QPointF& d);

double WFGeometryDistanceFromPointToLine(const QPointF& p, const QPointF& a, const QPointF& b);
// Sampled: a coarse pass in steps of 0.005, then a fine pass of 0.0005 round the best sample.
double WFGeometryDistanceFromPointToCurve(const WFCubicCurve& curve, const QPointF& p);
QRectF WFGeometryCubicCurveBounds(const WFCubicCurve& curve);
// Parameters in [0, 1] where the curve's y is 0, at most 3, in the order found. `grow` widens
// the early box test by the root tolerance instead of narrowing it. Double roots may repeat.
int WFGeometryFindRootsOfCubicCurve(const WFCubicCurve& curve, double roots[3], bool grow);
bool WFGeometryParameterForCubicCurvePoint(const WFCubicCurve& curve, double& t, const QPointF& point);
bool WFGeometryLineToLineIntersection(double& tA, double& tB, const QPointF& a0, const QPointF& a1,
                                      const QPointF& b0, const QPointF& b1);
int WFGeometryLineCurveIntersection(const WFCubicCurve& curve, double lineParameters[3], double curveParameters[3],
                                    const QPointF& s, const QPointF& e);
// Up to 6 intersections. `recursions`, when given, is increased by the number of sub-searches.
int WFGeometryCurveCurveIntersection(const WFCubicCurve& c1, const WFCubicCurve& c2, double parameters1[6],
                                     double parameters2[6], long* recursions = nullptr);
