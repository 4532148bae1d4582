#pragma once

#include "ORExportSnapshotSelection.h"
#include "ORExportVisualizationChoice.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QVariantMap>
#include <QWidget>

#include <memory>

class BriskenSurveyProjectData;
class BriskenSurveyZoneSnapshot;
class ORTableViewWihContextMenu;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QTreeWidget;
class QTreeWidgetItem;

// Step 0: the buildings, zones and snapshots of the project, chosen by check boxes (free zones)
// and by one radio per level (levels of a real building).
class ORAdvancedExportVewZonesSnapshots : public QWidget {
    Q_OBJECT
public:
    explicit ORAdvancedExportVewZonesSnapshots(QWidget* parent = nullptr);

    void setExportedProject(std::shared_ptr<BriskenSurveyProjectData> project);
    // The default choice; shows every row expanded.
    void selectAll();
    QList<std::shared_ptr<BriskenSurveyZoneSnapshot>> selectedSnapshots() const { return selection_.selectedSnapshots(); }
    const ORExportSnapshotSelection& selection() const { return selection_; }

    QTreeWidget* outlineViewZonesSnapshots() const { return outline_; }
    // The row of a building, zone or snapshot (by model object), for tests and the screenshots.
    QTreeWidgetItem* itemFor(const void* object) const;

signals:
    void dataChanged();

private:
    QWidget* makeContent();
    void rebuild();
    void refreshStates();
    void onItemChanged(QTreeWidgetItem* item, int column);

    QTreeWidget* outline_;
    ORExportSnapshotSelection selection_;
    bool updating_ = false;
};

// Step 1: the visualization kinds, with per access point and per band maps.
class ORAdvancedExportVisualizationsView : public QWidget {
    Q_OBJECT
public:
    explicit ORAdvancedExportVisualizationsView(QWidget* parent = nullptr);
    ~ORAdvancedExportVisualizationsView() override;

    void setPlanning(bool planning) { planning_ = planning; }
    void initRows();
    QList<QVariantMap> selectedVisualizations() const { return choice_.entries(); }
    const ORExportVisualizationChoice& choice() const { return choice_; }
    ORTableViewWihContextMenu* tableView() const { return table_; }
    QList<int> rowIds() const { return rows_; }

signals:
    void dataChanged();

private:
    QWidget* makeContent();
    void refresh();
    void onItemChanged(int row, int column, bool on);

    class MenuDelegate;
    ORTableViewWihContextMenu* table_;
    QStandardItemModel* model_;
    std::unique_ptr<MenuDelegate> menuDelegate_;
    ORExportVisualizationChoice choice_;
    QList<int> rows_;
    bool planning_ = false;
    bool updating_ = false;
};

// Step 2: what the report holds and what its maps draw. Preset from the map view's stored
// display settings and never written back.
class ORAdvancedExportOptionsView : public QWidget {
    Q_OBJECT
public:
    explicit ORAdvancedExportOptionsView(QWidget* parent = nullptr);
    void initView();
    void setPlanning(bool planning);
    void setOtherLevelsVisible(bool visible);

    QCheckBox* checkBoxTittlePage;
    QCheckBox* checkBoxGeneralInfo;
    QCheckBox* checkBoxContents;
    QCheckBox* checkBoxSurveyPath;
    QWidget* viewSamplingPoints;
    QComboBox* popupButtonSamplingPointsType;
    QCheckBox* checkBoxAPsList;
    QCheckBox* checkBoxAPsListOtherLevels;
    QCheckBox* checkBoxAPsTitles;
    QComboBox* popupButtonAPsIndicatorsType;
    QCheckBox* checkBoxAPsMarkers;
    QCheckBox* checkBoxAPsMarkersOtherLevel;

private:
    QWidget* makeContent();
};

// Step 3: the report's title data. Nothing is kept between reports.
class ORAdvancedExportTitlesView : public QWidget {
    Q_OBJECT
public:
    explicit ORAdvancedExportTitlesView(QWidget* parent = nullptr);
    void setDocumentWithTitle(bool withTitle);
    bool documentWithTitle() const { return documentWithTitle_; }
    void clearLogo();
    void setLogoFromFile(const QString& path);
    QImage logoImage() const { return logo_; }

    QLineEdit* textFieldProjectTitle;
    QLineEdit* textFieldDate;
    QLineEdit* textFieldLocation;
    QLineEdit* textFieldDesription;
    QLineEdit* textFieldCompany;
    QLineEdit* textFieldCustomer;
    QLineEdit* textFieldSurveyor;
    QLabel* labelLogoName;
    QPushButton* buttonAddLogo;

private:
    QWidget* makeContent();

    QList<QWidget*> titleOnly_;
    QLabel* logoPreview_;
    QImage logo_;
    bool documentWithTitle_ = true;
};

// The four-step set-up of a full report. Ends with Accepted (Export) or Rejected (Cancel); the
// export action then reads the steps.
class ORAdvancedExportSetupWindow : public QDialog {
    Q_OBJECT
public:
    explicit ORAdvancedExportSetupWindow(int exportType, QWidget* parent = nullptr);

    void setExportedProject(std::shared_ptr<BriskenSurveyProjectData> project);
    void reloadData();

    int exportType() const { return exportType_; }
    int exportSetupMode() const { return mode_; }
    void setExportSetupMode(int mode);
    bool hasBuildings() const;
    bool hasSelectedBuildingsForExport() const;
    QString modeString() const;

    QList<std::shared_ptr<BriskenSurveyZoneSnapshot>> selectedSnapshots() const { return viewZonesAndSnapshots->selectedSnapshots(); }
    QList<QVariantMap> selectedVisualizations() const { return viewVisualizations->selectedVisualizations(); }
    QLineEdit* textFieldProjectTitle() const { return viewTitles->textFieldProjectTitle; }

    ORAdvancedExportVewZonesSnapshots* viewZonesAndSnapshots;
    ORAdvancedExportVisualizationsView* viewVisualizations;
    ORAdvancedExportOptionsView* viewExportOptions;
    ORAdvancedExportTitlesView* viewTitles;
    QLabel* labelModesNavigation;
    QLabel* labelAdvancedExportTitle;
    QPushButton* buttonNext;
    QPushButton* buttonPrev;

private:
    void onButtonNext();
    void onButtonPrev();
    void updateViewsToCurrentMode();
    void dataChangedOnView(QWidget* view);

    int exportType_;
    int mode_ = 0;
    std::shared_ptr<BriskenSurveyProjectData> project_;
    QStackedWidget* stack_;
};
