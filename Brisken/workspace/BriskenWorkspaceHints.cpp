/*
 * Chooses the help text that fits the state of the workspace and shows it in a closable bar over
 * the map. A situation goes through hintFor, which hands heat-map cases to hintForVisualization
 * and its table of texts per kind; the result reaches the bar through showHintWithText, which
 * queues applyHint. The bar keeps the current hint even while hidden, so that it can be brought
 * back, and compares its text with the list of closed texts. That list is read from the defaults
 * once, in the constructor, and written back whenever a hint is closed or reopened.
 */
#include "BriskenWorkspaceHints.h"

#include "platform/BriskenDefaults.h"
#include "utilities/BriskenLocalization.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

namespace {

// The stored entries are the hint texts as displayed, not their keys. A hint whose wording or
// translation changes therefore counts as new and appears again, and one text shared by several
// kinds is closed for all of them at once.
const QString kClosedHintsKey = QStringLiteral("closedHints");

// One row of the table that hintForVisualization searches. Kinds 0 and 2 have two rows, one for
// survey and one for planning snapshots; the other kinds up to 22 have one row for both.
struct KindHint {
    int kind;
    // -1 any snapshot, 0 survey only, 1 planning only.
    int planning;
    // Key and text are handed to localized() together, so a new row needs both.
    const char* key;
    const char* text;
    // The help page's topic; none for kinds without a page.
    const char* topic;
};

// clang-format off
const KindHint kKindHints[] = {
    { 0, 0, "VISUALIZE_HINT_RSSI", "The signal level is the strength of your Wi-Fi signal. A signal level itself is not that important. In actual environments Signal-to-Noise Ratio is what matters and what's indicated.", "signal-level" },
    { 0, 1, "VISUALIZE_HINT_RSSI_PLANNING", "Click or hover anywhere on your surveyed map to see the data for the networks broadcasting in that exact spot. You are currently viewing the Signal Level heatmap - it represents the strength of your Wi-Fi signal. A strong Wi-Fi signal is essential for browsing the web, checking emails, streaming content, video conferencing, etc.", "signal-level" },
    { 1, -1, "VISUALIZE_HINT_SNR", "The signal-to-noise ratio compares the level of the Wi-Fi signal to the level of background noise.", "signal-to-noise-ratio" },
    { 2, 0, "VISUALIZE_HINT_SIR", "The signal-to-interference ratio is similar to the signal-to-noise ratio, but in this case the interference is specific to co-channel interference from other radio transmitters.", "signal-to-interference-ratio" },
    { 2, 1, "VISUALIZE_HINT_SIR_PLANING", "Click or hover anywhere on your surveyed map to see the data for the networks broadcasting in that exact spot. You are currently viewing the Signal-to-interference Ratio heatmap. The interference in the signal-to-interference ratio is specific to co-channel interference from other Wi-Fi devices.", "signal-to-interference-ratio" },
    { 3, -1, "VISUALIZE_HINT_RSSI_SECONDARY", "Secondary Signal Strength shows the second strongest RSSI on any given location on the map. This heatmap helps to ensure smooth roaming for clients and quality of service for certain latency-sensitive applications, such as VoIP calls.", "secondary-signal-level" },
    { 4, -1, "VISUALIZE_HINT_APS_COUNT", "This report will show you the number of access points detectable from each measuring point.", "access-point-count" },
    { 5, -1, "VISUALIZE_HINT_NOISE", "The noise level is the amount of outside interference detected at each measurement point. Interference negatively affects your Wi-Fi signal.", "noise-level" },
    { 6, -1, "VISUALIZE_HINT_FREQ_COV", "Quickly analyze Wi-Fi coverage by frequencies: 2.4GHz, 5GHz, 6GHz or mixed.", "frequency-band-coverage" },
    { 7, -1, "VISUALIZE_HINT_PHY_MODE", "This report visualizes your area by Wi-Fi protocols/modes and displays where 802.11a/b/g/n/ac/ax mode is used.", "phy-mode-coverage" },
    { 8, -1, "VISUALIZE_HINT_DOWN_SPEED", "Download speed is the rate that information can be downloaded from the Internet. It is measured in Mbps (megabits per second). Brisken calculates this speed during Active Scanning.", "download-speed" },
    { 9, -1, "VISUALIZE_HINT_UPLOAD_SPEED", "Upload speed is the rate that information can be uploaded from a device connected to the network to the Internet. It is measured in Mbps (megabits per second). Brisken calculates this speed during Active Scanning.", "upload-speed" },
    { 10, -1, "VISUALIZE_HINT_TX_RATE", "Wireless transmit rate is the rate at which a device connected to the Wi-Fi network and the Access Point it is connected to can exchange information.", "wireless-transmit-rate" },
    { 11, -1, "VISUALIZE_HINT_IPERF_TCP_DOWN_SPEED", "Click or hover anywhere on your surveyed map to see the data for the networks broadcasting in that exact spot. Iperf download speed test allows you to measure the throughput of devices exclusively in your network without engaging an external server. The TCP mode demonstrates the max bandwidth available between two hosts.", nullptr },
    { 12, -1, "VISUALIZE_HINT_IPERF_TCP_UPLOAD_SPEED", "Click or hover anywhere on your surveyed map to see the data for the networks broadcasting in that exact spot. Iperf upload speed test allows you to measure the throughput of devices exclusively on your network without engaging an external server. The TCP mode demonstrates the max bandwidth available between two hosts.", nullptr },
    { 13, -1, "VISUALIZE_HINT_IPERF_UDP_DOWN_SPEED", "Click or hover anywhere on your surveyed map to see the data for the networks broadcasting in that exact spot. Iperf download speed test allows you to measure the throughput of devices exclusively on your network without engaging an external server. The UDP mode demonstrates jitter and bandwidth.", nullptr },
    { 14, -1, "VISUALIZE_HINT_IPERF_UDP_UPLOAD_SPEED", "Click or hover anywhere on your surveyed map to see the data for the networks broadcasting in that exact spot. Iperf upload speed test allows you to measure the throughput of devices exclusively on your network without engaging an external server. The UDP mode demonstrates jitter and bandwidth.", nullptr },
    { 15, -1, "VISUALIZE_HINT_UDP_JITTER", "Jitter means inter-packet delay variance. A UDP jitter operation measures unidirectional and bidirectional jitters so that you can verify whether the network can carry jitter-sensitive services such as real-time voice and video services.", nullptr },
    { 16, -1, "TROUBLE_DESCR_SNR_STR", "Areas that are yellow on this map have a low SNR. Red means that the SNR in those spots is critically low. This may be caused either by low signal level, or by a high level of noise - neither is good. Client devices might not be able to communicate with APs effectively in these spots.", "troubleshooting-snr" },
    { 17, -1, "TROUBLE_DESCR_RSSI_STR", "Yellow and red areas on this heatmap indicate spots with low or no signal from the selected APs. Signal level is one of the most important parameters to keep an eye on. There are a number of ways to increase signal levels, and they are listed in our knowledgebase.", "troubleshooting-signal-level" },
    { 18, -1, "TROUBLE_DESCR_NOISE_STR", "Look for yellow (high noise) and red (extremely high noise) spots on the map. Any electronic device may represent a source of digital noise. It's important to apply your best effort to minimize their effect on your networks.", "troubleshooting-noise" },
    { 19, -1, "TROUBLE_DESCR_SIR_STR", "Low SIR areas caused by channel interference exist in most WLANs. This doesn't necessarily mean that your network has reliability or other issues. But you should consider your options if the areas with low SIR (yellow and red) are large enough or are located near your APs.", "troubleshooting-sir" },
    { 20, -1, "TROUBLE_DESCR_RSSI_SECONDARY_STR", "Yellow and red areas on this heatmap indicate spots with low or no secondary signal from the selected APs. Secondary Signal Strength shows the second strongest RSSI on any given location on the map.", "troubleshooting-secondary-signal-level" },
    { 21, -1, "TROUBLE_DESCR_DOWN_SPEED_STR", "Low download speeds can result in users reporting slow Internet connection. Look for yellow and red areas - these are the ones with poor Internet download speed. If the map is green, you probably don't have to worry.", "troubleshooting-download-rate" },
    { 22, -1, "TROUBLE_DESCR_UP_SPEED_STR", "Internet upload rates become critical for certain tasks like transmitting streaming audio and video, content sharing, video conferencing, etc. Check the map for anything non-green, hover over those areas for details, and follow our advice if possible.", "troubleshooting-upload-rate" },
};
// clang-format on

} // namespace

