#pragma once

#include "ORAntennaList.h"

#include <QWidget>

#include <functional>

class ORAntennaDiagramView;
class ORSearchField;
class QLabel;
class QMenu;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// The antenna list page of the access-point editor: the default and the project's imported
// antennas in two collapsible groups, search, sort and recents, previews of the selected
// antenna's patterns, import from pattern files, and rename, remove and export of imported
// antennas. Changes to the project's list happen at once and are reported by antennasChanged.
class ORAntennaListPane : public QWidget {
    Q_OBJECT
public:
    explicit ORAntennaListPane(QWidget* parent = nullptr);

    // The project's antenna list and the radios open in the editor (renames and removals reach
    // them as well as the project's access points).
    void setImportedAntennas(ORAntennaModelsPtr imported);
    void setEditorRadios(const QList<BriskenRouterPtr>& radios) { radios_ = radios; }
    ORAntennaList& list() { return list_; }

    void reload();
    // Selects and shows the antenna, opening its group; the preview follows.
    void showAntenna(const ORAntennaModelPtr& antenna);
    ORAntennaModelPtr selectedAntenna() const;
    // The antenna chosen: it enters the recents.
    void choose(const ORAntennaModelPtr& antenna);

    // Imports a pattern file; false with an alert when it holds no antenna.
    bool importFile(const QString& path);
    bool exportAntenna(const ORAntennaModelPtr& antenna, const QString& path);
    void renameAntenna(const ORAntennaModelPtr& antenna);
    void removeAntenna(const ORAntennaModelPtr& antenna);
    // The context menu of a row: none for the defaults and the titles.
    QMenu* menuForAntenna(const ORAntennaModelPtr& antenna);

    QTreeWidget* tree() const { return tree_; }
    ORSearchField* searchField() const { return search_; }
    QToolButton* sortButton() const { return sort_; }
    QLabel* notFoundLabel() const { return notFound_; }
    ORAntennaDiagramView* horizontalPreview() const { return previewHorizontal_; }
    ORAntennaDiagramView* verticalPreview() const { return previewVertical_; }

    // What the pane asks of its host (the workspace): count of access points using an antenna,
    // and to give its access points another antenna (the default omnidirectional after a
    // removal, the listed equal one after a rename onto it).
    std::function<quint64(const ORAntennaModelPtr&)> countOfAps;
    std::function<void(const ORAntennaModelPtr& old, const ORAntennaModelPtr& replacement)> replaceAntennaModel;
    // Questions: message, informative text, buttons; the index answered, -1 for none.
    std::function<int(const QString&, const QString&, const QStringList&)> ask;
    // The rename sheet: vendor and name in and out; false on Cancel.
    std::function<bool(const QStringList& vendors, QString& vendor, QString& name)> askName;

signals:
    void antennasChanged();
    void selectionChanged(const ORAntennaModelPtr& antenna);
    void antennaActivated(const ORAntennaModelPtr& antenna);

private:
    void updatePreview(const ORAntennaModelPtr& antenna);
    bool isUsed(const ORAntennaModelPtr& antenna) const;
    void afterChange(const ORAntennaModelPtr& show);

    ORAntennaList list_;
    QList<BriskenRouterPtr> radios_;
    ORSearchField* search_ = nullptr;
    QToolButton* sort_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QLabel* notFound_ = nullptr;
    ORAntennaDiagramView* previewHorizontal_ = nullptr;
    ORAntennaDiagramView* previewVertical_ = nullptr;
    bool defaultsCollapsed_ = false;
    bool importedCollapsed_ = false;
    ORAntennaModelPtr lastSelected_;
};
