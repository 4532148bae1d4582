#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// The sheet that picks the networks a survey snapshot speed-tests: the SSIDs the machine
// remembers plus those chosen before (kept even when no longer remembered), each with a tick.
// "Confirm" ends it with 1 (enabled once a row is ticked), "Cancel" with 0; the caller then reads
// selectedNetworksSSIDs. It is shown window-modal (open()), so its owner stays responsive.
class ORActiveScanSetupWindow : public QDialog {
    Q_OBJECT
public:
    // The remembered SSIDs; default: those of the current Wi-Fi interface (none without one).
    using RememberedSource = std::function<QStringList()>;

    static ORActiveScanSetupWindow* activeScanWindow(QWidget* parent, RememberedSource remembered = {});

    QStringList selectedNetworksSSIDs() const { return selectedNetworksSSIDs_; }
    void setSelectedNetworksSSIDs(const QStringList& ssids);
    QStringList userSelectedSSIDs() const { return userSelectedSSIDs_; }
    void setUserSelectedSSIDs(const QStringList& ssids);

    // Rebuilds the rows and their ticks, then the check box, the label and the Confirm button.
    void reloadData();
    void selectAll();
    void deselectAll();

    QListWidget* tableView() const { return tableView_; }
    QCheckBox* checkBoxSelectAll() const { return checkBoxSelectAll_; }
    QPushButton* buttonSelect() const { return buttonSelect_; }
    QPushButton* buttonCancel() const { return buttonCancel_; }
    QLabel* labelSelectedNetworks() const { return labelSelectedNetworks_; }

private:
    ORActiveScanSetupWindow(QWidget* parent, RememberedSource remembered);
    void updateKnownNetworks();
    void updateSelectButton();
    void onItemChanged(QListWidgetItem* item);

    RememberedSource remembered_;
    QStringList selectedNetworksSSIDs_;
    QStringList userSelectedSSIDs_;
    QStringList allKnownNetworksSSIDS_;
    bool filling_ = false;

    QLabel* textFieldDescription_ = nullptr;
    QListWidget* tableView_ = nullptr;
    QCheckBox* checkBoxSelectAll_ = nullptr;
    QLabel* labelSelectedNetworks_ = nullptr;
    QPushButton* buttonCancel_ = nullptr;
    QPushButton* buttonSelect_ = nullptr;
};
