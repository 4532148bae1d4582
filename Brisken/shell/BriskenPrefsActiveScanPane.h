#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;

// The Scan pane of the Preferences window: the HTTP speed test, the iperf3 TCP and UDP tests and
// the pause after joining a network, each kept in the user defaults under its key, with two
// "Test connection" buttons and "Reset to defaults". There is no built-in HTTP server: until the
// user names one, the pane says so and the HTTP test stays off.
class BriskenPrefsActiveScanPane : public QWidget {
    Q_OBJECT
public:
    explicit BriskenPrefsActiveScanPane(QWidget* parent = nullptr);

    void initActiveScanPreferences();
    void resetDefaultsActiveScanPreferences();
    // Told after a reset wrote scanSamplesCount 3.
    std::function<void(int)> scanSamplesCountChanged;

    // ---- actions (each stores its control's value by the pane's rules)
    void onTextFieldPrefsHTTPDownloadURL();
    void onTextFieldPrefsHTTPUploadURL();
    void onTextFieldPrefsHTTPDownloadDataSize();
    void onTextFieldPrefsHTTPUploadDataSize();
    void onCheckboxPrefsEnableHTTPTest();
    void onTextFieldSettingsActiveScanDelay();
    void onCheckBoxEnableIperfTCPTest();
    void onCheckboxEnableIperfUDPTest();
    void onCheckBoxIperfUseTCPSpeedForUDP();
    void onTextFieldIperfServerHost();
    void onTextFieldIperfServerPort();
    void onTextFieldIperfTestDuration();
    void onTextFieldIperfUDPTestSpeed();
    void onTextFieldIperfStreams();
    void onTextFieldIperfBufferSize();
    void onCheckIperfUseStreamsCount();
    void onCheckIperfUseBufferSize();
    void applyHTTPSettings();
    void applyIperfSettings();
    void onButtonPrefsTestHTTP();
    void onButtonPrefsIperfTest();

    // The message under the fields (a refused port, the missing HTTP server); empty when none.
    QString noticeText() const;

    QLineEdit* textFieldPrefsActiveScanDownloadURL = nullptr;
    QLineEdit* textFieldPrefsActiveScanUploadSpeedURL = nullptr;
    QLineEdit* textFieldPrefsActiveScanDownloadSize = nullptr;
    QLineEdit* textFieldPrefsActiveScanUploadSize = nullptr;
    QCheckBox* checkBoxPrefsActiveScanEnableHTTPTest = nullptr;
    QCheckBox* checkBoxPrefsActiveScanEnaleIperfTCP = nullptr;
    QCheckBox* checkBoxPrefsActiveScanEnableIperfUDP = nullptr;
    QCheckBox* checkBoxPrefsActiveScanUseTCPToUDP = nullptr;
    QLineEdit* textFieldPrefsActiveScanIperfHost = nullptr;
    QLineEdit* textFieldPrefsActievScanIperfPort = nullptr;
    QLineEdit* textFieldPrefsActiveScanIperfTestDuration = nullptr;
    QLineEdit* textFieldPrefsActiveScanIperfUDPRate = nullptr;
    QLineEdit* textFieldPrefsActiveScanDelay = nullptr;
    QCheckBox* checkIperfUseStreams = nullptr;
    QLineEdit* textFieldIperfStreams = nullptr;
    QCheckBox* checkIperfUseBufferSize = nullptr;
    QLineEdit* textFieldIperfBufferSize = nullptr;
    QPushButton* buttonPrefsActiveScanHTTPTest = nullptr;
    QPushButton* buttonPrefsActiveScanIperfTest = nullptr;
    QPushButton* buttonPrefsActiveScanResetDefaults = nullptr;
    QLabel* labelNotice = nullptr;

private:
    void updateHttpControls();
    void setNotice(const QString& text);
    void onURLField(QLineEdit* field, const QString& key);
    void onSignedOption(QCheckBox* box, QLineEdit* field, const QString& key, int fallback, bool runFieldAction);
    void onSignedField(QCheckBox* box, QLineEdit* field, const QString& key, int fallback);
    QMessageBox* showWaitingAlert(const QString& title);
    void finishAlert(QMessageBox* alert, const QString& text, bool failed);

    QString portNotice_;
};
