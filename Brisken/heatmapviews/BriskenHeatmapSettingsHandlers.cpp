/*
 * Creates the rows that edit heat-map settings, once for the panel and once for the preferences,
 * and moves values between them and the stored records. rowTable and kKinds are the data behind
 * it: a kind names its record fields, the factor between stored and shown numbers and its rows. A
 * user's edit enters through valueRowChanged or legendTypeChanged, which reload the records,
 * change them, bring related rows into line, call the hooks and save. Resets reload first too and
 * end in finishReset. Hooks are optional, so each is tested before it is called.
 */
#include "BriskenHeatmapSettingsHandlers.h"

#include "BriskenHeatmapDataScale.h"
#include "BriskenHeatmapLegend.h"
#include "controls/BriskenPrefsPaneLayout.h"
#include "controls/ORBriskenVisualizationSettingsView.h"
#include "utilities/BriskenLocalization.h"
#include "utilities/BriskenVisualization.h"

#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QLineEdit>

#include <cmath>

namespace {

using VField = ORAdvancedExportVisualizationSettings::DoubleField;
using TField = ORAdvancedExportTroubleSettings::Field;

// Limits in dBm for the kinds handled by signalRangeRule. The signal rows in the table spell out
// the same -96 and -10, so a change has to be made in both places.
constexpr int kSignalFloor = -96;
constexpr int kSignalCeiling = -10;

// The table every view and handler works from. Common rows first; then each kind's rows in the
// order they are shown.
const std::vector<BriskenHeatmapSettingsRowSpec>& rowTable()
{
    // Built on the first call and never changed, so references to it stay valid. A row's position
    // is its identity: makeRows stores the widgets of both views at the same index, and
    // kAPDetectionRow and kDetailLevelRow point at the first two entries. Minimum and maximum are
    // in the unit shown, not the stored one.
    static const std::vector<BriskenHeatmapSettingsRowSpec> rows = {
        {"viewSettingsMinRSSIShowAP", "MIN_SHOW_AP_VALUE_CAPTION_TEMPLATE_Mac", "AP detection sensitivity:", -96, -10, "DBM_STR", "dBm", "minRSSIShowAPValueChanged"},
        {"viewSettingsMapDetailLevel", "Text_HeatmapDetailLevel", "Heatmap detail level", 1, 4, nullptr, nullptr, "heatmapDetailsLevelChanged"},
        {"viewSettingsMinSignalValue", "MIN_VALUE_CAPTION_TEMPLATE_Mac", "Min signal level:", -96, -10, "DBM_STR", "dBm", "minSignalValueChanged"},
        {"viewSettingsMaxSignalValue", "MAX_VALUE_CAPTION_TEMPLATE_Mac", "Max signal level:", -96, -10, "DBM_STR", "dBm", "maxSignalValueChanged"},
        {"viewSettingsMinSNRValue", "MIN_SNR_VALUE_CAPTION_TEMPLATE_Mac", "Min signal-to-noise ratio:", 0, 86, "DB_STR", "dB", "minSNRValueChanged"},
        {"viewSettingsMaxSNRValue", "MAX_SNR_VALUE_CAPTION_TEMPLATE_Mac", "Max signal-to-noise ratio:", 0, 86, "DB_STR", "dB", "maxSNRValueChanged"},
        {"viewSettingsMinSIRValue", "MIN_SIR_VALUE_CAPTION_TEMPLATE_Mac", "Min signal-to-interference ratio:", 0, 86, "DB_STR", "dB", "minSIRValueChanged"},
        {"viewSettingsMaxSIRValue", "MAX_SIR_VALUE_CAPTION_TEMPLATE_Mac", "Max signal-to-interference ratio:", 0, 86, "DB_STR", "dB", "maxSIRValueChanged"},
        {"viewSettingsMinSecondarySignalValue", "MIN_SECONDARY_SIGNAL_CAPTION_TEMPLATE_Mac", "Minimum secondary signal level:", -96, -10, "DBM_STR", "dBm", "minSecondarySignalValueChanged"},
        {"viewSettingsMaxSecondarySignalValue", "MAX_SECONDARY_SIGNAL_CAPTION_TEMPLATE_Mac", "Maximum secondary signal level:", -96, -10, "DBM_STR", "dBm", "maxSecondarySignalValueChanged"},
        {"viewSettingsRssiForAPCountCoverage", "MIN_AP_VALUE_CAPTION_TEMPLATE", "Min signal level for AP:", -96, -10, "DBM_STR", "dBm", "rssiApCountCoverageValueChanged"},
        {"viewSettingsMinNoiseValue", "MIN_NOISE_VALUE_CAPTION_TEMPLATE_Mac", "Min noise level:", -96, -10, "DBM_STR", "dBm", "minNoiseValueChanged"},
        {"viewSettingsMaxNoiseValue", "MAX_NOISE_VALUE_CAPTION_TEMPLATE_Mac", "Max noise level:", -96, -10, "DBM_STR", "dBm", "maxNoiseValueChanged"},
        {"viewSettingsRssiForFreqCoverage", "MIN_VALUE_CAPTION_FREQUENCY_COVERAGE", "Frequency coverage signal level:", -96, -10, "DBM_STR", "dBm", "rssiForFreqCoverageValueChanged"},
        {"viewSettingsRssiForModeCoverage", "MIN_VALUE_CAPTION_MODE_COVERAGE", "Mode PHY coverage signal level:", -96, -10, "DBM_STR", "dBm", "rssiForModeCoverageValueChanged"},
        {"viewSettingsMinDownloadSpeed", "MIN_DOWN_SPEED_VALUE_CAPTION_TEMPLATE_Mac", "Min download speed:", 0, 10000, "MBPS_STR", "Mbps", "minDownSpeedValueChanged"},
        {"viewSettingsMaxDownloadSpeed", "MAX_DOWN_SPEED_VALUE_CAPTION_TEMPLATE_Mac", "Max download speed:", 0, 10000, "MBPS_STR", "Mbps", "maxDownSpeedValueChanged"},
        {"viewSettingsMinUploadSpeed", "MIN_UP_SPEED_VALUE_CAPTION_TEMPLATE_Mac", "Min upload speed:", 0, 10000, "MBPS_STR", "Mbps", "minUpSpeedValueChanged"},
        {"viewSettingsMaxUploadSpeed", "MAX_UP_SPEED_VALUE_CAPTION_TEMPLATE_Mac", "Max upload speed:", 0, 10000, "MBPS_STR", "Mbps", "maxUpSpeedValueChanged"},
        {"viewSettingsMinTxRate", "MIN_TX_RATE_VALUE_CAPTION_TEMPLATE_Mac", "Min transmit rate:", 0, 10000, "MBPS_STR", "Mbps", "minTxRateValueChanged"},
        {"viewSettingsMaxTxRate", "MAX_TX_RATE_VALUE_CAPTION_TEMPLATE_Mac", "Max transmit rate:", 0, 10000, "MBPS_STR", "Mbps", "maxTxRateValueChanged"},
        {"viewSettingsMinIperfTCPDownloadSpeed", "MIN_IPERF_TCP_DOWN_SPEED_VALUE_CAPTION_TEMPLATE_Mac", "Min iperf TCP download speed:", 0, 10000, "MBPS_STR", "Mbps", "minIperfTCPDownSpeedValueChanged"},
        {"viewSettingsMaxIperfTCPDownloadSpeed", "MAX_IPERF_TCP_DOWN_SPEED_VALUE_CAPTION_TEMPLATE_Mac", "Max iperf TCP download speed:", 0, 10000, "MBPS_STR", "Mbps", "maxIperfTCPDownSpeedValueChanged"},
        {"viewSettingsMinIperfTCPUploadSpeed", "MIN_IPERF_TCP_UP_SPEED_VALUE_CAPTION_TEMPLATE_Mac", "Min iperf TCP upload speed:", 0, 10000, "MBPS_STR", "Mbps", "minIperfTCPUpSpeedValueChanged"},
        {"viewSettingsMaxIperfTCPUploadSpeed", "MAX_IPERF_TCP_UP_SPEED_VALUE_CAPTION_TEMPLATE_Mac", "Max iperf TCP upload speed:", 0, 10000, "MBPS_STR", "Mbps", "maxIperfTCPUpSpeedValueChanged"},
        {"viewSettingsMinIperfUDPDownloadSpeed", "MIN_IPERF_UDP_DOWN_SPEED_VALUE_CAPTION_TEMPLATE_Mac", "Min iperf UDP download speed:", 0, 10000, "MBPS_STR", "Mbps", "minIperfUDPDownSpeedValueChanged"},
        {"viewSettingsMaxIperfUDPDownloadSpeed", "MAX_IPERF_UDP_DOWN_SPEED_VALUE_CAPTION_TEMPLATE_Mac", "Max iperf UDP download speed:", 0, 10000, "MBPS_STR", "Mbps", "maxIperfUDPDownSpeedValueChanged"},
        {"viewSettingsMinIperfUDPUploadSpeed", "MIN_IPERF_UDP_UP_SPEED_VALUE_CAPTION_TEMPLATE_Mac", "Min iperf UDP upload speed:", 0, 10000, "MBPS_STR", "Mbps", "minIperfUDPUpSpeedValueChanged"},
        {"viewSettingsMaxIperfUDPUploadSpeed", "MAX_IPERF_UDP_UP_SPEED_VALUE_CAPTION_TEMPLATE_Mac", "Max iperf UDP upload speed:", 0, 10000, "MBPS_STR", "Mbps", "maxIperfUDPUpSpeedValueChanged"},
        {"viewSettingsMinIperfUDPJitter", "MIN_IPERF_UDP_JITTER_VALUE_CAPTION_TEMPLATE_Mac", "Min iperf UDP jitter:", 0, 100, "MS_DIM_STR", "ms", "minIperfUDPJitterValueChanged"},
        {"viewSettingsMaxIperfUDPJitter", "MAX_IPERF_UDP_JITTER_VALUE_CAPTION_TEMPLATE_Mac", "Max iperf UDP jitter:", 0, 100, "MS_DIM_STR", "ms", "maxIperfUDPJitterValueChanged"},
        {"viewSettingsTroubleSNRCritical", "TROUBLE_SNR_CRITICAL_VALUE_CAPTION_TEMPLATE_Mac", "Critical signal-to-noise ratio:", 0, 86, "DB_STR", "dB", "criticalSNRValueChanged"},
        {"viewSettingsTroubleSNRGood", "TROUBLE_SNR_GOOD_VALUE_CAPTION_TEMPLATE_Mac", "Acceptable signal-to-noise ratio:", 0, 86, "DB_STR", "dB", "acceptableSNRValueChanged"},
        {"viewSettingsTroubleRSSICritical", "TROUBLE_RSSI_CRITICAL_VALUE_CAPTION_TEMPLATE_Mac", "Critical signal level:", -96, -10, "DBM_STR", "dBm", "criticalRSSIValueChanged"},
        {"viewSettingsTroubleRSSIGood", "TROUBLE_RSSI_GOOD_VALUE_CAPTION_TEMPLATE_Mac", "Acceptable signal level:", -96, -10, "DBM_STR", "dBm", "acceptableRSSIValueChanged"},
        {"viewSettingsTroubleNoiseCritical", "TROUBLE_NOISE_CRITICAL_VALUE_CAPTION_TEMPLATE_Mac", "Critical noise level:", -96, -10, "DBM_STR", "dBm", "criticalNoiseValueChanged"},
        {"viewSettingsTroubleNoiseGood", "TROUBLE_NOISE_GOOD_VALUE_CAPTION_TEMPLATE_Mac", "Acceptable noise level:", -96, -10, "DBM_STR", "dBm", "acceptableNoiseValueChanged"},
        {"viewSettingsTroubleSIRCritical", "TROUBLE_SIR_CRITICAL_VALUE_CAPTION_TEMPLATE_Mac", "Critical SIR:", 0, 86, "DB_STR", "dB", "criticalSIRValueChanged"},
        {"viewSettingsTroubleSIRGood", "TROUBLE_SIR_GOOD_VALUE_CAPTION_TEMPLATE_Mac", "Acceptable SIR:", 0, 86, "DB_STR", "dB", "acceptableSIRValueChanged"},
        {"viewSettingsTroubleRSSISecondaryCritical", "TROUBLE_RSSI_SECONDARY_CRITICAL_VALUE_CAPTION_TEMPLATE_Mac", "Critical secondary signal level:", -96, -10, "DBM_STR", "dBm", "criticalRSSISecondaryValueChanged"},
        {"viewSettingsTroubleRSSISecondaryGood", "TROUBLE_RSSI_SECONDARY_GOOD_VALUE_CAPTION_TEMPLATE_Mac", "Acceptable secondary signal level:", -96, -10, "DBM_STR", "dBm", "acceptableRSSISecondaryValueChanged"},
        {"viewSettingsTroubleDownSpeedCritical", "TROUBLE_DOWNLOAD_CRITICAL_VALUE_CAPTION_TEMPLATE_Mac", "Critical download speed:", 0, 10000, "MBPS_STR", "Mbps", "criticalDownSpeedValueChanged"},
        {"viewSettingsTroubleDownSpeedGood", "TROUBLE_DOWNLOAD_GOOD_VALUE_CAPTION_TEMPLATE_Mac", "Acceptable download speed:", 0, 10000, "MBPS_STR", "Mbps", "acceptableDownSpeedValueChanged"},
        {"viewSettingsTroubleUpSpeedCritical", "TROUBLE_UPLOAD_CRITICAL_VALUE_CAPTION_TEMPLATE_Mac", "Critical upload speed:", 0, 10000, "MBPS_STR", "Mbps", "criticalUpSpeedValueChanged"},
        {"viewSettingsTroubleUpSpeedGood", "TROUBLE_UPLOAD_GOOD_VALUE_CAPTION_TEMPLATE_Mac", "Acceptable upload speed:", 0, 10000, "MBPS_STR", "Mbps", "acceptableUpSpeedValueChanged"},
    };
    return rows;
}

constexpr int kAPDetectionRow = 0;
constexpr int kDetailLevelRow = 1;

// A name that is not in the table gives -1, which row() answers with null, so a misspelt name in
// kKinds makes a row vanish from its view without an error.
int rowIndexNamed(const char* property)
{
    const auto& rows = rowTable();
    for (size_t i = 0; i < rows.size(); ++i)
        if (qstrcmp(rows[i].panelProperty, property) == 0)
            return int(i);
    return -1;
}

struct KindEntry {
    // Tells which record first and second belong to: the troubleshooting one or the visualization
    // one. The same number means a different field in each.
    bool trouble;
    int first;
    int second; // -1: a threshold
    // Stored value = shown value * factor: 1e6 turns Mbps into bit/s and 1e-3 turns milliseconds
    // into seconds.
    double factor;
    // Says which row has to stay below the other. It is false for kind 18, where the critical
    // noise level lies above the good one.
    bool firstIsLower;
    const char* firstRow;
    const char* secondRow;
};

// Kinds 0 to 22 in order.
const KindEntry kKinds[] = {
    {false, VField::MinSignalValue, VField::MaxSignalValue, 1, true, "viewSettingsMinSignalValue", "viewSettingsMaxSignalValue"},
    {false, VField::MinSNRValue, VField::MaxSNRValue, 1, true, "viewSettingsMinSNRValue", "viewSettingsMaxSNRValue"},
    {false, VField::MinSIRValue, VField::MaxSIRValue, 1, true, "viewSettingsMinSIRValue", "viewSettingsMaxSIRValue"},
    {false, VField::MinSecondarySignalValue, VField::MaxSecondarySignalValue, 1, true, "viewSettingsMinSecondarySignalValue", "viewSettingsMaxSecondarySignalValue"},
    {false, VField::RssiForAPCountCoverage, -1, 1, true, "viewSettingsRssiForAPCountCoverage", nullptr},
    {false, VField::MinNoiseValue, VField::MaxNoiseValue, 1, true, "viewSettingsMinNoiseValue", "viewSettingsMaxNoiseValue"},
    {false, VField::RssiForFreqCoverage, -1, 1, true, "viewSettingsRssiForFreqCoverage", nullptr},
    {false, VField::RssiForModeCoverage, -1, 1, true, "viewSettingsRssiForModeCoverage", nullptr},
    {false, VField::MinDownloadSpeed, VField::MaxDownloadSpeed, 1e6, true, "viewSettingsMinDownloadSpeed", "viewSettingsMaxDownloadSpeed"},
    {false, VField::MinUploadSpeed, VField::MaxUploadSpeed, 1e6, true, "viewSettingsMinUploadSpeed", "viewSettingsMaxUploadSpeed"},
    {false, VField::MinTxRate, VField::MaxTxRate, 1, true, "viewSettingsMinTxRate", "viewSettingsMaxTxRate"},
    {false, VField::MinIperfTCPDownloadSpeed, VField::MaxIperfTCPDownloadSpeed, 1e6, true, "viewSettingsMinIperfTCPDownloadSpeed", "viewSettingsMaxIperfTCPDownloadSpeed"},
    {false, VField::MinIperfTCPUploadSpeed, VField::MaxIperfTCPUploadSpeed, 1e6, true, "viewSettingsMinIperfTCPUploadSpeed", "viewSettingsMaxIperfTCPUploadSpeed"},
    {false, VField::MinIperfUDPDownloadSpeed, VField::MaxIperfUDPDownloadSpeed, 1e6, true, "viewSettingsMinIperfUDPDownloadSpeed", "viewSettingsMaxIperfUDPDownloadSpeed"},
    {false, VField::MinIperfUDPUploadSpeed, VField::MaxIperfUDPUploadSpeed, 1e6, true, "viewSettingsMinIperfUDPUploadSpeed", "viewSettingsMaxIperfUDPUploadSpeed"},
    {false, VField::MinIperfUDPJitter, VField::MaxIperfUDPJitter, 1e-3, true, "viewSettingsMinIperfUDPJitter", "viewSettingsMaxIperfUDPJitter"},
    {true, TField::SnrCritical, TField::SnrGood, 1, true, "viewSettingsTroubleSNRCritical", "viewSettingsTroubleSNRGood"},
    {true, TField::RssiCritical, TField::RssiGood, 1, true, "viewSettingsTroubleRSSICritical", "viewSettingsTroubleRSSIGood"},
    {true, TField::NoiseCritical, TField::NoiseGood, 1, false, "viewSettingsTroubleNoiseCritical", "viewSettingsTroubleNoiseGood"},
    {true, TField::SirCritical, TField::SirGood, 1, true, "viewSettingsTroubleSIRCritical", "viewSettingsTroubleSIRGood"},
    {true, TField::RssiSecondaryCritical, TField::RssiSecondaryGood, 1, true, "viewSettingsTroubleRSSISecondaryCritical", "viewSettingsTroubleRSSISecondaryGood"},
    {true, TField::DownSpeedCritical, TField::DownSpeedGood, 1e6, true, "viewSettingsTroubleDownSpeedCritical", "viewSettingsTroubleDownSpeedGood"},
    {true, TField::UpSpeedCritical, TField::UpSpeedGood, 1e6, true, "viewSettingsTroubleUpSpeedCritical", "viewSettingsTroubleUpSpeedGood"},
};

// A stored value as a row shows it, or a bound one unit away: computed in floating point, then
// truncated toward zero.
qint64 shown(double stored, double factor, double offset = 0)
{
    // Jitter is shown as seconds times 1000: dividing by 0.001 would turn a stored 0.03 s into
    // 29.999… and so show 29 ms.
    const double inRowUnits = factor < 1 ? stored * std::round(1 / factor) : stored / factor;
    // The offset is added before the cut, so a bound is one whole unit from the shown value even
    // for a fraction: 25.5 shows as 25, with 24 and 26 as its neighbours. Negative values move
    // towards zero, -67.5 to -67.
    return qint64(std::trunc(inRowUnits + offset));
}

QString rowTitle(const BriskenHeatmapSettingsRowSpec& spec)
{
    return localizedString(QString::fromLatin1(spec.titleKey), QString::fromUtf8(spec.title));
}

} // namespace

