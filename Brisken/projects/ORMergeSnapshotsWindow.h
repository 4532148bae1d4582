#pragma once

#include "BriskenSurveyZoneSnapshot.h"
#include "workspace/BriskenSnapshotMerge.h"

#include <QDialog>
#include <QList>

#include <optional>
#include <unordered_set>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The sheet that picks snapshots of a zone to merge and names the result. It only collects the
// choice: a checkbox per snapshot (snapshots without enough points for a heat map and merged
// ones cannot be ticked), Merge enabled from two ticks on, and the name checked by its delegate.
// It ends with 1 for Merge and 0 for Cancel.
class ORMergeSnapshotsWindow : public QDialog {
    Q_OBJECT
public:
    explicit ORMergeSnapshotsWindow(QWidget* parent = nullptr);
    ~ORMergeSnapshotsWindow() override;

    static ORMergeSnapshotsWindow* mergeSnapshotsWindow(QWidget* parent = nullptr);
    // The workspace's way of showing the sheet: modal on `parent`, the ticked snapshots in the
    // zone's order with the name field's text, or nothing when cancelled.
    static std::optional<BriskenSnapshotMergeChoice> runMergeSheet(
        QWidget* parent, const QList<BriskenSurveyZoneSnapshotPtr>& snapshots, const QString& defaultName,
        ORBriskenMergeSnapshotsWindowDelagate* delegate);

    QList<BriskenSurveyZoneSnapshotPtr> snapshots() const { return snapshots_; }
    void setSnapshots(const QList<BriskenSurveyZoneSnapshotPtr>& snapshots) { snapshots_ = snapshots; }
    // The ticked snapshots in the order of the list.
    QList<BriskenSurveyZoneSnapshotPtr> selectedSnapshots() const;
    void setMergeWindowDelegate(ORBriskenMergeSnapshotsWindowDelagate* delegate) { delegate_ = delegate; }
    // Reloads the rows and the Merge button; call it after setSnapshots.
    void updateData();
    void updateMergeButton();

    // Why a snapshot cannot be ticked (empty when it can).
    static QString hintForSnapshot(const BriskenSurveyZoneSnapshotPtr& snapshot);

    QLabel* labelSnapshotNameTitle = nullptr;
    QLineEdit* textFieldSnaphotName = nullptr;
    QTableWidget* tableViewSnaphots = nullptr;
    QPushButton* buttonMerge = nullptr;
    QPushButton* buttonCancel = nullptr;

private:
    void onCheckSnapshot(QCheckBox* box, const BriskenSurveyZoneSnapshotPtr& snapshot);
    void onTextFieldName();
    void onButtonMerge();

    QList<BriskenSurveyZoneSnapshotPtr> snapshots_;
    std::unordered_set<BriskenSurveyZoneSnapshot*> selected_;
    ORBriskenMergeSnapshotsWindowDelagate* delegate_ = nullptr;
    bool nameFixed_ = false;
};
