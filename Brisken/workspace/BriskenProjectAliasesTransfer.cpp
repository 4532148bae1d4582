/*
 * Moves BSSID-to-alias pairs between the open project, CSV files and the global alias store. The
 * two menu commands only settle a path and hand it to exportToFile or importFromFile. An import is
 * parsed into records, reduced to a map by entriesFromRecords and stored by
 * applyAliasesToCurrentProject, which the global copy goes through too. The project is fetched
 * anew through its hook at each step and not kept here, so an unset hook and a closed project are
 * handled alike.
 */
#include "BriskenProjectAliasesTransfer.h"

#include "catalogues/ORRouterModel.h"
#include "catalogues/ORRouterModels.h"
#include "model/BriskenPredictiveSnapshot.h"
#include "model/BriskenRouter.h"
#include "platform/BriskenAlert.h"
#include "scanning/WSNetwork.h"
#include "storage/BriskenPredictiveProjectData.h"
#include "storage/BriskenSurveyProjectData.h"
#include "utilities/BriskenAliasStore.h"
#include "utilities/BriskenLocalization.h"
#include "utilities/ORAliasesCsv.h"

#include <QFile>
#include <QFileDialog>
#include <QSaveFile>

namespace {

QString aliasesText(const char* key, const char* fallback)
{
    return localizedString(QString::fromLatin1(key), QString::fromUtf8(fallback));
}

void showAliasesAlert(const char* titleKey, const char* title, const char* textKey, const char* text)
{
    BriskenAlertRequest alert;
    alert.messageText = aliasesText(titleKey, title);
    alert.informativeText = aliasesText(textKey, text);
    alert.style = BriskenAlertStyle::Critical;
    runBriskenAlert(alert);
}

// Alias files are small; anything far larger is not one.
constexpr qint64 kMaxAliasesFileSize = 16 * 1024 * 1024;

}

BriskenProjectAliasesTransfer::BriskenProjectAliasesTransfer(Hooks hooks)
    : hooks_(std::move(hooks))
{
}

QMap<QString, QString> BriskenProjectAliasesTransfer::entriesFromRecords(const QList<QStringList>& records)
{
    QMap<QString, QString> entries;
    for (const QStringList& record : records) {
        if (record.size() < 2)
            continue;
        // Normalising first lets two spellings of one BSSID meet in the same key, where insert
        // replaces the earlier alias. Cells after the second are ignored.
        if (const auto bssid = WSNetwork::normalizedBSSIDFromBSSID(record[0]))
            entries.insert(*bssid, record[1]);
    }
    return entries;
}

bool BriskenProjectAliasesTransfer::exportProjectAliases(QWidget* parent)
{
    const auto project = hooks_.project ? hooks_.project() : nullptr;
    if (!project)
        return false;
    QString path;
    if (hooks_.chooseExportFile) {
        path = hooks_.chooseExportFile(parent, project->projectName());
    } else {
        QFileDialog dialog(parent, aliasesText("EXPORT_ALIAS_PANEL_TITLE", "Export aliases to file..."));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setLabelText(QFileDialog::Accept, aliasesText("App_Button_Export", "Export"));
        dialog.setNameFilter(QStringLiteral("CSV (*.csv)"));
        dialog.setDefaultSuffix(QStringLiteral("csv"));
        dialog.selectFile(project->projectName());
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().first();
    }
    return !path.isEmpty() && exportToFile(path);
}

bool BriskenProjectAliasesTransfer::importProjectAliases(QWidget* parent)
{
    // Checked before the panel opens, so nobody is asked for a file that has no project to go
    // into.
    if (!hooks_.project || !hooks_.project())
        return false;
    const QString path = hooks_.chooseImportFile
        ? hooks_.chooseImportFile(parent)
        : QFileDialog::getOpenFileName(parent, QString(), QString(), QStringLiteral("CSV (*.csv)"));
    return !path.isEmpty() && importFromFile(path);
}