// Strips the 12 letters of viewSettings, so a panelProperty has to begin with exactly that prefix.
// makeRows and rowNamed both use the result, which keeps object names and lookup equal.
QString BriskenHeatmapSettingsRowSpec::preferencesProperty() const
{
    // "viewSettingsMinSNRValue" → "settingsMinSNRValue"
    return QStringLiteral("settings") + QString::fromLatin1(panelProperty).mid(12);
}

const std::vector<BriskenHeatmapSettingsRowSpec>& BriskenHeatmapSettingsRowSpecs()
{
    return rowTable();
}

BriskenHeatmapKindSettingsSpec BriskenHeatmapKindSettingsSpecFor(quint64 kind)
{
    BriskenHeatmapKindSettingsSpec spec;
    spec.kind = kind;
    // A kind above 22 has no entry, so the spec goes back with just its kind set and the rest at
    // the defaults of its type.
    if (kind >= std::size(kKinds))
        return spec;
    const KindEntry& e = kKinds[kind];
    // A single threshold, as for kinds 4, 6 and 7, has -1 as its second field and so one row.
    spec.rowCount = e.second < 0 ? 1 : 2;
    spec.trouble = e.trouble;
    spec.firstField = e.first;
    spec.secondField = e.second;
    spec.factor = e.factor;
    spec.firstIsLower = e.firstIsLower;
    // Kinds 0 and 3 are signal levels whose upper limit may lie above the usual -10 dBm, so
    // refreshKindRows sets their bounds by a rule of its own.
    spec.signalRangeRule = kind == 0 || kind == 3;
    spec.firstRow = rowIndexNamed(e.firstRow);
    spec.secondRow = e.secondRow ? rowIndexNamed(e.secondRow) : -1;
    return spec;
}

