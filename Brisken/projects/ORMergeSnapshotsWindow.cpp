/*
 * Shows a window-modal sheet in which the user ticks the snapshots to merge and names the result.
 * runMergeSheet fills a new sheet, has updateData() build one checkbox row per snapshot, and
 * returns the choice, or nothing if the sheet was cancelled. Ticking a box changes selected_, and
 * the Merge button is then recounted from it. A finished name goes through the delegate, and if
 * that replaced it, nameFixed_ makes the next click on Merge return to the field instead of
 * closing the sheet.
 */
#include "ORMergeSnapshotsWindow.h"

#include "BriskenLocalization.h"
#include "controls/ORStringFormatter.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

ORMergeSnapshotsWindow::ORMergeSnapshotsWindow(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ORMergeSnapshotsWindow"));
    setWindowTitle(localized("MENU_ITEM_MERGE_SNAPHOTS_TITLE", "Merge Snapshots"));
    auto* column = new QVBoxLayout(this);
    labelSnapshotNameTitle = new QLabel(localized("MERGE_SNAPSHOTS_NAME_TITLE", "Name of the merged snapshot:"), this);
    column->addWidget(labelSnapshotNameTitle);
    textFieldSnaphotName = new QLineEdit(this);
    textFieldSnaphotName->setObjectName(QStringLiteral("textFieldSnaphotName"));
    ORTextFormatter::attach(std::make_shared<ORNameFormatter>(), textFieldSnaphotName);
    column->addWidget(textFieldSnaphotName);
    tableViewSnaphots = new QTableWidget(0, 1, this);
    tableViewSnaphots->setObjectName(QStringLiteral("tableViewSnaphots"));
    tableViewSnaphots->horizontalHeader()->hide();
    tableViewSnaphots->verticalHeader()->hide();
    tableViewSnaphots->horizontalHeader()->setStretchLastSection(true);
    // Rows are never selected; only their checkboxes react.
    tableViewSnaphots->setSelectionMode(QAbstractItemView::NoSelection);
    tableViewSnaphots->setFocusPolicy(Qt::NoFocus);
    tableViewSnaphots->setMinimumSize(360, 180);
    column->addWidget(tableViewSnaphots, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttonCancel = new QPushButton(localized("Reporter_Button_Cancel", "Cancel"), this);
    buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    buttonMerge = new QPushButton(this);
    buttonMerge->setObjectName(QStringLiteral("buttonMerge"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Return in the name field
    // would then press one of them; now it only finishes the editing.
    buttonMerge->setAutoDefault(false);
    buttonCancel->setAutoDefault(false);
    // The buttons leave the keyboard focus where it is: a click on Merge must not end the name's
    // editing, so that a name the check replaced is seen before the sheet ends.
    buttonMerge->setFocusPolicy(Qt::NoFocus);
    buttonCancel->setFocusPolicy(Qt::NoFocus);
    buttons->addWidget(buttonCancel);
    buttons->addWidget(buttonMerge);
    column->addLayout(buttons);
    // The sheet ends with 0 for Cancel and 1 for Merge; runMergeSheet takes any result other than
    // 1 as cancelled, including a close with Escape.
    connect(buttonCancel, &QPushButton::clicked, this, [this] { done(0); });
    connect(buttonMerge, &QPushButton::clicked, this, &ORMergeSnapshotsWindow::onButtonMerge);
    connect(textFieldSnaphotName, &QLineEdit::editingFinished, this, &ORMergeSnapshotsWindow::onTextFieldName);
    // With no snapshots yet this gives the button its first text and leaves it disabled.
    updateMergeButton();
}

ORMergeSnapshotsWindow::~ORMergeSnapshotsWindow() = default;

ORMergeSnapshotsWindow* ORMergeSnapshotsWindow::mergeSnapshotsWindow(QWidget* parent)
{
    return new ORMergeSnapshotsWindow(parent);
}

std::optional<BriskenSnapshotMergeChoice> ORMergeSnapshotsWindow::runMergeSheet(
    QWidget* parent, const QList<BriskenSurveyZoneSnapshotPtr>& snapshots, const QString& defaultName,
    ORBriskenMergeSnapshotsWindowDelagate* delegate)
{
    // The unique_ptr deletes the sheet on return, although it may also have a parent.
    std::unique_ptr<ORMergeSnapshotsWindow> sheet(mergeSnapshotsWindow(parent ? parent->window() : nullptr));
    sheet->setSnapshots(snapshots);
    sheet->setMergeWindowDelegate(delegate);
    sheet->textFieldSnaphotName->setText(defaultName);
    // The rows are built from the snapshots, so those have to be set before this call.
    sheet->updateData();
    sheet->setWindowModality(Qt::WindowModal);
    if (sheet->exec() != 1)
        return std::nullopt;
    // The choice is copied out while the sheet and its field still exist.
    return BriskenSnapshotMergeChoice {sheet->selectedSnapshots(), sheet->textFieldSnaphotName->text()};
}

QList<BriskenSurveyZoneSnapshotPtr> ORMergeSnapshotsWindow::selectedSnapshots() const
{
    // The result follows the order of the list, not that of the clicks: with A, B and C listed,
    // ticking C and then A gives A, C.
    QList<BriskenSurveyZoneSnapshotPtr> result;
    for (const auto& snapshot : snapshots_) {
        if (snapshot && selected_.count(snapshot.get()))
            result.append(snapshot);
    }
    return result;
}

// An empty hint means the snapshot can be merged; updateData uses the text both as the tooltip and
// to decide whether the box is enabled.
QString ORMergeSnapshotsWindow::hintForSnapshot(const BriskenSurveyZoneSnapshotPtr& snapshot)
{
    if (!snapshot)
        return QString();
    // A merged snapshot's reason wins over the missing points.
    if (snapshot->isMerged())
        return localized("MERGE_SNAPSHOTS_AREADY_MRGED_HINT", "You can't merge a snapshot that is itself a merged snapshot.");
    if (!snapshot->canCalculate())
        return localized("MERGE_SNAPSHOTS_NO_DATA_POINT_HINT",
                         "This snapshot cannot be merged because it does not have enough datapoints to build a hitmap.");
    return QString();
}

void ORMergeSnapshotsWindow::updateData()
{
    tableViewSnaphots->clearContents();
    tableViewSnaphots->setRowCount(int(snapshots_.size()));
    for (int row = 0; row < snapshots_.size(); ++row) {
        const auto snapshot = snapshots_.at(row);
        auto* box = new QCheckBox(snapshot ? snapshot->name() : QString());
        box->setObjectName(QStringLiteral("checkSnapshot%1").arg(row));
        // The tick is restored from selected_, so rebuilding the rows keeps the selection. It is
        // set before the signal is connected and so does not count as a click.
        box->setChecked(snapshot && selected_.count(snapshot.get()));
        const QString hint = hintForSnapshot(snapshot);
        box->setToolTip(hint);
        box->setEnabled(snapshot && hint.isEmpty());
        // The weak pointer keeps a row from holding its snapshot alive; if the snapshot is gone,
        // onCheckSnapshot gets null and does nothing.
        connect(box, &QCheckBox::toggled, this, [this, box, weak = std::weak_ptr(snapshot)] {
            onCheckSnapshot(box, weak.lock());
        });
        tableViewSnaphots->setCellWidget(row, 0, box);
    }
    updateMergeButton();
}

void ORMergeSnapshotsWindow::onCheckSnapshot(QCheckBox* box, const BriskenSurveyZoneSnapshotPtr& snapshot)
{
    if (!box || !snapshot)
        return;
    if (box->isChecked())
        selected_.insert(snapshot.get());
    else
        selected_.erase(snapshot.get());
    updateMergeButton();
}

void ORMergeSnapshotsWindow::updateMergeButton()
{
    // The count comes from the list, not from the size of the set, so it equals what runMergeSheet
    // returns. One ticked snapshot leaves the button disabled with a hint; the second enables it.
    const qsizetype count = selectedSnapshots().size();
    buttonMerge->setEnabled(count >= 2);
    buttonMerge->setToolTip(count < 2 ? localized("MERGE_SNAPSHOTS_CANT_MERGE_BUTTON_HINT",
                                                  "You need to select at least 2 snapshots for the merge.")
                                      : QString());
    buttonMerge->setText(localized("MERGE_BUTTON_TITLE_TEMPLATE", "Merge %ld snapshots")
                             .replace(QStringLiteral("%ld"), QString::number(count)));
}

void ORMergeSnapshotsWindow::onTextFieldName()
{
    if (!delegate_)
        return;
    const QString typed = textFieldSnaphotName->text();
    const QString answer = delegate_->mergeSnapshotsWindowValidNameForName(typed);
    // Set anew at each check, so a name the delegate accepts as typed clears an earlier
    // replacement. The setText below does not emit editingFinished and cannot start another check.
    nameFixed_ = answer != typed;
    textFieldSnaphotName->setText(answer);
}

void ORMergeSnapshotsWindow::onButtonMerge()
{
    if (nameFixed_) {
        // The user sees the replaced name first; leaving the field checks it again.
        nameFixed_ = false;
        textFieldSnaphotName->setFocus();
        return;
    }
    done(1);
}
