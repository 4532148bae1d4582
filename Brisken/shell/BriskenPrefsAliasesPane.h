#pragma once

#include <QList>
#include <QPair>
#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;

// The Aliases pane of the Preferences window: the program-wide alias store in a two-column table
// (BSSID, alias) edited in place, with Add, Remove, Import, Export and Forget all. BSSIDs are kept
// only in their normal form; aliases are cut by the store's rule. After each change the pane
// tells the scanner through `aliasesChanged` (true after an add or an import: show the column).
class BriskenPrefsAliasesPane : public QWidget {
    Q_OBJECT
public:
    explicit BriskenPrefsAliasesPane(QWidget* parent = nullptr);

    enum class AddResult { Added, BadBSSID, EmptyAlias };

    // Rebuilds the rows from the store, sorted by the column whose title was clicked last (BSSID
    // ascending at first); rows_ is kept in the table's order, so a row's edits reach its alias.
    void reloadData();
    QList<QPair<QString, QString>> sortedAliases() const { return rows_; }
    void checkAliasesAvailable();

    AddResult addAlias(const QString& bssidText, const QString& alias);
    // An edit of row `row`, column 0 (BSSID) or 1 (alias); answers whether the store changed.
    bool editRow(int row, int column, const QString& text);
    void removeSelectedRow();
    // False (the store unchanged) when the file cannot be read as an aliases CSV.
    bool importAliasesFromFile(const QString& path);
    bool exportAliasesToFile(const QString& path);
    void forgetAll();

    void onButtonPrefsAliasesAdd();
    void onButtonPrefsAliasesImport();
    void onButtonPrefsAliasesExport();
    void onButtonPrefsAliasesForgetAll();
    // The help page on renaming access points: the setting BriskenHelpURL joined with
    // "renaming-access-points". No address is built into the program: without the setting the
    // help button is hidden and nothing is opened.
    static QUrl aliasesHelpUrl();
    void onButtonPrefsAliasesHelp();

    std::function<void(bool showColumn)> aliasesChanged;
    // Dialog hooks, replaceable for tests: the chosen file (empty: cancelled), the Forget-all
    // question, the error alert.
    std::function<QString()> chooseImportFile;
    std::function<QString()> chooseExportFile;
    std::function<bool()> confirmForgetAll;
    std::function<void(const QString& title, const QString& text)> showError;
    std::function<void(const QUrl&)> openUrl;

    QLabel* labelPrefsAliasTitle = nullptr;
    QTableWidget* tableViewPrefsAliases = nullptr;
    QPushButton* buttonPrefsAliasesAdd = nullptr;
    QPushButton* buttonPrefsAliasesRemove = nullptr;
    QPushButton* buttonPrefsAliasesImport = nullptr;
    QPushButton* buttonPrefsAliasesExport = nullptr;
    QPushButton* buttonPrefsAliasesForgetAll = nullptr;
    QPushButton* buttonPrefsAliasesHelp = nullptr;

private:
    void changed(bool showColumn);
    void showEvent(QShowEvent* event) override;

    QList<QPair<QString, QString>> rows_;
    bool reloading_ = false;
};
