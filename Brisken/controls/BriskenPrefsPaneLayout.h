#pragma once

class QFrame;
class QLabel;
class QWidget;

// Layout helpers of the Preferences panes and the heat-map preference views.
namespace BriskenPrefsPaneLayout {

// A horizontal separator line.
QFrame* separator();
// The height the view needs at that width (its height-for-width, else its size hint).
double fittingHeightForView(QWidget* view, double width);
// Puts `content` at the top of `pane`, filling its width; the content may end above the pane's
// bottom.
void installContentView(QWidget* content, QWidget* pane);
// A title label that wraps onto at most two lines at `maxWidth`, the rest elided.
void configureTitleLabel(QLabel* label, double maxWidth);
// Gives a title label set up as above, once it has its text, the narrowest width up to
// `maxWidth` at which the text wraps onto two lines, so that a squeezed row cannot cut it.
void keepTitleWithinTwoLines(QLabel* label, double maxWidth);

}
