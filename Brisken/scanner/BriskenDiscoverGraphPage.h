#pragma once

#include <QString>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPixmap;
class QStackedWidget;
class QTableView;
class BriskenChannelGraphView;
class BriskenDiscoverCellDelegate;
class BriskenDiscoverGraphViewDelegate;
class BriskenDiscoverTableModel;
class BriskenScannerModel;
class ORBriskenDiscoverGraphView;
class ORCustomDrawnSplitView;

// The scanner's graph view: the graph-mode radios, the signal-over-time graph with its span and
// autoscroll controls, the channel graphs with their inactive-networks check box, the legend,
// and beside them the sidebar, which lists the table's networks with the table's selection.
// The scanner view owns what the controls do beyond the graphs; the widgets are its to reach.
class BriskenDiscoverGraphPage : public QWidget {
public:
    // The sidebar shares the table's model and selection; hoverWatcher follows the pointer over
    // the sidebar's rows.
    BriskenDiscoverGraphPage(BriskenScannerModel& model, BriskenDiscoverTableModel& tableModel, QTableView* table,
                             BriskenDiscoverGraphViewDelegate* graphDelegate, QObject* hoverWatcher, QWidget* parent);

    // Shows a graph mode (0 signal, 1 to 3 the channel graphs of 2.4, 5 and 6 GHz).
    void showGraphMode(unsigned mode);
    // The graphs draw the checked networks now, the active one highlighted.
    void updateGraphs(BriskenScannerModel& model, const QString& activeBSSID);
    // The sidebar's check box: on while every network heard is checked, off while none is.
    void updateSelectAll(BriskenScannerModel& model);
    // The sidebar's rows, or its empty state while nothing is listed.
    void showSidebarRows(bool hasRows);
    void setSidebarEmptyState(const QString& title, const QString& description, const QPixmap& image);
    // The legend's captions, "solid/dashed".
    QString legendText() const;

    QButtonGroup* graphModeButtons = nullptr;
    QLabel* graphTitle = nullptr;
    QWidget* signalControls = nullptr;
    QButtonGroup* spanButtons = nullptr;
    QCheckBox* autoscroll = nullptr;
    QWidget* inactivesGroup = nullptr;
    QCheckBox* inactives = nullptr;
    QWidget* legendGroup = nullptr;
    QLabel* legendSolid = nullptr;
    QLabel* legendDashed = nullptr;
    // The sidebar's column on the left, the graphs on the right.
    ORCustomDrawnSplitView* splitView = nullptr;
    QStackedWidget* graphStack = nullptr;
    ORBriskenDiscoverGraphView* signalGraph = nullptr;
    BriskenChannelGraphView* channelGraph = nullptr;
    QTableView* sidebar = nullptr;
    BriskenDiscoverCellDelegate* sidebarDelegate = nullptr;
    QCheckBox* sidebarSelectAll = nullptr;
    QWidget* sidebarEmpty = nullptr;
    QLabel* sidebarEmptyImage = nullptr;
    QLabel* sidebarEmptyTitle = nullptr;
    QLabel* sidebarEmptyDescription = nullptr;
};