qint64 BriskenSignalScaleControlMaximumLimitForSignalValue(double value)
{
    // Rounds up so that the value itself stays within the limit: -25.4 becomes -25 and then -10,
    // while -5.5 becomes -5 and stays.
    return std::max<qint64>(qint64(std::ceil(value)), kSignalCeiling);
}

// ---- coordinator

quint64 BriskenHeatmapSettingsPanelCoordinator::visibleCommonSettingsForVisualizationType(quint64 kind, bool isPredictive)
{
    quint64 bits = 0;
    // The AP detection row and the detail level below never appear together, since they need
    // opposite values of isPredictive.
    if (!isPredictive)
        bits |= BriskenHeatmapCommonSettingAPDetection;
    // Bit n stands for kind n. 0xFF2F has bits 0 to 3, 5 and 8 to 15, the same kinds that
    // BriskenLegendKindForVisualizationType draws as a colour bar; 4, 6 and 7 are left out. The
    // range test comes first because shifting a 32 bit number by 32 or more is undefined.
    if (kind <= 15 && (0xFF2Fu >> kind) & 1u)
        bits |= BriskenHeatmapCommonSettingLegendType;
    // 0x1A00DD has bits 0, 2, 3, 4, 6, 7, 17, 19 and 20, so these are the kinds that offer the
    // detail level in a predictive heat map.
    if (isPredictive && kind <= 20 && (0x1A00DDu >> kind) & 1u)
        bits |= BriskenHeatmapCommonSettingDetailLevel;
    return bits;
}

