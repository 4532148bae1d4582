/*
 * Keeps the canvas's display switches in the user defaults. Writing and reading share
 * visualizationSettingKey, so a switch is found again under the key it was stored with. The
 * optional results let a caller tell a switch that was never stored from one stored as false or 0.
 * The wall and map switches have keys of their own outside the Setting list.
 */
#include "ORBriskenVisualizationSettingsStore.h"

#include "platform/BriskenDefaults.h"

#include <QVariant>

namespace {

// These strings name values already saved on users' machines, so their spelling has to stay, odd
// ones included: a changed key would make the saved choice look as if it had never been stored.
// The switch has no default case, which lets a compiler warn about a new Setting without a key.
QString visualizationSettingKey(ORBriskenVisualizationSettingsStore::Setting setting)
{
    using S = ORBriskenVisualizationSettingsStore;
    switch (setting) {
    case S::ShowPath:
        return QStringLiteral("isDrawPath");
    case S::ScanMarkerType:
        return QStringLiteral("samplePointsType");
    case S::APMarkerType:
        return QStringLiteral("apMarkersSize");
    case S::MultifloorAPPlacement:
        return QStringLiteral("multiFlorAPPlacement");
    case S::GrayUnmeasured:
        return QStringLiteral("grayUnmeasuredArea");
    case S::DataBetweenSamples:
        return QStringLiteral("showDataBetweenPoints");
    case S::MinRSSIShowAP:
        return QStringLiteral("minRSSIShowAP");
    case S::ShowAPTitles:
        return QStringLiteral("showAPsTitles");
    case S::ShowAPName:
        return QStringLiteral("showAPName");
    case S::ShowAPIcon:
        return QStringLiteral("isShowAPIcon");
    case S::ShowAPOtherLevelIcon:
        return QStringLiteral("isShowAPOtherLevelIcon");
    case S::APMarkersOtherFloors:
        return QStringLiteral("showAPmarkersOtherFloors");
    case S::APMarkersCurrentFloor:
        return QStringLiteral("showAPmarkersCurrentFloor");
    case S::PreviewHeatmap:
        return QStringLiteral("showPreviewHeatmap");
    case S::PreviewPalette:
        return QStringLiteral("previewPaletteType");
    }
    return QString();
}

} // namespace

void ORBriskenVisualizationSettingsStore::write(Setting setting, const QVariant& value)
{
    BriskenDefaults::standard().setValue(visualizationSettingKey(setting), value);
}

void ORBriskenVisualizationSettingsStore::readInto(ORBriskenVisualizationDisplaySettings& s)
{
    auto& d = BriskenDefaults::standard();
    auto flag = [&](Setting setting, bool& field) {
        // The key is tested first, so that the field keeps its starting value when nothing is
        // stored.
        const QString k = visualizationSettingKey(setting);
        if (d.contains(k))
            field = d.boolForKey(k, field);
    };
    flag(ShowPath, s.isShowPath);
    if (const QString k = visualizationSettingKey(ScanMarkerType); d.contains(k))
        s.scanMarkerType = quint64(d.value(k).toLongLong());
    // With nothing stored this gives 2, not the 0 the struct starts with. The weakest signal below
    // likewise becomes -50 instead of 0.
    s.apMarkerType = quint64(d.value(visualizationSettingKey(APMarkerType), 2).toLongLong());
    flag(MultifloorAPPlacement, s.isMultifloorAPPlacement);
    flag(GrayUnmeasured, s.isGrayUnmesured);
    flag(DataBetweenSamples, s.isShowDataBeetweenSamples);
    s.minRSSIShowAP = d.doubleForKey(visualizationSettingKey(MinRSSIShowAP), -50);
    flag(ShowAPTitles, s.isShowAPTitles);
    flag(ShowAPName, s.isShowAPName);
    flag(ShowAPIcon, s.isShowAPIcon);
    flag(ShowAPOtherLevelIcon, s.isShowAPOtherLevelIcon);
    flag(APMarkersOtherFloors, s.showAPmarkersOtherFloors);
    flag(APMarkersCurrentFloor, s.showAPmarkersCurrentFloor);
}

bool ORBriskenVisualizationSettingsStore::storedShowWalls()
{
    return BriskenDefaults::standard().boolForKey(QStringLiteral("isDrawWalls"), true);
}

std::optional<bool> ORBriskenVisualizationSettingsStore::storedShowMap(bool fallback)
{
    auto& d = BriskenDefaults::standard();
    // A missing key gives no value at all; the fallback is passed on only for a key that exists.
    if (!d.contains(QStringLiteral("isDrawBgMap")))
        return std::nullopt;
    return d.boolForKey(QStringLiteral("isDrawBgMap"), fallback);
}

std::optional<bool> ORBriskenVisualizationSettingsStore::storedPreviewHeatmap(bool fallback)
{
    auto& d = BriskenDefaults::standard();
    const QString k = visualizationSettingKey(PreviewHeatmap);
    if (!d.contains(k))
        return std::nullopt;
    return d.boolForKey(k, fallback);
}

std::optional<quint64> ORBriskenVisualizationSettingsStore::storedPreviewPalette()
{
    auto& d = BriskenDefaults::standard();
    const QString k = visualizationSettingKey(PreviewPalette);
    if (!d.contains(k))
        return std::nullopt;
    // The canvas stores its unsigned numbers as signed 64-bit values, so they are read as such and
    // cast back.
    return quint64(d.value(k).toLongLong());
}