// Joins the configured address and a topic with exactly one slash at the seam: a base ending in
// "/help" and one ending in "/help/" both give "/help/noise-level" for the topic "noise-level".
// The returned URL is empty when nothing is configured, which richText takes as a hint without a
// link.
QUrl BriskenWorkspaceHints::helpPage(const QString& topic)
{
    // No help pages are published, so no address is built in: a hint links only to pages the
    // user's setting names, and says nothing of help otherwise.
    QString base = BriskenDefaults::standard().stringForKey(QString::fromLatin1(kHelpBaseKey), QString()).trimmed();
    // The setting was trimmed above, so one that holds only spaces counts as not set.
    if (base.isEmpty())
        return QUrl();
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return QUrl(base + topic);
}

// Looks up the row for the kind, then lets the number of selected networks replace its text. A
// kind without a row gives a hint with empty text rather than nullopt, unless one of the selection
// texts applies; applyHint hides the bar in both cases.
std::optional<BriskenHint> BriskenWorkspaceHints::hintForVisualization(int kind, bool planningSnapshot, int selectedCount, bool projectEmpty)
{
    if (projectEmpty)
        return std::nullopt;
    const KindHint* found = nullptr;
    // The first matching row wins, so a row for one snapshot type has to stand before a general
    // row of the same kind. With kind 2 and a planning snapshot, the survey row fails on 0 == 1
    // and the next row matches on 1 == 1.
    for (const KindHint& row : kKindHints) {
        if (row.kind == kind && (row.planning < 0 || row.planning == int(planningSnapshot))) {
            found = &row;
            break;
        }
    }
    BriskenHint hint;
    if (found) {
        hint.text = localized(found->key, found->text);
        // Without this test a null topic would become an empty string, and the hint would link to
        // the bare base address of the help pages.
        if (found->topic)
            hint.link = helpPage(QString::fromLatin1(found->topic));
    }
    // These two kinds map the second strongest signal, which takes at least two networks. Only the
    // text is replaced; the link to the kind's help page stays.
    if ((kind == 3 || kind == 20) && selectedCount < 2)
        hint.text = localized("VISUALIZE_HINT_NOT_ENOUGH_SELECTION",
                              "Currently not enough networks are selected, the visualization is empty. Please select the 2 or more "
                              "networks of interest in the left sidebar.");
    // Comes after the test for two networks so that it has the last word. Kind 3 with nothing
    // selected passes both tests and ends with this text, while kind 3 with one network keeps the
    // previous one.
    if (selectedCount <= 0)
        hint.text = localized("VISUALIZE_HINT_NO_SELECTION", "Currently no networks are selected, the visualization is empty. "
                                                             "Please select the networks of interest in the left sidebar.");
    return hint;
}

