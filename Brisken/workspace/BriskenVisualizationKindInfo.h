#pragma once

#include <QString>

// What the header shows and the analytics record for a heat-map kind, and the zoom pop-up's title.
namespace BriskenVisualizationKindInfo {

// The header icon's image name; empty above the last kind.
QString iconName(int kind);
// The name the analytics event carries; the number as text above the last kind.
QString analyticsName(int kind);
// "150%" for a scale of 1.5, rounded to a whole percent.
QString zoomTitle(double scale);

}