void BriskenHeatmapSettingsPanelCoordinator::resetAllCommonSettings(ORAdvancedExportVisualizationSettings& settings)
{
    resetCommonSettings(settings, BriskenHeatmapCommonSettingLegendType | BriskenHeatmapCommonSettingDetailLevel
                                      | BriskenHeatmapCommonSettingAPDetection);
}

// Resets just the settings whose bits are passed, in memory; saving is left to the caller. The
// values 0, 1 and -50 have to match those in isDefaultCommonSettings, or a fresh reset would not
// count as default.
void BriskenHeatmapSettingsPanelCoordinator::resetCommonSettings(ORAdvancedExportVisualizationSettings& settings,
                                                                 quint64 visibleSettings)
{
    if (visibleSettings & BriskenHeatmapCommonSettingLegendType)
        settings.setLegendGradientType(0);
    if (visibleSettings & BriskenHeatmapCommonSettingDetailLevel)
        settings.setHeatmapDetailsLevel(1);
    if (visibleSettings & BriskenHeatmapCommonSettingAPDetection)
        settings.setMinRSSIShowAP(-50.0);
}

bool BriskenHeatmapSettingsPanelCoordinator::isDefaultCommonSettings(const ORAdvancedExportVisualizationSettings& settings,
                                                                     quint64 visibleSettings)
{
    if ((visibleSettings & BriskenHeatmapCommonSettingLegendType) && settings.legendGradientType() != 0)
        return false;
    if ((visibleSettings & BriskenHeatmapCommonSettingDetailLevel) && settings.heatmapDetailsLevel() != 1)
        return false;
    // Not a number is not the default either: the comparison is false for it.
    if ((visibleSettings & BriskenHeatmapCommonSettingAPDetection) && !(settings.minRSSIShowAP() == -50.0))
        return false;
    return true;
}

// ---- handlers

BriskenHeatmapSettingsHandlers::BriskenHeatmapSettingsHandlers(Hooks hooks)
    : hooks_(std::move(hooks))
{
    // The order matters: the records are loaded before rows show them, and the rows have to exist
    // before refreshCommonRows can fill them. The rows of the single kinds get their values later,
    // in refreshKindRows.
    reload();
    makeRows();
    refreshCommonRows();
}