// The order of the tests is the priority: an empty project has no hint, then come the two editing
// modes, then the heat map, and the scan or router instructions are left for when nothing else
// applies. While levels are being aligned over a heat map, for example, the alignment text is
// returned and the kind is not looked at.
std::optional<BriskenHint> BriskenWorkspaceHints::hintFor(const BriskenHintSituation& situation)
{
    if (situation.projectEmpty)
        return std::nullopt;
    if (situation.editingFloorCutouts)
        return BriskenHint { localized("Text_FloorCutoutsHint",
                                       "Draw a cutout in the floor slab to mark an opening between levels, such as a stairwell or atrium. "
                                       "A solid slab weakens the Wi-Fi signal passing between levels, but a cutout lets it pass through "
                                       "freely — for a more accurate multi-floor heatmap."),
                             QUrl() };
    if (situation.aligningLevels)
        return BriskenHint { localized("Text_AlignLevelsHint",
                                       "Align the levels so your heatmap is calculated correctly. Drag the top level to line it up with "
                                       "the level beneath it, or use the quick‑align tools in the toolbar above. Once the levels match, "
                                       "click Apply to save the alignment."),
                             QUrl() };
    // The kind and the number of selected networks matter only on this path. The project is known
    // not to be empty here, so the call returns a hint, though its text may be empty.
    if (situation.heatmapMode)
        return hintForVisualization(situation.kind, situation.planningSnapshot, situation.selectedCount, situation.projectEmpty);
    if (situation.planningSnapshot)
        return BriskenHint { localized("HINT_PLANNING_ADD_ROUTER",
                                       "Click anywhere on the map to place a router of your choice. Once all your potential routers are "
                                       "placed in desired spots with selected parameters, click Heatmaps at the top right to generate "
                                       "predictive Wi-Fi heatmaps. Note that you can drag your routers as needed even after they are "
                                       "placed in their designated spots, but before you build a heatmap."),
                             QUrl() };
    return BriskenHint { localized("HINT_SURVEY_SCAN",
                                   "Click the spot on the map corresponding with your actual location and hold still while the scan is "
                                   "in progress. Once the measurements are taken, move on to the next position. The more measurements - "
                                   "the more precise results you'll get. Three sampling points are the minimum required, but we "
                                   "encourage you to take as many as you see fit. Once done - click Heatmaps at the top right."),
                         QUrl() };
}

