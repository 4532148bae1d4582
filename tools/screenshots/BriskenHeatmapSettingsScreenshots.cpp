/*
 * Registers four pictures, each as a named callback that receives a context and builds what it
 * shows from local objects. The legends are painted into one image that goes to context.save,
 * while the data-scale control, the palette chooser and the settings panels are real widgets that
 * go to context.grab. The settings panel picture also works on state outside its callback, the
 * stored data-scale selections: it reads them first, changes them twice and puts them back after
 * the grab.
 */
#include "heatmapviews/BriskenHeatmapDataScaleControlView.h"
#include "heatmapviews/BriskenHeatmapLegend.h"
#include "heatmapviews/BriskenHeatmapSettingsHandlers.h"
#include "heatmapviews/BriskenVisualizationSettingsPanel.h"
#include "heatmapviews/ORPreviewPaletteColorSelectionView.h"
#include "heatmap/ORBriskenSignalValuesCalculator.h"
#include "platform/BriskenDefaults.h"

#include "heatmap/ORAdvancedExportTroubleSettings.h"
#include "heatmap/ORAdvancedExportVisualizationSettings.h"
#include "BriskenScreenshotRegistry.h"

#include <QHBoxLayout>
#include <QPainter>

// The legends of the heat-map kinds as the workspace shows them under the canvas, at twice their
// size on a dark strip with a caption each, with and without a value under the pointer.
void registerHeatmapSettingsScreenshots(BriskenScreenshotRegistry& registry)
{
    registry.add(QStringLiteral("heatmapviews-legends"), [](BriskenScreenshotContext& context) {
        ORAdvancedExportVisualizationSettings visualization;
        // The reset comes before the setters, so that the ranges below replace the defaults and
        // not the other way round.
        visualization.resetSettings();
        visualization.setMinSignalValue(-90);
        visualization.setMaxSignalValue(-30);
        visualization.setMinNoiseValue(-100);
        visualization.setMaxNoiseValue(-70);
        ORAdvancedExportTroubleSettings trouble;
        trouble.resetSettings();
        trouble.setSnrCritical(10);
        trouble.setSnrGood(25);
        // The captions repeat the ranges and thresholds set above as plain text, so a change to
        // one has to be made in the other too: 18 dB is a warning because it lies between the
        // critical 10 and the good 25. A row without a current value shows its legend with nothing
        // under the pointer.
        const struct {
            quint64 kind;
            std::optional<double> current;
            const char* caption;
        } rows[] = {
            {0, std::nullopt, "Signal level, -90 to -30 dBm"},
            {0, -60.0, "Signal level, -60 dBm under the pointer"},
            {5, -80.0, "Noise level (mirrored), -80 dBm under the pointer"},
            {4, 9.0, "Access points: 9 under the pointer"},
            {6, std::nullopt, "Band coverage"},
            {7, std::nullopt, "PHY modes"},
            {16, 18.0, "SNR troubleshooting: 18 dB is a warning"},
        };
        // A legend of 230 x 22 is drawn at 460 x 44, 24 pixels below the top of its caption, so a
        // row uses 68 of its 80 pixels. Seven rows and the top margin make a picture 570 high, and
        // the last legend ends at 558.
        const QSize legendSize(230, 22);
        const int scale = 2, rowHeight = 80, width = 560;
        QImage picture(width, rowHeight * int(std::size(rows)) + 10, QImage::Format_ARGB32_Premultiplied);
        picture.fill(QColor(40, 42, 48));
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setPen(QColor(220, 220, 225));
        int y = 10;
        for (const auto& row : rows) {
            painter.drawText(QRect(10, y, width - 20, 20), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(row.caption));
            const QImage legend = BriskenLegendImageForVisualizationType(row.kind, visualization, trouble, legendSize, row.current, true);
            painter.drawImage(QRect(10, y + 24, legendSize.width() * scale, legendSize.height() * scale), legend);
            y += rowHeight;
        }
        // Painting has to be finished before the image is handed on, as the painter would
        // otherwise still be active on it.
        painter.end();
        context.save(picture, QStringLiteral("heatmapviews-legends"));
    });

    // The data-scale control as the settings panel stacks it (Smart chosen, with its texts) and as
    // the Preferences pane lays it out in a row (Custom chosen).
    registry.add(QStringLiteral("heatmapviews-data-scale-control"), [](BriskenScreenshotContext& context) {
        QWidget host;
        host.setObjectName(QStringLiteral("dataScaleControlHost"));
        auto* line = new QHBoxLayout(&host);
        line->setContentsMargins(16, 16, 16, 16);
        line->setSpacing(32);
        auto* stacked = new BriskenHeatmapDataScaleControlView(BriskenHeatmapDataScaleControlView::Stacked, &host);
        stacked->setFixedWidth(318);
        stacked->setSelectedScale(1);
        auto* row = new BriskenHeatmapDataScaleControlView(BriskenHeatmapDataScaleControlView::Row, &host);
        row->setFixedWidth(420);
        // Aligned to the top, each control keeps its own height; without it the layout would
        // stretch the shorter one to match the taller.
        line->addWidget(stacked, 0, Qt::AlignTop);
        line->addWidget(row, 0, Qt::AlignTop);
        // The host is not shown here, so it gets its size by hand: 318 + 420 for the controls, 32
        // between them and 16 at each side make it 802 wide.
        host.resize(host.sizeHint());
        context.grab(&host, QStringLiteral("heatmapviews-data-scale-control"));
    });
    registry.add(QStringLiteral("heatmapviews-palette-chooser"), [](BriskenScreenshotContext& context) {
        ORPreviewPaletteColorSelectionView chooser;
        chooser.resize(220, ORPreviewPaletteColorSelectionView::preferredHeight());
        context.grab(&chooser, QStringLiteral("heatmapviews-palette-chooser"));
    });
    // The settings panel of the signal kind with Default and with Smart chosen, and of the SNR
    // troubleshooting kind; the pictures leave the user's stored choices as they were.
    registry.add(QStringLiteral("heatmapviews-settings-panel"), [](BriskenScreenshotContext& context) {
        const QString key = QStringLiteral("BriskenHeatmapDataScaleSelections");
        const QVariant stored = BriskenDefaults::standard().value(key);
        QWidget host;
        host.setObjectName(QStringLiteral("settingsPanelHost"));
        auto* line = new QHBoxLayout(&host);
        line->setContentsMargins(8, 8, 8, 8);
        // Each panel shows its own rows, as each workspace makes its own.
        BriskenHeatmapSettingsHandlers plainRows({}), troubleRows({}), smartRows({});
        // The map goes from a kind, as text, to its chosen scale. This choice is in place while
        // the plain and the troubleshooting panel are made and filled, so both have to be finished
        // before the next write.
        BriskenDefaults::standard().setValue(key, QVariantMap{{QStringLiteral("0"), 0}, {QStringLiteral("16"), 2}});
        auto* plain = new BriskenVisualizationSettingsPanel(&host);
        plain->setVisualizationType(0);
        plain->setSettingsViews(plainRows.visualizeSettingsViews(0, false));
        auto* trouble = new BriskenVisualizationSettingsPanel(&host);
        trouble->setVisualizationType(16);
        trouble->setSettingsViews(troubleRows.visualizeSettingsViews(16, false));
        // Replaces the whole map, so kind 0 now has scale 1 and kind 16 has no entry when the last
        // panel is made.
        BriskenDefaults::standard().setValue(key, QVariantMap{{QStringLiteral("0"), 1}});
        auto* smart = new BriskenVisualizationSettingsPanel(&host);
        smart->setVisualizationType(0);
        smart->setSettingsViews(smartRows.visualizeSettingsViews(0, true));
        // The order on the picture differs from the order of making: the two signal panels stand
        // side by side and the troubleshooting panel comes last.
        for (auto* panel : {plain, smart, trouble}) {
            panel->setFixedHeight(560);
            line->addWidget(panel);
        }
        host.resize(host.sizeHint());
        context.grab(&host, QStringLiteral("heatmapviews-settings-panel"));
        // An invalid variant means that the key held no value before, so it is removed rather than
        // written back. A return added above this point would leave the picture's choices in the
        // user's settings.
        if (stored.isValid())
            BriskenDefaults::standard().setValue(key, stored);
        else
            BriskenDefaults::standard().remove(key);
    });
}