BriskenHeatmapSettingsHandlers::~BriskenHeatmapSettingsHandlers()
{
    // Rows that no view took are ours to delete; those in a view go with it.
    auto drop = [](QWidget* row) {
        // A null entry is skipped, and a row with a parent is left alone because Qt deletes
        // children with their parent; deleting it here as well would take it out of a view still
        // in use.
        if (row && !row->parentWidget())
            delete row;
    };
    for (auto& row : panelRows_)
        drop(row);
    for (auto& row : preferencesRows_)
        drop(row);
    drop(panelLegend_);
    drop(preferencesLegend_);
}

void BriskenHeatmapSettingsHandlers::reload()
{
    // The defaults go in first and the stored settings are applied over them, so edits that were
    // not saved are dropped. The change handlers and the resets begin with this, so that a save
    // does not write back values that have gone stale.
    visualization_.resetSettings();
    visualization_.applySettings();
    trouble_.resetSettings();
    trouble_.applySettings();
}

void BriskenHeatmapSettingsHandlers::save()
{
    // Both records are written before the hook runs, so a listener that reads the stored settings
    // gets the new ones.
    visualization_.saveSettings();
    trouble_.saveSettings();
    if (hooks_.settingsSaved)
        hooks_.settingsSaved();
}

void BriskenHeatmapSettingsHandlers::makeRows()
{
    const auto& specs = rowTable();
    panelRows_.resize(specs.size());
    preferencesRows_.resize(specs.size());
    for (size_t i = 0; i < specs.size(); ++i) {
        const auto& spec = specs[i];
        for (View view : {View::Panel, View::Preferences}) {
            // The detail level is a slider with words under its ends in both views.
            const bool panelClass = view == View::Panel || int(i) == kDetailLevelRow;
            // The plain row class serves the preferences, but kDetailLevelRow uses the panel's
            // class in both views, which is what makes the static_cast below and in detailLevelRow
            // valid.
            ORBriskenPreferencesVisualizationSettingsView* row = panelClass
                                                                     ? new ORBriskenVisualizationSettingsView
                                                                     : new ORBriskenPreferencesVisualizationSettingsView;
            row->setObjectName(view == View::Panel ? QString::fromLatin1(spec.panelProperty) : spec.preferencesProperty());
            QString title = rowTitle(spec);
            if (view == View::Preferences && int(i) == kAPDetectionRow)
                title = localizedString(QStringLiteral("PREFS_HEATMAP_SURVEY_AP_DETECTION_TITLE"),
                                        QStringLiteral("Survey AP detection proximity:"));
            if (view == View::Preferences && int(i) == kDetailLevelRow)
                title = localizedString(QStringLiteral("PREFS_HEATMAP_PLANNING_DETAIL_LEVEL_TITLE"),
                                        QStringLiteral("Planning heatmap detail level:"));
            row->labelTitle->setText(title);
            if (view == View::Preferences)
                BriskenPrefsPaneLayout::keepTitleWithinTwoLines(row->labelTitle, row->labelTitle->maximumWidth());
            row->setMinValue(spec.minimum);
            row->setMaxValue(spec.maximum);
            // The slider's range is set apart from the allowed values: refreshKindRows later
            // narrows the values to stay clear of the partner, while the slider keeps this full
            // scale except for kinds 0 and 3.
            row->setSliderRange(spec.minimum, spec.maximum);
            if (spec.unitKey)
                row->setUnitString(localizedString(QString::fromLatin1(spec.unitKey), QString::fromLatin1(spec.unit)));
            if (int(i) == kDetailLevelRow) {
                auto* detail = static_cast<ORBriskenVisualizationSettingsView*>(row);
                // Values 1 to 4 are steps rather than quantities, so ticks mark them and the text
                // field and stepper are hidden.
                detail->sliderValue->setTickPosition(QSlider::TicksBelow);
                detail->sliderValue->setTickInterval(1);
                detail->sliderValue->setPageStep(1);
                detail->setMinLabelString(localizedString(QStringLiteral("Text_RasterPrecise"), QStringLiteral("Precise")));
                detail->setMaxLabelString(localizedString(QStringLiteral("Text_RasterRough"), QStringLiteral("Rough")));
                detail->textFieldValue->hide();
                detail->stepperValue->hide();
            }
            // One callback serves the rows of both views; valueRowChanged finds out from the
            // sender which setting and view it came from.
            row->setAction([this](ORBriskenPreferencesVisualizationSettingsView* sender) { valueRowChanged(sender); });
            (view == View::Panel ? panelRows_ : preferencesRows_)[i] = row;
        }
    }
    panelLegend_ = new ORBriskenVisualizationLegendTypeSettingsView;
    panelLegend_->setObjectName(QStringLiteral("viewSettingsLegendType"));
    panelLegend_->labelTitle->setText(localizedString(QStringLiteral("Text_HeatmapColors"), QStringLiteral("Heatmap colors:")));
    preferencesLegend_ = new ORBriskenPrefsVisualizationLegendTypeSettingsView;
    preferencesLegend_->setObjectName(QStringLiteral("settingsLegendType"));
    preferencesLegend_->labelTitle->setText(localizedString(QStringLiteral("Text_HeatmapColor"), QStringLiteral("Heatmap color:")));
    for (ORBriskenPrefsVisualizationLegendTypeSettingsView* legend : {panelLegend_.data(), preferencesLegend_.data()}) {
        legend->setAction([this](ORBriskenPrefsVisualizationLegendTypeSettingsView* sender) { legendTypeChanged(sender); });
        // Each choice shows its scheme's colours; the chosen one is ringed.
        // The panel's schemes share its narrow width on one line.
        const QSize button = legend == panelLegend_ ? QSize(72, 22) : QSize(90, 26);
        // Leaves 3 points on each side of the bar for the ring: 72 by 22 gives a bar of 66 by 16,
        // and 90 by 26 one of 84 by 20.
        const QSize bar = button - QSize(6, 6);
        QRadioButton* const buttons[] = {legend->radioButton1, legend->radioButton2, legend->radioButton3};
        for (int type = 0; type < 3; ++type) {
            QIcon icon;
            // Qt picks the Off or On pixmap by the button's checked state, so the ring follows the
            // choice without further code.
            icon.addPixmap(QPixmap::fromImage(BriskenLegendSwitchButtonImage(button, type, bar, false)), QIcon::Normal, QIcon::Off);
            icon.addPixmap(QPixmap::fromImage(BriskenLegendSwitchButtonImage(button, type, bar, true)), QIcon::Normal, QIcon::On);
            QRadioButton* radio = buttons[type];
            radio->setIcon(icon);
            radio->setIconSize(button);
        }
    }
}

