/*
 * Shows the active survey snapshot's speed-test choice on a tool button and lets the user change
 * it from a panel or a sheet. The snapshot is fetched through a hook on each use, so the widgets
 * hold no copy of the choice. A radio press goes through onRadio(), which stores the choice and
 * redraws, or opens the sheet when SSIDs must be picked first. The sheet reports back through its
 * finished signal, and the button then redraws from the stored state.
 */
#include "BriskenActiveScanPopup.h"

#include <QButtonGroup>
#include <QFrame>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using Choice = BriskenActiveScanSetup::Choice;

BriskenActiveScanPopup::BriskenActiveScanPopup(Hooks hooks, QWidget* parent)
    : QToolButton(parent)
    , hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("popupButtonSurveyActiveScanSetup"));
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setPopupMode(QToolButton::DelayedPopup);
    setArrowType(Qt::NoArrow);

    // Qt::Popup makes the panel a window of its own, although the button stays its parent and
    // deletes it.
    panel_ = new QFrame(this, Qt::Popup);
    panel_->setObjectName(QStringLiteral("viewActiveScanSetup"));
    panel_->setFrameShape(QFrame::StyledPanel);
    radioDisable_ = new QRadioButton(BriskenActiveScanSetup::titleOfChoice(Choice::Disable), panel_);
    radioConnected_ = new QRadioButton(BriskenActiveScanSetup::titleOfChoice(Choice::EnableConnected), panel_);
    radioSelected_ = new QRadioButton(BriskenActiveScanSetup::titleOfChoice(Choice::EnableSelected), panel_);
    buttonConfigure_ = new QPushButton(BriskenActiveScanSetup::configureTitle(), panel_);
    auto* group = new QButtonGroup(panel_);
    group->addButton(radioDisable_);
    group->addButton(radioConnected_);
    group->addButton(radioSelected_);
    auto* layout = new QVBoxLayout(panel_);
    layout->addWidget(radioDisable_);
    layout->addWidget(radioConnected_);
    layout->addWidget(radioSelected_);
    layout->addWidget(buttonConfigure_, 0, Qt::AlignRight);

    // clicked, not toggled: only the user's press is a choice.
    connect(radioDisable_, &QRadioButton::clicked, this, [this] { onRadio(Choice::Disable); });
    connect(radioConnected_, &QRadioButton::clicked, this, [this] { onRadio(Choice::EnableConnected); });
    connect(radioSelected_, &QRadioButton::clicked, this, [this] { onRadio(Choice::EnableSelected); });
    connect(buttonConfigure_, &QPushButton::clicked, this, &BriskenActiveScanPopup::openSheet);
    connect(this, &QToolButton::clicked, this, [this] { setPanelVisible(!isPanelVisible()); });
    // Runs last because it uses the radios and the configure button, which must exist by then.
    updateActiveScanSettings();
}

QRadioButton* BriskenActiveScanPopup::radioButton(Choice choice) const
{
    switch (choice) {
    case Choice::Disable:
        return radioDisable_;
    case Choice::EnableConnected:
        return radioConnected_;
    case Choice::EnableSelected:
        break;
    }
    return radioSelected_;
}

void BriskenActiveScanPopup::updateActiveScanSettings()
{
    // An unset hook counts as no active snapshot.
    const BriskenSurveyZoneSnapshotPtr snapshot = hooks_.snapshot ? hooks_.snapshot() : nullptr;
    setEnabled(snapshot != nullptr);
    if (!snapshot) {
        // With nothing selected the title is that of a newly created snapshot; the radios keep
        // their last state behind the disabled button.
        setText(BriskenActiveScanSetup::popupTitleForSnapshot(*BriskenSurveyZoneSnapshot::create()));
        return;
    }
    setText(BriskenActiveScanSetup::popupTitleForSnapshot(*snapshot));
    // setChecked() does not emit clicked, so showing the stored choice never reaches onRadio() and
    // is not taken for an edit.
    radioButton(BriskenActiveScanSetup::choiceOfSnapshot(*snapshot))->setChecked(true);
    buttonConfigure_->setEnabled(BriskenActiveScanSetup::canConfigure(*snapshot));
}

void BriskenActiveScanPopup::setPanelVisible(bool visible)
{
    if (!visible) {
        panel_->hide();
        return;
    }
    panel_->adjustSize();
    // The panel is a top-level window, so its position is in screen coordinates: the button's
    // lower left corner.
    panel_->move(mapToGlobal(QPoint(0, height())));
    panel_->show();
}

bool BriskenActiveScanPopup::isPanelVisible() const
{
    return panel_->isVisible();
}

void BriskenActiveScanPopup::onRadio(Choice choice)
{
    const BriskenSurveyZoneSnapshotPtr snapshot = hooks_.snapshot ? hooks_.snapshot() : nullptr;
    if (!snapshot)
        return;
    const bool needsSheet = BriskenActiveScanSetup::chooseForSnapshot(*snapshot, choice, hooks_.markChanged);
    // A choice closes the panel, as choosing from a menu does.
    setPanelVisible(false);
    // When the sheet is needed nothing was stored, so this moves the radio back to the stored
    // choice. If Disable was on and "Enable for Selected" was pressed without SSIDs, Disable is on
    // again and stays right if the sheet is cancelled.
    updateActiveScanSettings();
    // No signal on this path yet: the sheet's finished handler emits it, and only after a
    // confirmation.
    if (needsSheet) {
        openSheet();
        return;
    }
    emit activeScanSettingsChanged();
}

void BriskenActiveScanPopup::openSheet()
{
    const BriskenSurveyZoneSnapshotPtr snapshot = hooks_.snapshot ? hooks_.snapshot() : nullptr;
    // sheet_ is a QPointer and turns null when the sheet is destroyed; until then a second call
    // does nothing.
    if (!snapshot || sheet_)
        return;
    setPanelVisible(false);
    const QStringList chosen = snapshot->activeScanningNetworksSSIDs().value_or(QStringList());
    ORActiveScanSetupWindow* sheet = ORActiveScanSetupWindow::activeScanWindow(window(), hooks_.remembered);
    sheet->setUserSelectedSSIDs(chosen);
    sheet->setSelectedNetworksSSIDs(chosen);
    sheet_ = sheet;
    // The captured snapshot keeps the result with the one the sheet was opened for, even if
    // another becomes active meanwhile. The redraw that follows shows the active one. A result of
    // 1 is QDialog::Accepted.
    connect(sheet, &QDialog::finished, this, [this, sheet, snapshot](int result) {
        BriskenActiveScanSetup::applySheetResult(*snapshot, result == 1, sheet->selectedNetworksSSIDs());
        updateActiveScanSettings();
        if (result == 1)
            emit activeScanSettingsChanged();
    });
    // open() returns at once, so the result can only arrive through the connection made above.
    sheet->open();
}