// Builds the markup for the label, which always reads its text as rich text. Anything taken from
// the hint has to be escaped here, or a "<" in it would be read as a tag.
QString BriskenWorkspaceHints::richText(const BriskenHint& hint)
{
    QString text = hint.text.toHtmlEscaped();
    // Both values go into a single arg() call, which fills the markers in one pass. With two
    // chained calls, a percent-encoded part of the address such as "%2F" could be taken for the
    // marker %2 and be overwritten by the title. The address is HTML-escaped as well because it
    // stands inside a quoted attribute.
    if (hint.link.isValid() && !hint.link.isEmpty())
        text += QStringLiteral(" <a href=\"%1\">%2</a>")
                    .arg(hint.link.toString(QUrl::FullyEncoded).toHtmlEscaped(),
                         localized("HINT_LINK_TITLE", "Find out more…").toHtmlEscaped());
    return text;
}

// Builds the label and the close button, loads the closed texts and leaves the bar hidden. The
// list has to be loaded before the first applyHint, which decides from it whether to show the bar.
BriskenHintBar::BriskenHintBar(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("hintView"));
    setAutoFillBackground(true);
    setFrameShape(QFrame::StyledPanel);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("labelHintView"));
    // Always rich text: the hint is escaped, so only our own link is markup.
    label_->setTextFormat(Qt::RichText);
    label_->setWordWrap(true);
    label_->setTextInteractionFlags(Qt::TextBrowserInteraction);
    QFont font = label_->font();
    font.setPixelSize(13);
    label_->setFont(font);
    // QLabel does not open links by itself unless told to, so the click is handled here. The
    // signal goes out first, so directly connected listeners hear of the link before the desktop
    // is asked to open it.
    connect(label_, &QLabel::linkActivated, this, [this](const QString& address) {
        const QUrl url(address);
        emit linkOpened(url);
        QDesktopServices::openUrl(url);
    });
    close_ = new QToolButton(this);
    close_->setObjectName(QStringLiteral("buttonCloseHint"));
    close_->setText(QStringLiteral("✕"));
    close_->setAutoRaise(true);
    close_->setToolTip(localized("HINT_CLOSE_TOOLTIP", "Close hint"));
    connect(close_, &QToolButton::clicked, this, &BriskenHintBar::onButtonCloseHint);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 6, 6, 6);
    // The stretch gives the label all the spare width, and the button keeps to the top corner when
    // a long hint wraps over several lines.
    layout->addWidget(label_, 1);
    layout->addWidget(close_, 0, Qt::AlignTop);

    // The settings file gives a list of one text back as that text: read either.
    for (const QString& closed : BriskenDefaults::standard().value(kClosedHintsKey).toStringList()) {
        // An empty text stands for "no hint" throughout the bar, so it must not get into the list.
        if (!closed.isEmpty())
            closedHints_ << closed;
    }
    // A child widget that was not hidden explicitly would appear together with its parent, as an
    // empty bar before any hint is set.
    hide();
}