ORBriskenPreferencesVisualizationSettingsView* BriskenHeatmapSettingsHandlers::row(View view, int specIndex) const
{
    const auto& rows = view == View::Panel ? panelRows_ : preferencesRows_;
    // An index of -1 is a normal argument here, as a kind with one row has it as secondRow; it
    // gives null, and so do indexes past the end.
    return specIndex >= 0 && size_t(specIndex) < rows.size() ? rows[size_t(specIndex)].data() : nullptr;
}

// Accepts both forms of a name, so viewSettingsMinSNRValue gives the panel's row and
// settingsMinSNRValue the one of the preferences. An unknown name gives null, and so do the names
// of the legend rows, which are not in the table.
ORBriskenPreferencesVisualizationSettingsView* BriskenHeatmapSettingsHandlers::rowNamed(const QString& property) const
{
    const auto& specs = rowTable();
    for (size_t i = 0; i < specs.size(); ++i) {
        if (property == QLatin1String(specs[i].panelProperty))
            return panelRows_[i];
        if (property == specs[i].preferencesProperty())
            return preferencesRows_[i];
    }
    return nullptr;
}

ORBriskenPreferencesVisualizationSettingsView* BriskenHeatmapSettingsHandlers::apDetectionRow(View view) const
{
    return row(view, kAPDetectionRow);
}

ORBriskenVisualizationSettingsView* BriskenHeatmapSettingsHandlers::detailLevelRow(View view) const
{
    return static_cast<ORBriskenVisualizationSettingsView*>(row(view, kDetailLevelRow));
}

ORBriskenPrefsVisualizationLegendTypeSettingsView* BriskenHeatmapSettingsHandlers::legendRow(View view) const
{
    return view == View::Panel ? panelLegend_.data() : preferencesLegend_.data();
}

QList<ORBriskenPreferencesVisualizationSettingsView*> BriskenHeatmapSettingsHandlers::kindRows(View view, quint64 kind) const
{
    const auto spec = BriskenHeatmapKindSettingsSpecFor(kind);
    QList<ORBriskenPreferencesVisualizationSettingsView*> rows;
    if (spec.rowCount >= 1)
        rows << row(view, spec.firstRow);
    if (spec.rowCount == 2)
        rows << row(view, spec.secondRow);
    rows.removeAll(nullptr);
    return rows;
}

// field counts as a TField or a VField depending on spec.trouble, so it must come from the same
// spec.
double BriskenHeatmapSettingsHandlers::storedValue(const BriskenHeatmapKindSettingsSpec& spec, int field) const
{
    return spec.trouble ? trouble_.value(TField(field)) : visualization_.value(VField(field));
}

void BriskenHeatmapSettingsHandlers::setStoredValue(const BriskenHeatmapKindSettingsSpec& spec, int field, double value)
{
    if (spec.trouble)
        trouble_.setValue(TField(field), value);
    else
        visualization_.setValue(VField(field), value);
}

// Shows the stored values of a kind in one view and narrows each row of a pair so that the two
// stay a unit apart. It reads the records as they are in memory, so callers reload or change them
// first.
void BriskenHeatmapSettingsHandlers::refreshKindRows(View view, quint64 kind)
{
    const auto spec = BriskenHeatmapKindSettingsSpecFor(kind);
    auto* first = row(view, spec.firstRow);
    auto* second = row(view, spec.secondRow);
    if (spec.rowCount == 1 && first) {
        first->setValue(shown(storedValue(spec, spec.firstField), spec.factor));
        return;
    }
    if (spec.rowCount != 2 || !first || !second)
        return;
    const double a = storedValue(spec, spec.firstField);
    const double b = storedValue(spec, spec.secondField);
    if (spec.signalRangeRule) {
        // With a = -85 and b = -25 the limit is -10: the first row takes -96 to -26, the second
        // -84 to -10, and both sliders run from -96 to -10, so equal values sit at equal
        // positions. With b = -5 the limit moves up to -5 and the stored value still fits.
        const qint64 limit = BriskenSignalScaleControlMaximumLimitForSignalValue(b);
        first->setMinValue(kSignalFloor);
        first->setMaxValue(shown(b, 1, -1));
        first->setSliderRange(kSignalFloor, limit);
        second->setMinValue(shown(a, 1, +1));
        second->setMaxValue(limit);
        second->setSliderRange(kSignalFloor, limit);
    } else if (spec.firstIsLower) {
        // Each partner bound is set before the value, so values that moved past the old bounds show
        // as stored.
        first->setMaxValue(shown(b, spec.factor, -1));
        second->setMinValue(shown(a, spec.factor, +1));
    } else {
        // Here the first row is the higher one. Critical -70 and good -85 let the first row go
        // down to -84 and the second up to -71.
        first->setMinValue(shown(b, spec.factor, +1));
        second->setMaxValue(shown(a, spec.factor, -1));
    }
    first->setValue(shown(a, spec.factor));
    second->setValue(shown(b, spec.factor));
}

void BriskenHeatmapSettingsHandlers::refreshCommonRows()
{
    for (View view : {View::Panel, View::Preferences}) {
        if (auto* ap = apDetectionRow(view))
            ap->setValue(shown(visualization_.minRSSIShowAP(), 1));
        if (auto* detail = detailLevelRow(view))
            detail->setValue(qint64(visualization_.heatmapDetailsLevel()));
        if (auto* legend = legendRow(view))
            legend->setSelectedItem(qint64(visualization_.legendGradientType()));
    }
}

QList<QWidget*> BriskenHeatmapSettingsHandlers::visualizeSettingsViews(quint64 kind, bool isPredictive)
{
    // Reads the records anew and fills the rows before they are handed out, since the panel's rows
    // may still show values from before an edit in the preferences.
    reload();
    refreshCommonRows();
    const quint64 common = BriskenHeatmapSettingsPanelCoordinator::visibleCommonSettingsForVisualizationType(kind, isPredictive);
    QList<QWidget*> rows;
    if (common & BriskenHeatmapCommonSettingAPDetection)
        rows << apDetectionRow(View::Panel);
    // Prepending puts the legend row above the AP detection row; the resulting order is legend, AP
    // detection, detail level and then the rows of the kind.
    if (common & BriskenHeatmapCommonSettingLegendType)
        rows.prepend(legendRow(View::Panel));
    if (common & BriskenHeatmapCommonSettingDetailLevel)
        rows << detailLevelRow(View::Panel);
    refreshKindRows(View::Panel, kind);
    for (auto* r : kindRows(View::Panel, kind))
        rows << r;
    rows.removeAll(nullptr);
    return rows;
}

