/*
 * Provides the panes that show and edit one record: a base class that lays labelled rows into a
 * grid, and five subclasses for projects, buildings, zones, snapshots and floor slabs. A pane
 * receives its record through its configure call; until then its record pointers are empty. The
 * base declares commit hooks with empty bodies, and a subclass overrides the ones its record
 * supports. Numbers become field text through the model's numberText helper.
 */
#pragma once

#include "BriskenGetInfoModel.h"
#include "support/BriskenGetInfoWindowDelegate.h"

#include <QFrame>
#include <QStringList>

class BriskenGetInfoWindowController;
class ORScrollableTextField;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;

// The right pane of the Get Info window: a card of labelled rows over one record. Names and
// descriptions commit when their field ends editing; the window's delegate answers what holds.
class BriskenGetInfoDetailView : public QFrame {
    Q_OBJECT
public:
    BriskenGetInfoDetailView(BriskenGetInfoWindowController* controller, QWidget* parent);

    // The height the rows take at the view's width, with the margins.
    int contentHeight() const { return contentHeight_; }
    // Row labels top to bottom ("" for rows without one) and a row's value text.
    QStringList rowLabels() const;
    QString valueForLabel(const QString& label) const;

    // Starts as null, as does descriptionField(), so callers have to check: the slab pane, for
    // one, overrides no description hook.
    QLineEdit* nameField() const { return nameField_; }
    ORScrollableTextField* descriptionField() const { return descriptionField_; }

protected:
    QLabel* addValueRow(const QString& label, const QString& value);
    QLineEdit* addNameRow(const QString& label, const QString& value);
    QLineEdit* addNumberRow(const QString& label, double value);
    ORScrollableTextField* addDescriptionRow(const QString& value);
    void addWidgetRow(const QString& label, QWidget* widget);
    void finishRows();

    QString dateText(const QDateTime& date) const;
    QString durationText(const QDateTime& start, const QDateTime& end) const;
    QString lengthUnit() const;
    // Rounds for display, so the text is no exact copy of the value: 2.996 becomes "3" and 1.234
    // becomes "1.23". Parsing an untouched field can therefore give a slightly different number
    // than the one stored.
    QString shownNumber(double value) const { return BriskenGetInfoUnits::numberText(value); }

    // One commit: ignored while another runs; the flag holds the selection meanwhile.
    template <typename Fn>
    void commit(Fn&& fn);
    void notifyProjectChanged();

    // The hooks have empty bodies instead of being pure, so a pane may leave some out. The slab
    // pane overrides commitName alone.
    virtual void commitName(const QString&) {}
    virtual void commitDescription(const QString&) {}
    virtual void showModified() {}

    // Has no default value, unlike the pointers below, so the constructor must set it.
    BriskenGetInfoWindowController* controller_;
    QLineEdit* nameField_ = nullptr;
    ORScrollableTextField* descriptionField_ = nullptr;
    QLabel* modifiedLabel_ = nullptr;

private:
    // Private, so subclasses add rows through the protected builders above and cannot put rows_,
    // contentHeight_ and rowWidgets_ out of step with the grid.
    void addRow(QLabel* label, QWidget* value, int minimumHeight);
    QWidget* content_ = nullptr;
    QGridLayout* grid_ = nullptr;
    int rows_ = 0;
    int contentHeight_ = 0;
    // Raw pointers that keep nothing alive: an entry is usable only while its widgets exist.
    QList<QPair<QLabel*, QWidget*>> rowWidgets_;
};

class BriskenProjectDetailView : public BriskenGetInfoDetailView {
    Q_OBJECT
public:
    using BriskenGetInfoDetailView::BriskenGetInfoDetailView;
    void configureWithProject(const BriskenSurveyProjectInfoPtr& project);

private:
    void commitName(const QString& text) override;
    void commitDescription(const QString& text) override;
    void showModified() override;
    BriskenSurveyProjectInfoPtr project_;
    QLabel* lastOpenedLabel_ = nullptr;
};

