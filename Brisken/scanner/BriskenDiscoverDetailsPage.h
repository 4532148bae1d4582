#pragma once

#include "BriskenDiscoverDetailsModel.h"

#include <QStringList>
#include <QWidget>

class QLabel;
class QTableView;
class BriskenScannerModel;

// The details of one listed network in place of the table: its name and BSSID (with a button
// that copies the BSSID), its averages and its history, one row per scan.
class BriskenDiscoverDetailsPage : public QWidget {
    Q_OBJECT
public:
    BriskenDiscoverDetailsPage(BriskenScannerModel& model, QWidget* parent);

    // Fills the page with a network's details (again, after a scan).
    void showNetwork(const QString& bssid);
    const QString& bssid() const { return model_.bssid(); }
    // The three averages as shown: signal, noise, SNR.
    QStringList averageTexts() const { return averageTexts_; }
    QTableView* historyTable() const { return table_; }

signals:
    void closeRequested();

private:
    BriskenScannerModel& scanner_;
    BriskenDiscoverDetailsModel model_;
    QLabel* ssid_ = nullptr;
    QLabel* bssid_ = nullptr;
    QLabel* averages_ = nullptr;
    QStringList averageTexts_;
    QTableView* table_ = nullptr;
};