bool BriskenProjectAliasesTransfer::exportToFile(const QString& path)
{
    const auto project = hooks_.project ? hooks_.project() : nullptr;
    if (!project)
        return false;
    QList<QPair<QString, QString>> records;
    // A project without an alias dictionary counts as one with no aliases, and a file is still
    // written.
    const QVariantMap aliases = project->aliasDictionary().value_or(QVariantMap());
    for (auto it = aliases.constBegin(); it != aliases.constEnd(); ++it)
        records.append({it.key(), it.value().toString()});
    // Written whole or not at all: a failed write leaves the old file and says so.
    QSaveFile file(path);
    // Each step runs only if the one before it succeeded; commit puts the new content in place of
    // the target, so it has to come last.
    if (!file.open(QIODevice::WriteOnly) || file.write(ORAliasesCsv::write(records)) < 0 || !file.commit()) {
        showAliasesAlert("MsgBox_Title_ExportAliasesFailed", "Couldn't export aliases", "MsgBox_Text_AliasExportFail",
                         "Unable to export aliases for the specified file.");
        return false;
    }
    return true;
}

bool BriskenProjectAliasesTransfer::importFromFile(const QString& path)
{
    QFile file(path);
    std::optional<QList<QStringList>> records;
    // The size is tested before readAll, so an oversized file is not loaded into memory. A failed
    // open, an oversized file and content the reader rejects all leave records unset and share one
    // alert.
    if (file.open(QIODevice::ReadOnly) && file.size() <= kMaxAliasesFileSize)
        records = ORAliasesCsv::read(file.readAll(), ORAliasesCsv::Guess::ProjectWindow);
    if (!records) {
        showAliasesAlert("MsgBox_Title_ImportAliasesFailed", "Couldn't import aliases", "MsgBox_Text_AliasImportFail",
                         "Unable to import aliases for the specified file.");
        return false;
    }
    // The result is not looked at: a file that parses but holds no usable BSSID changes nothing
    // and still counts as read.
    applyAliasesToCurrentProject(entriesFromRecords(*records));
    return true;
}

bool BriskenProjectAliasesTransfer::applyAliasesToCurrentProject(const QMap<QString, QString>& entries)
{
    const auto project = hooks_.project ? hooks_.project() : nullptr;
    if (!project || entries.isEmpty())
        return false;
    // A null alias is swapped for a non-null string, because null text is what removes an alias.
    // The hooks run after the loop, so a large import causes one refresh and not one per entry.
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it)
        project->setAliasForBSSID(it.value().isNull() ? QStringLiteral("") : it.value(), it.key());
    if (hooks_.aliasesChanged)
        hooks_.aliasesChanged();
    if (hooks_.markChanged)
        hooks_.markChanged();
    return true;
}

bool BriskenProjectAliasesTransfer::applyGlobalAliasesToCurrentProject()
{
    QMap<QString, QString> entries;
    if (const auto global = globalAliasesCopy())
        entries = *global;
    return applyAliasesToCurrentProject(entries);
}

bool BriskenProjectAliasesTransfer::setAliasForBSSID(const QString& alias, const QString& bssid)
{
    const auto project = hooks_.project ? hooks_.project() : nullptr;
    if (!project || bssid.isEmpty())
        return false;
    // The snapshot's dynamic type picks the target: a BriskenPredictiveSnapshot has the SSID of
    // its radio changed and the project's alias dictionary left alone; anything else, a null
    // snapshot included, goes to the dictionary.
    const auto snapshot = hooks_.activeSnapshot ? hooks_.activeSnapshot() : nullptr;
    if (const auto planning = std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(snapshot)) {
        const BriskenRouterPtr radio = planning->routerWithBSSID(bssid);
        if (!radio)
            return false;
        QString ssid = alias.trimmed();
        if (ssid.isEmpty()) {
            const auto planningProject = std::dynamic_pointer_cast<BriskenPredictiveProjectData>(project);
            const auto models = planningProject ? planningProject->routerModels() : nullptr;
            const auto model = models ? models->modelForId(radio->modelId()) : nullptr;
            // With no model found the radio's present SSID is kept, so the comparison below sees
            // no difference and adds no undo state.
            ssid = model ? model->defaultSSIDForBand(radio->band()) : radio->ssid();
        }
        if (ssid != radio->ssid()) {
            // The undo state has to be taken before setSsid, or it would hold the new SSID.
            planning->addUndoState();
            radio->setSsid(ssid);
        }
    } else {
        project->setAliasForBSSID(alias, bssid);
    }
    if (hooks_.aliasesChanged)
        hooks_.aliasesChanged();
    if (hooks_.markChanged)
        hooks_.markChanged();
    return true;
}
