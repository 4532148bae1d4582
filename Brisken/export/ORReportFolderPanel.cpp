#include "ORReportFolderPanel.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

ORReportFolderPanel::ORReportFolderPanel(QWidget* parent, const QString& title, const QString& proposedName)
    : QFileDialog(parent, title)
{
    setObjectName(QStringLiteral("reportFolderPanel"));
    // Our own panel: the platform's would not let a folder be chosen and named in one place.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!proposedName.isEmpty())
        selectFile(proposedName);
}

void ORReportFolderPanel::accept()
{
    const auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString typed = name ? name->text().trimmed() : QString();
    // Nothing typed: the folder shown is the one chosen.
    const QString path = typed.isEmpty() ? directory().absolutePath() : QDir(directory().absolutePath()).absoluteFilePath(typed);
    const QFileInfo info(path);
    // A new folder needs a folder to be made in; the report itself says why any other choice
    // cannot be used.
    if (!info.exists() && !QFileInfo(info.absolutePath()).isDir()) {
        QFileDialog::accept();
        return;
    }
    chosen_ = QDir::cleanPath(info.absoluteFilePath());
    QDialog::accept();
}