// The work is queued even when the caller is already on the bar's thread, so currentText still
// gives the old hint right after the call; wait for hintShown to read the new one. The hint is
// captured by value because the caller's object may be gone by the time the lambda runs.
void BriskenHintBar::showHintWithText(const std::optional<BriskenHint>& hint)
{
    QPointer<BriskenHintBar> guard(this);
    QMetaObject::invokeMethod(
        this,
        [guard, hint] {
            if (guard)
                guard->applyHint(hint);
        },
        Qt::QueuedConnection);
}

// Runs on the bar's thread and makes the given hint the current one. No hint and a hint with empty
// text are treated alike: the label is cleared and the bar hides. hintShown is emitted in every
// case, also when the bar stays hidden because the text was closed earlier.
void BriskenHintBar::applyHint(const std::optional<BriskenHint>& hint)
{
    current_ = hint.value_or(BriskenHint());
    if (current_.text.isEmpty()) {
        label_->clear();
        hide();
    } else {
        label_->setText(BriskenWorkspaceHints::richText(current_));
        setVisible(!closedHints_.contains(current_.text));
        // After setVisible(true) the bar is still not visible while its window is not shown. When
        // it is, raising puts it above its sibling widgets.
        if (isVisible())
            raise();
    }
    emit hintShown();
}

// The current hint is kept, so toggleCurrentHint can still reopen it. The list is saved only when
// it has changed; a second click on the same text adds no duplicate.
void BriskenHintBar::onButtonCloseHint()
{
    if (!current_.text.isEmpty() && !closedHints_.contains(current_.text)) {
        closedHints_ << current_.text;
        saveHintsState();
    }
    hide();
}

// Changes the closed list first and then derives the visibility from it, so that what is on screen
// and what is stored agree. Without a current hint there is nothing to toggle, and the list stays
// as it is.
void BriskenHintBar::toggleCurrentHint()
{
    if (current_.text.isEmpty())
        return;
    // isHidden tells whether the bar itself was hidden, whatever the state of its window;
    // isVisible would also be false for an open hint in a window that is not shown, and the
    // command would then do the reverse.
    if (isHidden())
        closedHints_.removeAll(current_.text);
    else if (!closedHints_.contains(current_.text))
        closedHints_ << current_.text;
    saveHintsState();
    setVisible(!closedHints_.contains(current_.text));
}

// Writes the whole list in place of the stored one, so texts removed by toggleCurrentHint
// disappear from the settings too.
void BriskenHintBar::saveHintsState()
{
    BriskenDefaults& defaults = BriskenDefaults::standard();
    QVariantList stored;
    // as_const keeps the loop from detaching the shared list, which would copy it just to read it.
    for (const QString& text : std::as_const(closedHints_))
        stored << text;
    defaults.setValue(kClosedHintsKey, stored);
    defaults.synchronize();
}
