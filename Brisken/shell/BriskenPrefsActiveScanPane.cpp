/*
 * Builds a preferences form for the HTTP and iperf3 speed tests and keeps each control in step
 * with a key in the user defaults. The constructor creates and wires the widgets without reading
 * the store, so initActiveScanPreferences has to run before the fields show anything stored. After
 * that, each edit goes through a slot that corrects the typed text, writes the result back to the
 * field and stores it. updateHttpControls derives the state of the HTTP controls and the notice
 * from the store, and the slots that affect them end by calling it. The two test buttons first
 * store what is in their fields, then run the test off the main thread and bring the outcome back
 * through the Qt event queue to an alert.
 */
#include "BriskenPrefsActiveScanPane.h"

#include "BriskenActiveScanSettings.h"
#include "BriskenDefaults.h"
#include "BriskenLocalization.h"
#include "ORSpeedTest.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <thread>

namespace S = BriskenActiveScanSettings;

namespace {


// The validator's range is wide on purpose: zero and negative numbers can be typed, and the slots
// correct them afterwards. Both limits fit in a 32-bit int, so toInt cannot overflow on accepted
// input. An emptied field is not acceptable to the validator, so QLineEdit holds back
// editingFinished until a number is there. The validator belongs to the field and goes with it.
QLineEdit* activeScanNumberField(QWidget* parent, int width = 70)
{
    auto* field = new QLineEdit(parent);
    field->setValidator(new QIntValidator(-99999999, 99999999, field));
    field->setMaximumWidth(width);
    return field;
}

// Plain text format keeps a translated string containing angle brackets from being rendered as
// markup.
QLabel* label(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

BriskenDefaults& defaults()
{
    return BriskenDefaults::standard();
}

// Returns nullopt both for a missing key and for a value that does not convert, such as the text
// "abc", so callers can supply their default with value_or. A stored 0 is a real value and comes
// back as 0, not as the default.
std::optional<qint64> storedInteger(const QString& key)
{
    if (!defaults().contains(key))
        return std::nullopt;
    bool ok = false;
    const qint64 value = defaults().value(key).toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Hands HTTP results from the transfer thread to the pane on the main thread.
class HttpTestReceiver : public ORSpeedTestDelegate {
public:
    explicit HttpTestReceiver(std::function<void(bool failed)> done)
        : done_(std::move(done))
    {
    }
    // Reduces the result to whether an error was set; the measured speed is ignored, since the
    // pane only asks if the server answers.
    void testDoneWithResult(double, const std::optional<BriskenError>& error) override
    {
        const bool failed = error.has_value();
        // A copy goes into the queued call, because the receiver may already be replaced or
        // released by the time the main thread runs it.
        auto done = done_;
        // Queued on qApp, so done runs in a later pass of the main event loop and may touch
        // widgets. It does not run inside this callback, which matters because done replaces or
        // releases the test that is reporting.
        QMetaObject::invokeMethod(qApp, [done, failed] { done(failed); }, Qt::QueuedConnection);
    }
    bool testIsRedirectingToURL(const QUrl& url) override
    {
        // Opening the browser is also posted to the main thread; the url is copied into the call.
        // The method answers true for every redirect without waiting for the browser.
        QMetaObject::invokeMethod(qApp, [url] { QDesktopServices::openUrl(url); }, Qt::QueuedConnection);
        return true;
    }

private:
    std::function<void(bool)> done_;
};

}

// Every widget gets this pane as its parent, which owns and deletes it; the layouts added below
// only arrange them. No stored value is read here.
BriskenPrefsActiveScanPane::BriskenPrefsActiveScanPane(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("viewPrefsActiveScan"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 18, 24, 18);

    // ---- HTTP
    checkBoxPrefsActiveScanEnableHTTPTest = new QCheckBox(localized("Pref_CheckBox_IsHttpTestEnabled", "Conduct speed test via HTTP"), this);
    column->addWidget(checkBoxPrefsActiveScanEnableHTTPTest);
    auto* http = new QGridLayout;
    // The left inset sets these rows under the check box that governs them.
    http->setContentsMargins(22, 0, 0, 0);
    textFieldPrefsActiveScanDownloadURL = new QLineEdit(this);
    textFieldPrefsActiveScanUploadSpeedURL = new QLineEdit(this);
    for (QLineEdit* f : {textFieldPrefsActiveScanDownloadURL, textFieldPrefsActiveScanUploadSpeedURL}) {
        f->setPlaceholderText(localized("PREFS_NO_SPEED_TEST_SERVER", "Address of your speed-test server"));
        f->setMinimumWidth(260);
    }
    textFieldPrefsActiveScanDownloadSize = activeScanNumberField(this);
    textFieldPrefsActiveScanUploadSize = activeScanNumberField(this);
    http->addWidget(label(localized("Pref_Text_HttpDownloadUrl", "Download speed test URL:"), this), 0, 0);
    http->addWidget(textFieldPrefsActiveScanDownloadURL, 0, 1, 1, 3);
    http->addWidget(label(localized("Pref_Text_HttpUploadUrl", "Upload speed test URL:"), this), 1, 0);
    http->addWidget(textFieldPrefsActiveScanUploadSpeedURL, 1, 1, 1, 3);
    http->addWidget(label(localized("Pref_Text_HttpDownloadPackageSize_Mac", "Download sample"), this), 2, 0);
    // The two sizes share one row of their own, nested in the grid, so that their widths do not
    // force the column widths of the address rows above.
    auto* sizes = new QHBoxLayout;
    sizes->addWidget(textFieldPrefsActiveScanDownloadSize);
    sizes->addWidget(label(localized("KB_DIM_STR", "KB"), this));
    sizes->addSpacing(16);
    sizes->addWidget(label(localized("Pref_Text_HttpUploadPackageSize_Mac", "Upload sample"), this));
    sizes->addWidget(textFieldPrefsActiveScanUploadSize);
    sizes->addWidget(label(localized("KB_DIM_STR", "KB"), this));
    sizes->addStretch(1);
    http->addLayout(sizes, 2, 1, 1, 3);
    buttonPrefsActiveScanHTTPTest = new QPushButton(localized("Pref_Button_IperfConnectionTest", "Test connection"), this);
    // Left alignment keeps the button at its natural width; without it the button would stretch
    // across the cell.
    http->addWidget(buttonPrefsActiveScanHTTPTest, 3, 1, Qt::AlignLeft);
    column->addLayout(http);
    column->addSpacing(10);

    // ---- iperf3
    checkBoxPrefsActiveScanEnaleIperfTCP = new QCheckBox(localized("Pref_CheckBox_IsIperfTcpTestEnabled", "Conduct speed test via TCP"), this);
    column->addWidget(checkBoxPrefsActiveScanEnaleIperfTCP);
    auto* udpRow = new QHBoxLayout;
    checkBoxPrefsActiveScanEnableIperfUDP = new QCheckBox(localized("Pref_CheckBox_IsIperfUdpTestEnabled_Mac", "Conduct speed test via UDP at"), this);
    textFieldPrefsActiveScanIperfUDPRate = activeScanNumberField(this, 60);
    checkBoxPrefsActiveScanUseTCPToUDP = new QCheckBox(localized("Pref_CheckBox_UseTcpSpeed", "Always use TCP speed"), this);
    udpRow->addWidget(checkBoxPrefsActiveScanEnableIperfUDP);
    udpRow->addWidget(textFieldPrefsActiveScanIperfUDPRate);
    udpRow->addWidget(label(localized("MBPS_STR", "Mbps"), this));
    udpRow->addSpacing(12);
    udpRow->addWidget(checkBoxPrefsActiveScanUseTCPToUDP);
    udpRow->addStretch(1);
    column->addLayout(udpRow);
    auto* iperf = new QGridLayout;
    iperf->setContentsMargins(22, 0, 0, 0);
    textFieldPrefsActiveScanIperfHost = new QLineEdit(this);
    textFieldPrefsActiveScanIperfHost->setMinimumWidth(200);
    textFieldPrefsActievScanIperfPort = activeScanNumberField(this, 70);
    textFieldPrefsActiveScanIperfTestDuration = activeScanNumberField(this, 50);
    iperf->addWidget(label(localized("Pref_Text_IperfServerUrl", "iperf3 server address:"), this), 0, 0);
    iperf->addWidget(textFieldPrefsActiveScanIperfHost, 0, 1);
    iperf->addWidget(label(localized("Pref_Text_IperfServerPort", "Port:"), this), 0, 2);
    iperf->addWidget(textFieldPrefsActievScanIperfPort, 0, 3);
    iperf->addWidget(label(localized("PREFS_ACTIVE_SCAN_IPERF_DURATION_Mac", "Duration:"), this), 1, 0);
    auto* duration = new QHBoxLayout;
    duration->addWidget(textFieldPrefsActiveScanIperfTestDuration);
    duration->addWidget(label(localized("SEC_DIM_STR", "sec"), this));
    duration->addStretch(1);
    iperf->addLayout(duration, 1, 1);
    checkIperfUseStreams = new QCheckBox(localized("IPERF_STREAMS_TITLE", "Parallel streams:"), this);
    textFieldIperfStreams = activeScanNumberField(this, 50);
    checkIperfUseBufferSize = new QCheckBox(localized("IPERF_BUFFER_SIZE_TITLE_Mac", "Custom socket buffer size:"), this);
    textFieldIperfBufferSize = activeScanNumberField(this, 60);
    // The placeholder shows only while a field is empty. Loading and the slots both write a number
    // into these two fields, so it is seen mainly while the user is retyping.
    for (QLineEdit* f : {textFieldIperfStreams, textFieldIperfBufferSize})
        f->setPlaceholderText(localized("DEFAULT_IPERF_VALUE_PLACEHOLDER", "Default"));
    iperf->addWidget(checkIperfUseStreams, 2, 0);
    iperf->addWidget(textFieldIperfStreams, 2, 1, Qt::AlignLeft);
    iperf->addWidget(checkIperfUseBufferSize, 3, 0);
    auto* buffer = new QHBoxLayout;
    buffer->addWidget(textFieldIperfBufferSize);
    buffer->addWidget(label(localized("KB_DIM_STR", "KB"), this));
    buffer->addStretch(1);
    iperf->addLayout(buffer, 3, 1);
    buttonPrefsActiveScanIperfTest = new QPushButton(localized("Pref_Button_IperfConnectionTest", "Test connection"), this);
    iperf->addWidget(buttonPrefsActiveScanIperfTest, 4, 1, Qt::AlignLeft);
    column->addLayout(iperf);
    column->addSpacing(10);

    auto* delayRow = new QHBoxLayout;
    textFieldPrefsActiveScanDelay = activeScanNumberField(this, 70);
    delayRow->addWidget(label(localized("PREFS_ACTIVE_SCAN_DELAY_TITLE_Mac", "Delay before the active scan:"), this));
    delayRow->addWidget(textFieldPrefsActiveScanDelay);
    delayRow->addWidget(label(localized("MS_DIM_STR", "ms"), this));
    delayRow->addStretch(1);
    buttonPrefsActiveScanResetDefaults = new QPushButton(localized("Pref_Button_ActiveScanReset", "Reset to defaults"), this);
    delayRow->addWidget(buttonPrefsActiveScanResetDefaults);
    column->addLayout(delayRow);

    labelNotice = new QLabel(this);
    labelNotice->setObjectName(QStringLiteral("labelActiveScanNotice"));
    labelNotice->setTextFormat(Qt::PlainText);
    labelNotice->setWordWrap(true);
    // The palette is changed as a copy and set back, so that only the text colour of this label
    // differs from the rest of the pane.
    QPalette p = labelNotice->palette();
    p.setColor(QPalette::WindowText, QColor(176, 40, 30));
    labelNotice->setPalette(p);
    column->addWidget(labelNotice);
    column->addStretch(1);

    // Fields report on editingFinished, not on each keystroke, so half-typed addresses and numbers
    // are not stored. Calling setText from code does not emit this signal, which lets the slots
    // rewrite their own field without calling themselves again.
    connect(textFieldPrefsActiveScanDownloadURL, &QLineEdit::editingFinished, this, &BriskenPrefsActiveScanPane::onTextFieldPrefsHTTPDownloadURL);
    connect(textFieldPrefsActiveScanUploadSpeedURL, &QLineEdit::editingFinished, this, &BriskenPrefsActiveScanPane::onTextFieldPrefsHTTPUploadURL);
    connect(textFieldPrefsActiveScanDownloadSize, &QLineEdit::editingFinished, this, &BriskenPrefsActiveScanPane::onTextFieldPrefsHTTPDownloadDataSize);
    connect(textFieldPrefsActiveScanUploadSize, &QLineEdit::editingFinished, this, &BriskenPrefsActiveScanPane::onTextFieldPrefsHTTPUploadDataSize);
    // The boxes use clicked and not toggled: clicked comes from a user's action, so setChecked
    // calls made while loading or updating do not run the slots and write to the store.
    connect(checkBoxPrefsActiveScanEnableHTTPTest, &QCheckBox::clicked, this, &BriskenPrefsActiveScanPane::onCheckboxPrefsEnableHTTPTest);
    connect(textFieldPrefsActiveScanDelay, &QLineEdit::editingFinished, this, &BriskenPrefsActiveScanPane::onTextFieldSettingsActiveScanDelay);
    connect(checkBoxPrefsActiveScanEnaleIperfTCP, &QCheckBox::clicked, this, &BriskenPrefsActiveScanPane::onCheckBoxEnableIperfTCPTest);
    connect(checkBoxPrefsActiveScanEnableIperfUDP, &QCheckBox::clicked, this, &BriskenPrefsActiveScanPane::onCheckboxEnableIperfUDPTest);
    connect(checkBoxPrefsActiveScanUseTCPToUDP, &QCheckBox::clicked, this, &BriskenPrefsActiveScanPane::onCheckBoxIperfUseTCPSpeedForUDP);
    connect(textFieldPrefsActiveScanIperfHost, &QLineEdit::editingFinished, this, &BriskenPrefsActiveScanPane::onTextFieldIperfServerHost);
    connect(textFieldPrefsActievScanIperfPort, &QLineEdit::editingFinished, this, &BriskenPrefsActiveScanPane::onTextFieldIperfServerPort);
    connect(textFieldPrefsActiveScanIperfTestDuration, &QLineEdit::editingFinished, this, &BriskenPrefsActiveScanPane::onTextFieldIperfTestDuration);
    connect(textFieldPrefsActiveScanIperfUDPRate, &QLineEdit::editingFinished, this, &BriskenPrefsActiveScanPane::onTextFieldIperfUDPTestSpeed);
    connect(textFieldIperfStreams, &QLineEdit::editingFinished, this, &BriskenPrefsActiveScanPane::onTextFieldIperfStreams);
    connect(textFieldIperfBufferSize, &QLineEdit::editingFinished, this, &BriskenPrefsActiveScanPane::onTextFieldIperfBufferSize);
    connect(checkIperfUseStreams, &QCheckBox::clicked, this, &BriskenPrefsActiveScanPane::onCheckIperfUseStreamsCount);
    connect(checkIperfUseBufferSize, &QCheckBox::clicked, this, &BriskenPrefsActiveScanPane::onCheckIperfUseBufferSize);
    connect(buttonPrefsActiveScanHTTPTest, &QPushButton::clicked, this, &BriskenPrefsActiveScanPane::onButtonPrefsTestHTTP);
    connect(buttonPrefsActiveScanIperfTest, &QPushButton::clicked, this, &BriskenPrefsActiveScanPane::onButtonPrefsIperfTest);
    connect(buttonPrefsActiveScanResetDefaults, &QPushButton::clicked, this, &BriskenPrefsActiveScanPane::resetDefaultsActiveScanPreferences);
}

QString BriskenPrefsActiveScanPane::noticeText() const
{
    return labelNotice->text();
}

void BriskenPrefsActiveScanPane::setNotice(const QString& text)
{
    labelNotice->setText(text);
}

// Brings the HTTP controls and the notice into line with the store. The test needs both addresses:
// with a download address stored but no upload address, hasServer is false, so the box is unticked
// and disabled, and the size fields and test button are disabled too. The address fields stay
// enabled, since they are the way out of that state.
void BriskenPrefsActiveScanPane::updateHttpControls()
{
    const bool hasServer = !defaults().stringForKey(S::kDownloadURL).isEmpty() && !defaults().stringForKey(S::kUploadURL).isEmpty();
    // The stored flag is cleared as well as the box, so that a reader of the flag alone does not
    // find the test on without a server. The fallback of false means a missing key is left
    // missing.
    if (!hasServer && defaults().boolForKey(S::kEnableHTTP, false))
        defaults().setValue(S::kEnableHTTP, false);
    // Here a missing flag counts as on: once both addresses exist, the test is enabled unless the
    // user turned it off.
    const bool on = hasServer && defaults().boolForKey(S::kEnableHTTP, true);
    checkBoxPrefsActiveScanEnableHTTPTest->setEnabled(hasServer);
    checkBoxPrefsActiveScanEnableHTTPTest->setChecked(on);
    textFieldPrefsActiveScanDownloadSize->setEnabled(on);
    textFieldPrefsActiveScanUploadSize->setEnabled(on);
    buttonPrefsActiveScanHTTPTest->setEnabled(on);
    // The notice is rebuilt from scratch each time, starting with the port message, so a change to
    // the HTTP settings does not wipe out a port refusal that is still waiting to be read. When
    // both apply, each gets its own line.
    QString notice = portNotice_;
    if (!hasServer) {
        if (!notice.isEmpty())
            notice += QLatin1Char('\n');
        notice += localized("PREFS_HTTP_TEST_NEEDS_SERVER",
                     "No HTTP speed-test server is set, so the HTTP test is off. Enter the address of a web server "
                     "on your network that serves a test file (see the README).");
    }
    setNotice(notice);
}

// Loads the controls from the store and can be called again at any time, as the reset does. It is
// not a pure read: it fills in a missing HTTP flag and clears the TCP-for-UDP flag when TCP is
// off.
void BriskenPrefsActiveScanPane::initActiveScanPreferences()
{
    // The port field is about to show the stored port again, so an earlier refusal no longer
    // applies. This has to precede updateHttpControls, which puts the text on screen.
    portNotice_.clear();
    textFieldPrefsActiveScanDownloadURL->setText(defaults().stringForKey(S::kDownloadURL));
    textFieldPrefsActiveScanUploadSpeedURL->setText(defaults().stringForKey(S::kUploadURL));
    textFieldPrefsActiveScanDownloadSize->setText(QString::number(storedInteger(S::kDownloadSize).value_or(S::kDefaultDownloadSize)));
    textFieldPrefsActiveScanUploadSize->setText(QString::number(storedInteger(S::kUploadSize).value_or(S::kDefaultUploadSize)));
    // The flag starts as on, and the call to updateHttpControls right after turns it off again if
    // an address is missing. In the other order a pane without a server would be left with the
    // flag on.
    if (!defaults().contains(S::kEnableHTTP))
        defaults().setValue(S::kEnableHTTP, true);
    updateHttpControls();

    const bool tcp = defaults().boolForKey(S::kEnableTCP, false);
    const bool udp = defaults().boolForKey(S::kEnableUDP, false);
    checkBoxPrefsActiveScanEnaleIperfTCP->setChecked(tcp);
    // Using the TCP speed for UDP makes no sense without a TCP test, so with TCP off the choice is
    // unticked, disabled and stored as false.
    if (tcp) {
        checkBoxPrefsActiveScanUseTCPToUDP->setEnabled(true);
    } else {
        checkBoxPrefsActiveScanUseTCPToUDP->setChecked(false);
        checkBoxPrefsActiveScanUseTCPToUDP->setEnabled(false);
        defaults().setValue(S::kUseTCPForUDP, false);
    }
    textFieldPrefsActiveScanIperfUDPRate->setText(QString::number(storedInteger(S::kIperfUDPRate).value_or(S::kDefaultUDPRate)));
    checkBoxPrefsActiveScanEnableIperfUDP->setChecked(udp);
    // Read after the block above, so that with TCP off it picks up the false just written and not
    // an older true.
    checkBoxPrefsActiveScanUseTCPToUDP->setChecked(defaults().boolForKey(S::kUseTCPForUDP, false));

    if (defaults().contains(S::kIperfHost))
        textFieldPrefsActiveScanIperfHost->setText(defaults().stringForKey(S::kIperfHost));
    textFieldPrefsActievScanIperfPort->setText(QString::number(storedInteger(S::kIperfPort).value_or(S::kDefaultPort)));
    textFieldPrefsActiveScanIperfTestDuration->setText(QString::number(storedInteger(S::kIperfDuration).value_or(S::kDefaultDuration)));
    textFieldPrefsActiveScanDelay->setText(QString::number(storedInteger(S::kConnectDelay).value_or(S::kDefaultDelay)));

    // One stored integer carries both the number and whether the option is in use.
    // readSignedOption splits it: on drives the box and the field's enabled state, while shown
    // fills the field even when the option is off, so the user sees which number would apply.
    const auto streams = S::readSignedOption(storedInteger(S::kIperfStreams), S::kDefaultStreams);
    checkIperfUseStreams->setChecked(streams.on);
    textFieldIperfStreams->setText(QString::number(streams.shown));
    textFieldIperfStreams->setEnabled(streams.on);
    const auto buffer = S::readSignedOption(storedInteger(S::kIperfBufferSize), S::kDefaultBufferSize);
    checkIperfUseBufferSize->setChecked(buffer.on);
    textFieldIperfBufferSize->setText(QString::number(buffer.shown));
    textFieldIperfBufferSize->setEnabled(buffer.on);
}

// Works through the store and not the widgets: the keys are written or removed first, then
// initActiveScanPreferences reloads the controls from them.
void BriskenPrefsActiveScanPane::resetDefaultsActiveScanPreferences()
{
    BriskenDefaults& d = defaults();
    // No built-in server: the reset leaves the HTTP test without one.
    d.remove(S::kDownloadURL);
    d.remove(S::kUploadURL);
    // Set to true although the addresses have just been removed. The reload at the end finds no
    // server and turns the flag off, and the box comes on once the user has named both addresses.
    d.setValue(S::kEnableHTTP, true);
    d.setValue(S::kDownloadSize, S::kDefaultDownloadSize);
    d.setValue(S::kUploadSize, S::kDefaultUploadSize);
    d.setValue(S::kIperfHost, QString());
    d.setValue(S::kIperfPort, S::kDefaultPort);
    d.setValue(S::kIperfDuration, S::kDefaultDuration);
    d.setValue(S::kEnableTCP, false);
    d.setValue(S::kEnableUDP, false);
    d.setValue(S::kUseTCPForUDP, false);
    d.setValue(S::kIperfAdditionalParams, QString());
    d.setValue(S::kConnectDelay, S::kDefaultDelay);
    // These two keys are removed rather than given a number, so the reload hands readSignedOption
    // an empty optional together with the default.
    d.remove(S::kIperfStreams);
    d.remove(S::kIperfBufferSize);
    // This setting has no control on this pane, so the callback is the way to tell its owner. It
    // may be unset, and calling an empty std::function throws, hence the check.
    d.setValue(QStringLiteral("scanSamplesCount"), 3);
    if (scanSamplesCountChanged)
        scanSamplesCountChanged(3);
    d.synchronize();
    initActiveScanPreferences();
}

// Stores one of the two addresses under its key. The field is rewritten with the normalized form,
// so what the user sees is what was stored. An address that normalizes to nothing removes the key
// instead of storing an empty string.
void BriskenPrefsActiveScanPane::onURLField(QLineEdit* field, const QString& key)
{
    const QString typed = field->text();
    // Leaves early when nothing changed, which is common because the test button runs this for
    // both fields. The contains check matters for an empty field: an absent key also reads as
    // empty, and that case goes on to the removal and the refresh below.
    if (typed == defaults().stringForKey(key) && defaults().contains(key))
        return;
    const QString url = S::normalizedUrl(typed);
    field->setText(url);
    if (url.isEmpty())
        defaults().remove(key);
    else
        defaults().setValue(key, url);
    // A newly named server turns the HTTP test on.
    if (!url.isEmpty() && !checkBoxPrefsActiveScanEnableHTTPTest->isEnabled())
        defaults().setValue(S::kEnableHTTP, true);
    defaults().synchronize();
    // Has to come after the check above, which reads the box's enabled state as left by the
    // previous refresh, meaning whether both addresses were there before this edit. With the first
    // address the flag goes to true and this call puts it back to false, as the other is missing;
    // with the second it stays true. Changing an address later finds the box enabled and leaves
    // the user's choice alone.
    updateHttpControls();
}

void BriskenPrefsActiveScanPane::onTextFieldPrefsHTTPDownloadURL()
{
    onURLField(textFieldPrefsActiveScanDownloadURL, S::kDownloadURL);
}

void BriskenPrefsActiveScanPane::onTextFieldPrefsHTTPUploadURL()
{
    onURLField(textFieldPrefsActiveScanUploadSpeedURL, S::kUploadURL);
}

void BriskenPrefsActiveScanPane::onTextFieldPrefsHTTPDownloadDataSize()
{
    // Text that is not a number gives 0 from toInt, and atLeastOne is handed the default along
    // with it. Its result, not the typed text, is shown and stored, so field and store agree.
    const int value = S::atLeastOne(textFieldPrefsActiveScanDownloadSize->text().toInt(), S::kDefaultDownloadSize);
    textFieldPrefsActiveScanDownloadSize->setText(QString::number(value));
    defaults().setValue(S::kDownloadSize, value);
    defaults().synchronize();
}

void BriskenPrefsActiveScanPane::onTextFieldPrefsHTTPUploadDataSize()
{
    const int value = S::atLeastOne(textFieldPrefsActiveScanUploadSize->text().toInt(), S::kDefaultUploadSize);
    textFieldPrefsActiveScanUploadSize->setText(QString::number(value));
    defaults().setValue(S::kUploadSize, value);
    defaults().synchronize();
}

void BriskenPrefsActiveScanPane::onCheckboxPrefsEnableHTTPTest()
{
    defaults().setValue(S::kEnableHTTP, checkBoxPrefsActiveScanEnableHTTPTest->isChecked());
    defaults().synchronize();
    // Refreshes the size fields and the test button, whose enabled state follows this box.
    updateHttpControls();
}

void BriskenPrefsActiveScanPane::onTextFieldSettingsActiveScanDelay()
{
    // Unlike the sizes, the delay is clamped without a default being passed in; the field then
    // shows the clamped number.
    const int value = S::clampedDelay(textFieldPrefsActiveScanDelay->text().toInt());
    textFieldPrefsActiveScanDelay->setText(QString::number(value));
    defaults().setValue(S::kConnectDelay, value);
    defaults().synchronize();
}

// Together with the UDP slot, keeps the "use TCP speed" box enabled only when both tests are on.
// Turning TCP on looks up the stored UDP flag; turning it off unticks and disables the box
// whatever UDP says.
void BriskenPrefsActiveScanPane::onCheckBoxEnableIperfTCPTest()
{
    const bool on = checkBoxPrefsActiveScanEnaleIperfTCP->isChecked();
    defaults().setValue(S::kEnableTCP, on);
    if (on) {
        checkBoxPrefsActiveScanUseTCPToUDP->setEnabled(defaults().boolForKey(S::kEnableUDP, false));
    } else {
        checkBoxPrefsActiveScanUseTCPToUDP->setChecked(false);
        checkBoxPrefsActiveScanUseTCPToUDP->setEnabled(false);
    }
    defaults().synchronize();
}

void BriskenPrefsActiveScanPane::onCheckboxEnableIperfUDPTest()
{
    const bool on = checkBoxPrefsActiveScanEnableIperfUDP->isChecked();
    defaults().setValue(S::kEnableUDP, on);
    if (on) {
        // The mirror of the TCP slot: this side has just been turned on, so the stored TCP flag
        // decides.
        checkBoxPrefsActiveScanUseTCPToUDP->setEnabled(defaults().boolForKey(S::kEnableTCP, false));
    } else {
        checkBoxPrefsActiveScanUseTCPToUDP->setChecked(false);
        checkBoxPrefsActiveScanUseTCPToUDP->setEnabled(false);
    }
    defaults().synchronize();
}

void BriskenPrefsActiveScanPane::onCheckBoxIperfUseTCPSpeedForUDP()
{
    defaults().setValue(S::kUseTCPForUDP, checkBoxPrefsActiveScanUseTCPToUDP->isChecked());
    defaults().synchronize();
}

void BriskenPrefsActiveScanPane::onTextFieldIperfServerHost()
{
    // Surrounding spaces, easily pasted in with a host name, are dropped from the stored value;
    // the field itself is not rewritten. An empty host is stored as it is.
    defaults().setValue(S::kIperfHost, textFieldPrefsActiveScanIperfHost->text().trimmed());
    defaults().synchronize();
}

// Unlike the other numbers, a bad port is refused and not replaced by a default. With 5201 stored
// and 70000 typed, the store keeps 5201, the field goes back to 5201 and the notice gives the
// allowed range. Text that is not a number is read as 0 and meets the same check.
void BriskenPrefsActiveScanPane::onTextFieldIperfServerPort()
{
    const auto port = S::validPort(textFieldPrefsActievScanIperfPort->text().toLongLong());
    if (!port) {
        // Refused: the stored port stays and the field shows it again.
        portNotice_ = localized("PREFS_IPERF_PORT_OUT_OF_RANGE", "The iperf3 port must be a number from 1 to 65535.");
        textFieldPrefsActievScanIperfPort->setText(QString::number(storedInteger(S::kIperfPort).value_or(S::kDefaultPort)));
    } else {
        portNotice_.clear();
        defaults().setValue(S::kIperfPort, *port);
        defaults().synchronize();
    }
    // Called for its notice, not for the HTTP controls: it shows the refusal just recorded, or
    // takes an old one away after a valid port.
    updateHttpControls();
}

void BriskenPrefsActiveScanPane::onTextFieldIperfTestDuration()
{
    const int value = S::atLeastOne(textFieldPrefsActiveScanIperfTestDuration->text().toInt(), S::kDefaultDuration);
    textFieldPrefsActiveScanIperfTestDuration->setText(QString::number(value));
    defaults().setValue(S::kIperfDuration, value);
    defaults().synchronize();
}

void BriskenPrefsActiveScanPane::onTextFieldIperfUDPTestSpeed()
{
    const int value = S::atLeastOne(textFieldPrefsActiveScanIperfUDPRate->text().toInt(), S::kDefaultUDPRate);
    textFieldPrefsActiveScanIperfUDPRate->setText(QString::number(value));
    defaults().setValue(S::kIperfUDPRate, value);
    defaults().synchronize();
}

// Stores the number of an option that also has an on/off box. Zero, negative or unreadable input
// becomes the fallback, so a typed -5 cannot be mistaken for the stored sign; the box alone
// decides how storedSignedValue encodes the number.
void BriskenPrefsActiveScanPane::onSignedField(QCheckBox* box, QLineEdit* field, const QString& key, int fallback)
{
    int typed = field->text().toInt();
    if (typed <= 0)
        typed = fallback;
    field->setText(QString::number(typed));
    defaults().setValue(key, S::storedSignedValue(typed, box->isChecked(), fallback));
}

// Handles a click on an option's box: the number is kept and stored again with the new on/off
// state, and the field is enabled or disabled to match.
void BriskenPrefsActiveScanPane::onSignedOption(QCheckBox* box, QLineEdit* field, const QString& key, int fallback,
                                                bool runFieldAction)
{
    // Stores the field's text first, so a number typed but not yet committed survives the click;
    // the code below reads its number back from the store, not from the field.
    if (runFieldAction)
        onSignedField(box, field, key, fallback);
    const qint64 stored = storedInteger(key).value_or(0);
    // The sign is dropped to get the number to show: a stored -4 gives 4. A missing key and a
    // stored 0 both arrive here as 0 and give the fallback.
    const int magnitude = stored == 0 ? fallback : int(std::abs(stored));
    field->setText(QString::number(magnitude));
    field->setEnabled(box->isChecked());
    defaults().setValue(key, S::storedSignedValue(magnitude, box->isChecked(), fallback));
}

void BriskenPrefsActiveScanPane::onTextFieldIperfStreams()
{
    onSignedField(checkIperfUseStreams, textFieldIperfStreams, S::kIperfStreams, S::kDefaultStreams);
}

void BriskenPrefsActiveScanPane::onTextFieldIperfBufferSize()
{
    onSignedField(checkIperfUseBufferSize, textFieldIperfBufferSize, S::kIperfBufferSize, S::kDefaultBufferSize);
}

void BriskenPrefsActiveScanPane::onCheckIperfUseStreamsCount()
{
    onSignedOption(checkIperfUseStreams, textFieldIperfStreams, S::kIperfStreams, S::kDefaultStreams, true);
}

void BriskenPrefsActiveScanPane::onCheckIperfUseBufferSize()
{
    onSignedOption(checkIperfUseBufferSize, textFieldIperfBufferSize, S::kIperfBufferSize, S::kDefaultBufferSize, true);
    defaults().synchronize();
}

// Runs the address slots directly, because a field still being edited may not have sent
// editingFinished when the test starts. The sample sizes are left out, as the connection test
// passes its own size.
void BriskenPrefsActiveScanPane::applyHTTPSettings()
{
    onTextFieldPrefsHTTPDownloadURL();
    onTextFieldPrefsHTTPUploadURL();
}

// Stores the iperf3 fields before a test, including those whose editing has not finished. A
// refused port does not stop the sequence; the port stored before stays in force and the notice
// says so.
void BriskenPrefsActiveScanPane::applyIperfSettings()
{
    onTextFieldIperfServerHost();
    onTextFieldIperfServerPort();
    onTextFieldIperfTestDuration();
    onTextFieldIperfUDPTestSpeed();
    onTextFieldIperfStreams();
    onTextFieldIperfBufferSize();
}

// Shows the alert with show, not exec, so it returns at once and the event loop can deliver the
// test's result. OK is disabled until finishAlert is called.
QMessageBox* BriskenPrefsActiveScanPane::showWaitingAlert(const QString& title)
{
    auto* alert = new QMessageBox(QMessageBox::Information, title,
                                  localized("IPERF_TEST_SETTINGS_ALERT_WAIT_TESTING", "Please wait while testing..."),
                                  QMessageBox::Ok, window());
    // The alert deletes itself when closed, which is why callers keep it in a QPointer and not as
    // a plain pointer.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // Blocks input to the pane's window while the alert is open, so the test buttons cannot be
    // clicked again during a test.
    alert->setWindowModality(Qt::WindowModal);
    alert->button(QMessageBox::Ok)->setEnabled(false);
    alert->show();
    return alert;
}

void BriskenPrefsActiveScanPane::finishAlert(QMessageBox* alert, const QString& text, bool failed)
{
    // The alert arrives as null if it was closed and deleted before the test ended; there is then
    // nobody left to tell.
    if (!alert)
        return;
    alert->setText(text);
    alert->setIcon(failed ? QMessageBox::Critical : QMessageBox::Information);
    alert->button(QMessageBox::Ok)->setEnabled(true);
}

// Tests the two addresses one after the other without blocking: the download test's receiver calls
// finishDownload, which starts the upload test, whose receiver calls finishUpload, which fills in
// the alert. These steps run on the main thread, so the shared Steps needs no lock.
void BriskenPrefsActiveScanPane::onButtonPrefsTestHTTP()
{
    applyHTTPSettings();
    const QString download = defaults().stringForKey(S::kDownloadURL);
    const QString upload = defaults().stringForKey(S::kUploadURL);
    // Read back after storing, since normalizing may have emptied an address. No alert opens here;
    // the pane's notice already asks for a server.
    if (download.isEmpty() || upload.isEmpty())
        return;
    QPointer<QMessageBox> alert = showWaitingAlert(localized("HTTP_TEST_SETTINGS_ALERT_TITLE", "Testing HTTP settings"));
    // Lives past this method, which returns while the transfer is still running. It holds the
    // current test and its receiver, and carries the download outcome over to the end of the
    // upload.
    struct Steps {
        QString downloadFailure;
        QString uploadFailure;
        std::shared_ptr<ORSpeedTest> test;
        std::shared_ptr<ORSpeedTestDelegate> receiver;
    };
    auto steps = std::make_shared<Steps>();
    QPointer<BriskenPrefsActiveScanPane> self(this);
    // The pane may be destroyed during the test, so it is reached through a QPointer. The alert
    // step is skipped in that case, but the release at the end still takes place.
    auto finishUpload = [self, alert, steps](bool failed) {
        if (failed)
            steps->uploadFailure = localized("FAIL_TEST_UPLOAD_SERVER", "Upload speed test is not available on this server");
        QStringList failures;
        // Download comes first, so when both fail the alert shows two lines in the order of the
        // tests; when one fails, just its own line.
        for (const QString& f : {steps->downloadFailure, steps->uploadFailure}) {
            if (!f.isEmpty())
                failures << f;
        }
        if (self)
            self->finishAlert(alert, failures.isEmpty() ? localized("IPERF_TEST_SETTINGS_ALERT_TEST_DONE_OK", "Test done OK.")
                                                        : failures.join(QLatin1Char('\n')),
                              !failures.isEmpty());
        // Breaks an ownership ring: steps owns the receiver, the receiver owns this callback, and
        // the callback owns steps. Without these resets none of them would ever be freed.
        steps->test.reset();
        steps->receiver.reset();
    };
    // A failed download is noted but does not end the run: the upload is tested anyway, so one
    // click reports on both addresses.
    auto finishDownload = [steps, upload, finishUpload](bool failed) {
        if (failed)
            steps->downloadFailure = localized("FAIL_TEST_DOWNLOAD_SERVER", "Download speed test is not available on this server");
        // Replaces the download receiver, and with it the stored copy of this callback. The copy
        // now running belongs to the queued call, so it is not destroyed under itself.
        steps->receiver = std::make_shared<HttpTestReceiver>(finishUpload);
        steps->test = ORSpeedTest::speedTest();
        steps->test->setDelegate(steps->receiver);
        steps->test->testHTTPUploadSpeedWithURLStr(upload, 10024);
    };
    steps->receiver = std::make_shared<HttpTestReceiver>(finishDownload);
    steps->test = ORSpeedTest::speedTest();
    // The receiver is attached before the transfer starts, so that no result can arrive without
    // anyone to take it.
    steps->test->setDelegate(steps->receiver);
    steps->test->testHttpDownloadSpeedWithURLStr(download, 10024);
}

// Stores the fields first because testIperfSettings is passed no values, then runs it on a thread
// of its own so the window keeps responding.
void BriskenPrefsActiveScanPane::onButtonPrefsIperfTest()
{
    applyIperfSettings();
    QPointer<QMessageBox> alert = showWaitingAlert(localized("IPERF_TEST_SETTINGS_ALERT_TITLE", "Testing iperf3 settings"));
    QPointer<BriskenPrefsActiveScanPane> self(this);
    // The detached thread merely carries the two QPointers along; they are checked and used back
    // on the main thread, where the objects they watch live and die.
    std::thread([self, alert] {
        const std::optional<QString> failure = ORSpeedTest::speedTest()->testIperfSettings();
        // Widgets may be touched on the main thread only, so the outcome is queued to it. An empty
        // failure means the test passed; otherwise its text goes on the line below the general
        // message.
        QMetaObject::invokeMethod(qApp, [self, alert, failure] {
            if (!self)
                return;
            if (failure)
                self->finishAlert(alert, QStringLiteral("%1\n%2").arg(localized("MsgBox_Text_IperfTestFailedFormat", "Test failed."), *failure), true);
            else
                self->finishAlert(alert, localized("IPERF_TEST_SETTINGS_ALERT_TEST_DONE_OK", "Test done OK."), false);
        }, Qt::QueuedConnection);
    }).detach();
}
