#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class BriskenSurveyProjectData;
class BriskenSurveyZoneSnapshot;
class QWidget;

// The open project's aliases to and from an aliases CSV file, and the program-wide aliases copied
// into the project. BSSIDs read from a file are normalised to six upper-case octets; a record
// whose BSSID does not read as one is skipped, so stray CSV cells never become alias keys.
class BriskenProjectAliasesTransfer {
public:
    struct Hooks {
        std::function<std::shared_ptr<BriskenSurveyProjectData>()> project;
        // The snapshot being edited: in a planning one an alias is the planned radio's SSID.
        std::function<std::shared_ptr<BriskenSurveyZoneSnapshot>()> activeSnapshot;
        // After aliases were stored: the canvas titles and the networks list follow.
        std::function<void()> aliasesChanged;
        std::function<void()> markChanged;
        // The file panels; unset, QFileDialog asks. An empty answer cancels.
        std::function<QString(QWidget* parent, const QString& proposedName)> chooseExportFile;
        std::function<QString(QWidget* parent)> chooseImportFile;
    };

    explicit BriskenProjectAliasesTransfer(Hooks hooks = {});
    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    // BSSID -> alias of the readable records (later records win).
    static QMap<QString, QString> entriesFromRecords(const QList<QStringList>& records);

    // The menu commands: a panel, then the file. They answer whether anything was written or read.
    bool exportProjectAliases(QWidget* parent);
    bool importProjectAliases(QWidget* parent);

    // Writes the project's aliases, or an alert on failure.
    bool exportToFile(const QString& path);
    // Reads the file into the project, or an alert when it cannot be read (nothing changes then).
    bool importFromFile(const QString& path);
    // Stores the entries over the project's aliases; nothing at all (no change marked) for none.
    bool applyAliasesToCurrentProject(const QMap<QString, QString>& entries);
    bool applyGlobalAliasesToCurrentProject();
    // One alias of a measured network (a null text removes it). In a planning snapshot the text,
    // trimmed, becomes the planned radio's SSID, or the model's default SSID of its band when empty.
    bool setAliasForBSSID(const QString& alias, const QString& bssid);

private:
    Hooks hooks_;
};
