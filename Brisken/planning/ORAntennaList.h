#pragma once

#include "BriskenLocalization.h"
#include "BriskenRouter.h"
#include "ORAntennaModels.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The antenna list of the access-point editor without its window: the two default antennas and
// the project's imported antennas, search, sort, recents, import, rename and removal. Names are
// plain text. Main thread only.
class ORAntennaList {
public:
    static inline const QString kRecentsKey = QStringLiteral("PlanningRecentAntennas");
    static constexpr int kRecentsLimit = 10;

    // A row of the table: a group title or an antenna.
    struct Row {
        QString title; // set for a group title
        ORAntennaModelPtr antenna;
        bool isTitle() const { return !antenna; }
    };

    static QString defaultGroupTitle() { return localized("DEFAULT_ANTENNAS_GROUP_NAME", "Default antennas"); }
    static QString importedGroupTitle() { return localized("IMPORTED_ANTENNAS_GROUP_NAME", "Imported antennas"); }
    static QString importErrorText() { return localized("IMPORT_ANTENNA_ERROR", "Couldn't import antenna from this file"); }

    // The project's list; an empty one when none is given. Recents come from user defaults.
    explicit ORAntennaList(ORAntennaModelsPtr imported = nullptr);

    ORAntennaModelsPtr imported() const { return imported_; }

    // Sort order and recents-first last for the program run and are shared by every editor.
    static bool reversedOrder();
    static void setReversedOrder(bool reversed);
    static bool recentsFirst();
    static void setRecentsFirst(bool on);

    // The rows for a search text (case-insensitive, in `uiName`); a group without rows loses its
    // title too.
    QList<Row> rows(const QString& search = QString()) const;

    const QStringList& recents() const { return recents_; }
    // Moves the antenna's `uiName` to the front (the defaults and none are ignored), keeps ten
    // and stores the list.
    void addToRecent(const ORAntennaModelPtr& antenna);

    // Pattern-file text as UTF-8: a byte-order mark decides, else valid UTF-8 stays, else Latin-1.
    static QByteArray decodedText(const QByteArray& bytes);
    // Imports a pattern file's bytes; `extension` without the dot, `baseName` names nameless
    // antennas. The antennas the list accepted (none when the file is refused); the last one read
    // is `last`.
    struct ImportResult {
        bool ok = false;
        QList<ORAntennaModelPtr> added;
        ORAntennaModelPtr last;
    };
    ImportResult importData(const QByteArray& bytes, const QString& extension, const QString& baseName);

    // The name a rename proposes for `name` under `vendor`: unique against that vendor's other
    // antennas ("Name (2)"), and with no vendor also against the two default antennas.
    QString uniqueNameForRename(const ORAntennaModelPtr& antenna, const QString& vendor, const QString& name) const;

    // Outcome of renaming in the list. `equal` is the listed antenna that the renamed one now
    // equals (then the caller asks whether to drop it).
    struct RenameResult {
        bool renamed = false;
        ORAntennaModelPtr equal;
    };
    // Takes the antenna out, renames it and files it again unless an equal one is listed.
    RenameResult rename(const ORAntennaModelPtr& antenna, const QString& vendor, const QString& name);
    // After a rename onto an equal antenna: drop the renamed one (it stays out of the list) and
    // point the radios that used it at the listed equal one; or put it back as it was.
    void dropRenamed(const ORAntennaModelPtr& renamed, const ORAntennaModelPtr& equal, const QString& oldUiName,
                     const QList<BriskenRouterPtr>& radios);
    void restoreRenamed(const ORAntennaModelPtr& renamed, const QString& oldVendor, const QString& oldName);
    // Replaces a recents entry after a rename.
    void renameRecent(const QString& oldUiName, const QString& newUiName);

    // Removes the antenna; the radios that used it get the default omnidirectional antenna.
    bool remove(const ORAntennaModelPtr& antenna, const QList<BriskenRouterPtr>& radios);

    // Where a radio's antenna is set: direction type 1 exactly for the default directional one.
    static void giveAntenna(BriskenRouter& radio, const ORAntennaModelPtr& antenna);

private:
    void storeRecents() const;

    ORAntennaModelsPtr imported_;
    QStringList recents_;
};
