/*
 * Extends Qt's own save dialog with a legend check box and turns the user's entry into a PNG path.
 * One panel can serve several exports: propose resets the name and the box before each further
 * showing, and chosenPath and includeLegend are read afterwards.
 */
#include "ORHeatmapImageSavePanel.h"

#include "BriskenLocalization.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>

ORHeatmapImageSavePanel::ORHeatmapImageSavePanel(QWidget* parent, const QString& proposedName)
    : QFileDialog(parent)
{
    setObjectName(QStringLiteral("heatmapImageSavePanel"));
    // The box lives in the panel itself, which a platform dialog would not allow.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setNameFilter(QStringLiteral("PNG (*.png)"));
    setDefaultSuffix(QStringLiteral("png"));
    selectFile(proposedName);
    includeLegend_ = new QCheckBox(localized("CHECKBOX_SIMPLE_EXPORT_INCLUDE_LEGEND_TITLE", "Include legend"), this);
    includeLegend_->setObjectName(QStringLiteral("checkBoxIncludeLegend"));
    includeLegend_->setChecked(true);
    // Adds a row below the dialog's own grid, across all its columns.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(includeLegend_, grid->rowCount(), 0, 1, grid->columnCount());
}

void ORHeatmapImageSavePanel::propose(const QString& proposedName)
{
    selectFile(proposedName);
    includeLegend_->setChecked(true);
}

bool ORHeatmapImageSavePanel::includeLegend() const
{
    return includeLegend_->isChecked();
}

// With nothing typed the dialog may report the folder itself, which counts as no choice. "plan"
// becomes "plan.png", while "plan.v2" stays as it is because "v2" counts as its extension.
QString ORHeatmapImageSavePanel::chosenPath() const
{
    QString path = selectedFiles().value(0);
    if (path.isEmpty() || QFileInfo(path).isDir())
        return QString();
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".png");
    return path;
}