void BriskenHeatmapSettingsHandlers::valueRowChanged(ORBriskenPreferencesVisualizationSettingsView* sender)
{
    if (!sender)
        return;
    // The records are read again before the edit, but sender already holds the user's value, which
    // the handlers below write into them. Rows must not be refreshed here, or that value would be
    // lost.
    reload();
    View from = View::Panel;
    int index = -1;
    // The sender is looked up by address in both lists; its index gives the setting and the list
    // gives the view. A row that is in neither list is ignored.
    for (size_t i = 0; i < panelRows_.size(); ++i) {
        if (panelRows_[i] == sender) {
            index = int(i);
            from = View::Panel;
        } else if (preferencesRows_[i] == sender) {
            index = int(i);
            from = View::Preferences;
        }
    }
    if (index < 0)
        return;
    if (index == kAPDetectionRow) {
        minRSSIShowAPChanged(from, sender);
        return;
    }
    if (index == kDetailLevelRow) {
        detailLevelChanged(from, sender);
        return;
    }
    // Each row belongs to one kind in kKinds, so the first match is the right one and the search
    // can stop.
    for (quint64 kind = 0; kind < std::size(kKinds); ++kind) {
        const auto spec = BriskenHeatmapKindSettingsSpecFor(kind);
        if (spec.firstRow == index || spec.secondRow == index) {
            if (spec.rowCount == 1)
                thresholdChanged(spec, from, sender);
            else
                pairChanged(spec, spec.firstRow == index ? 0 : 1, from, sender);
            return;
        }
    }
}

void BriskenHeatmapSettingsHandlers::pairChanged(const BriskenHeatmapKindSettingsSpec& spec, int shownIndex, View from,
                                                 ORBriskenPreferencesVisualizationSettingsView* sender)
{
    const int field = shownIndex == 0 ? spec.firstField : spec.secondField;
    const double stored = double(sender->value()) * spec.factor;
    setStoredValue(spec, field, stored);
    // True if the edited row is the one that must stay lower. For kind 18 firstIsLower is false,
    // so there the second row, the good noise level, is the lower one.
    const bool isLower = (shownIndex == 0) == spec.firstIsLower;
    const int partnerRow = shownIndex == 0 ? spec.secondRow : spec.firstRow;
    const int ownRow = shownIndex == 0 ? spec.firstRow : spec.secondRow;
    // The partner rows of both views keep one unit away.
    for (View view : {View::Panel, View::Preferences}) {
        auto* partner = row(view, partnerRow);
        if (!partner)
            continue;
        // Setting the lower row to 20 gives the partner a minimum of 21; setting the upper row to
        // 20 gives the partner a maximum of 19.
        if (isLower)
            partner->setMinValue(shown(stored, spec.factor, +1));
        else
            partner->setMaxValue(shown(stored, spec.factor, -1));
        partner->setValue(partner->value());
    }
    // An edit in the panel is copied to the same row in the preferences; in the other direction
    // visualizeSettingsViews brings the panel up to date when it next hands out its rows.
    if (from == View::Panel)
        if (auto* twin = row(View::Preferences, ownRow))
            twin->setValue(shown(stored, spec.factor));
    if (hooks_.makeDataScaleCustom) {
        // The Custom pair is taken from the stored records.
        visualization_.saveSettings();
        trouble_.saveSettings();
        hooks_.makeDataScaleCustom(spec.kind);
        // The hook may have changed the stored records, and without this reload the save at the
        // end would write the old copies over that.
        reload();
    }
    if (hooks_.updateLegendImage)
        hooks_.updateLegendImage();
    if (hooks_.rebuildVisualization)
        hooks_.rebuildVisualization();
    save();
}

// The one-row case of pairChanged, for kinds 4, 6 and 7: there is no partner whose bound would
// have to move.
void BriskenHeatmapSettingsHandlers::thresholdChanged(const BriskenHeatmapKindSettingsSpec& spec, View from,
                                                      ORBriskenPreferencesVisualizationSettingsView* sender)
{
    const double stored = double(sender->value()) * spec.factor;
    setStoredValue(spec, spec.firstField, stored);
    if (from == View::Panel)
        if (auto* twin = row(View::Preferences, spec.firstRow))
            twin->setValue(shown(stored, spec.factor));
    if (hooks_.makeDataScaleCustom) {
        // These thresholds are fields of the visualization record, so it is the one that has to be
        // stored before the hook runs.
        visualization_.saveSettings();
        hooks_.makeDataScaleCustom(spec.kind);
        reload();
    }
    if (hooks_.updateLegendImage)
        hooks_.updateLegendImage();
    if (hooks_.rebuildVisualization)
        hooks_.rebuildVisualization();
    save();
}

void BriskenHeatmapSettingsHandlers::minRSSIShowAPChanged(View from, ORBriskenPreferencesVisualizationSettingsView* sender)
{
    // This row shows whole dBm, the same unit as the record, so no factor is applied.
    visualization_.setMinRSSIShowAP(double(sender->value()));
    if (auto* other = apDetectionRow(from == View::Panel ? View::Preferences : View::Panel))
        other->setValue(sender->value());
    if (hooks_.updateAPMarkers)
        hooks_.updateAPMarkers(visualization_.minRSSIShowAP());
    save();
}

void BriskenHeatmapSettingsHandlers::detailLevelChanged(View, ORBriskenPreferencesVisualizationSettingsView* sender)
{
    // Keeps the level within the row's own range, so a 0 becomes 1 and a 7 becomes 4.
    const quint64 level = quint64(std::clamp<qint64>(sender->value(), 1, 4));
    // The comparison needs the old level, so it comes before the new one is set. Choosing the same
    // level again does not throw away the building calculations.
    if (level != visualization_.heatmapDetailsLevel() && hooks_.resetBuildingCalculations)
        hooks_.resetBuildingCalculations();
    visualization_.setHeatmapDetailsLevel(level);
    for (View view : {View::Panel, View::Preferences})
        if (auto* detail = detailLevelRow(view))
            detail->setValue(qint64(level));
    // The rebuild is skipped unless a planning heat map is on screen, and without the hook that
    // tells so it is skipped too.
    if (hooks_.isPlanningHeatmapOnScreen && hooks_.isPlanningHeatmapOnScreen() && hooks_.rebuildVisualization)
        hooks_.rebuildVisualization();
    save();
}