class BriskenBuildingDetailView : public BriskenGetInfoDetailView {
    Q_OBJECT
public:
    using BriskenGetInfoDetailView::BriskenGetInfoDetailView;
    // projectType is not kept in a member, so it can only affect what is built during this call. A
    // changed type needs a new configure call.
    void configureWithBuilding(const BriskenSurveyBuildingInfoPtr& building, qint64 projectType);

private:
    void commitName(const QString& text) override;
    void commitDescription(const QString& text) override;
    void showModified() override;
    BriskenSurveyBuildingInfoPtr building_;
};

class BriskenZoneDetailView : public BriskenGetInfoDetailView {
    Q_OBJECT
public:
    using BriskenGetInfoDetailView::BriskenGetInfoDetailView;
    void configureWithZone(const BriskenSurveyZoneInfoPtr& zone, qint64 projectType);
    QLineEdit* heightField() const { return heightField_; }
    QString mapSizeText() const { return mapSizeText_; }

private:
    void commitName(const QString& text) override;
    void commitDescription(const QString& text) override;
    // Not a hook of the base, because height is specific to this pane; the pane itself has to tie
    // it to heightField_.
    void commitHeight();
    void showModified() override;
    BriskenSurveyZoneInfoPtr zone_;
    QLineEdit* heightField_ = nullptr;
    QString mapSizeText_;
};

class BriskenSnapshotDetailView : public BriskenGetInfoDetailView {
    Q_OBJECT
public:
    using BriskenGetInfoDetailView::BriskenGetInfoDetailView;
    void configureWithSnapshot(const BriskenSurveySnapshotInfoPtr& snapshot, const BriskenSurveyZoneInfoPtr& zone,
                               qint64 projectType);

private:
    void commitName(const QString& text) override;
    void commitDescription(const QString& text) override;
    void showModified() override;
    BriskenSurveySnapshotInfoPtr snapshot_;
    // Kept beside the snapshot so the zone is still at hand when a commit runs, after the
    // configure call has returned.
    BriskenSurveyZoneInfoPtr zone_;
};

// The floor slab: name, thickness, material and its absorption and reflection. Materials are
// ready-made pairs; a slab that matches none is "Custom", and the last custom pair of this run
// comes back when Custom is chosen again.
class BriskenFloorOverlapDetailView : public BriskenGetInfoDetailView {
    Q_OBJECT
public:
    using BriskenGetInfoDetailView::BriskenGetInfoDetailView;
    void configureWithFloorOverlap(const BriskenFloorOverlapPtr& slab, const BriskenSurveyZoneInfoPtr& zone);

    QLineEdit* thicknessField() const { return thicknessField_; }
    QLineEdit* absorptionField() const { return absorptionField_; }
    QLineEdit* reflectionField() const { return reflectionField_; }
    QComboBox* materialPopup() const { return materialPopup_; }
    QLabel* materialText() const { return materialText_; }

    // Static, so the custom pair belongs to no single pane: every slab pane sees the same values,
    // and they survive the pane that set them.
    static double customAbsorption();
    static double customReflection();
    // The custom pair lives as long as the process, so without this call a value set in one test
    // would carry over into the next.
    static void resetCustomParametersForTesting();

private:
    void commitName(const QString& text) override;
    void commitThickness();
    void commitAbsorption();
    void commitReflection();
    void materialPopupChanged(int index);
    void applyCustomParameters();
    void rememberCurrentParametersIfCustom();
    QList<ORWallMaterialPtr> availableMaterials();
    void updateMaterialSelection(double absorption, double reflection);
    void updateMaterialSelectionForCurrentFields();
    void updateAbsorptionAndReflectionFields();

    BriskenFloorOverlapPtr slab_;
    BriskenSurveyZoneInfoPtr zone_;
    QLineEdit* thicknessField_ = nullptr;
    QLineEdit* absorptionField_ = nullptr;
    QLineEdit* reflectionField_ = nullptr;
    QComboBox* materialPopup_ = nullptr;
    QLabel* materialText_ = nullptr;
};