void BriskenHeatmapSettingsHandlers::legendTypeChanged(ORBriskenPrefsVisualizationLegendTypeSettingsView* sender)
{
    if (!sender)
        return;
    reload();
    const qint64 item = sender->selectedItem();
    // Picking the current scheme again or getting a number outside 0 to 2 calls no hooks and
    // leaves the other legend row alone.
    if (item >= 0 && item <= 2 && quint64(item) != visualization_.legendGradientType()) {
        visualization_.setLegendGradientType(quint64(item));
        // Stored before the hooks run, so that one which reads the stored settings draws with the
        // new scheme.
        visualization_.saveSettings();
        if (hooks_.updateLegendImage)
            hooks_.updateLegendImage();
        if (hooks_.legendGradientChanged)
            hooks_.legendGradientChanged(int(item));
        if (hooks_.rebuildVisualization)
            hooks_.rebuildVisualization();
        auto* other = sender == panelLegend_ ? preferencesLegend_.data() : panelLegend_.data();
        if (other)
            other->setSelectedItem(item);
    }
    // Stored in every case, so the defaults hold what the rows show.
    visualization_.saveSettings();
}

void BriskenHeatmapSettingsHandlers::resetHeatmapSettingsForVisualizationType(quint64 kind, bool isPredictive)
{
    reload();
    // The reset touches the common settings that are visible for this kind and leaves the others
    // as they are. For kind 4 in a heat map that is not predictive, that is AP detection alone.
    const quint64 common = BriskenHeatmapSettingsPanelCoordinator::visibleCommonSettingsForVisualizationType(kind, isPredictive);
    // Kept from before the reset, because resetCommonSettings puts the level at 1 and the old
    // value is gone by then.
    const quint64 detailBefore = visualization_.heatmapDetailsLevel();
    resetKindRecord(kind);
    BriskenHeatmapDataScaleSettingsStore::setSelection(HeatmapDataScaleSelectionDefault, kind);
    BriskenHeatmapSettingsPanelCoordinator::resetCommonSettings(visualization_, common);
    // The calculations are dropped only if the level was really reset: its bit has to be set and
    // its old value must differ from 1.
    if (detailBefore != 1 && (common & BriskenHeatmapCommonSettingDetailLevel) && hooks_.resetBuildingCalculations)
        hooks_.resetBuildingCalculations();
    finishReset({kind});
}

void BriskenHeatmapSettingsHandlers::resetKindRecord(quint64 kind)
{
    // Kinds 0 to 15 keep their limits in the visualization record and kinds from 16 on in the
    // troubleshooting record, the same split as the trouble flag in kKinds.
    if (kind < 16)
        visualization_.resetSettingsForVisualizationType(int(kind));
    else
        trouble_.resetSettingsForVisualizationType(int(kind));
}

void BriskenHeatmapSettingsHandlers::resetAllSettings()
{
    reload();
    const quint64 detailBefore = visualization_.heatmapDetailsLevel();
    visualization_.resetSettings();
    trouble_.resetSettings();
    // Compares with the level after the reset instead of assuming a default, so the calculations
    // go just when the level really changed.
    if (detailBefore != visualization_.heatmapDetailsLevel() && hooks_.resetBuildingCalculations)
        hooks_.resetBuildingCalculations();
    QList<quint64> kinds;
    for (quint64 kind = 0; kind < quint64(kORVisualizationTypeCount); ++kind)
        kinds << kind;
    finishReset(kinds);
}

void BriskenHeatmapSettingsHandlers::resetSettingsForVisualizationType(quint64 kind)
{
    reload();
    // Resets the kind's own limits and leaves the common settings and the data-scale choice alone,
    // unlike resetHeatmapSettingsForVisualizationType.
    resetKindRecord(kind);
    finishReset({kind});
}

void BriskenHeatmapSettingsHandlers::resetCommonSettings(quint64 commonSettings)
{
    reload();
    const quint64 detailBefore = visualization_.heatmapDetailsLevel();
    BriskenHeatmapSettingsPanelCoordinator::resetCommonSettings(visualization_, commonSettings);
    if (detailBefore != visualization_.heatmapDetailsLevel() && hooks_.resetBuildingCalculations)
        hooks_.resetBuildingCalculations();
    // No kind's limits changed, so the empty list leaves the kind rows as they are and the common
    // rows alone are refreshed.
    finishReset({});
}

void BriskenHeatmapSettingsHandlers::finishReset(const QList<quint64>& kinds)
{
    // Stored first, so hooks that read the stored settings find the reset values. The call to
    // save() at the end is what tells settingsSaved, after the rows are refreshed and the other
    // hooks have run.
    visualization_.saveSettings();
    trouble_.saveSettings();
    if (hooks_.updateAPMarkers)
        hooks_.updateAPMarkers(visualization_.minRSSIShowAP());
    refreshCommonRows();
    for (quint64 kind : kinds) {
        refreshKindRows(View::Preferences, kind);
        refreshKindRows(View::Panel, kind);
    }
    if (hooks_.updateLegendImage)
        hooks_.updateLegendImage();
    if (hooks_.legendGradientChanged)
        hooks_.legendGradientChanged(int(visualization_.legendGradientType()));
    if (hooks_.rebuildVisualization)
        hooks_.rebuildVisualization();
    save();
}

bool BriskenHeatmapSettingsHandlers::isDefaultSettingsForVisualizationType(quint64 kind)
{
    // Looks at a newly made settings object and not at visualization_ or trouble_, so asking
    // changes neither the handler's records nor its rows.
    const BriskenStoredHeatmapSettings stored;
    return kind < 16 ? stored.visualization.isDefaultSettingsForVisualizationType(int(kind))
                     : stored.trouble.isDefaultSettingsForVisualizationType(int(kind));
}

bool BriskenHeatmapSettingsHandlers::isDefaultCommonSettings(quint64 commonSettings)
{
    // A new settings object answers here as well; the bits passed decide which common settings are
    // compared.
    const BriskenStoredHeatmapSettings stored;
    return BriskenHeatmapSettingsPanelCoordinator::isDefaultCommonSettings(stored.visualization, commonSettings);
}
