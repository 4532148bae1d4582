/*
 * Lets the user choose which buildings and zones of several projects go into one merged project,
 * and under which name. The merge object holds the check marks and the destination names; the tree
 * is only a view of it. A tick or a change of the checkbox is written to that object, after which
 * the whole tree is built again, because one change can alter the destination names of other rows.
 * Merge checks the name first, then asks for the merged project and closes the dialog only if it
 * gets one.
 */
#include "ORBriskenMergeProjectsWindow.h"

#include "BriskenLocalization.h"
#include "BriskenNames.h"
#include "BriskenSurveyBuilding.h"
#include "BriskenSurveyZone.h"
#include "controls/ORStringFormatter.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString mergeText(const char* key, const char* fallback)
{
    return localizedString(QString::fromLatin1(key), QString::fromUtf8(fallback));
}

// These roles sit in column 0 and lead from a row back to its item: the group's index, the zone
// key, and the position within that key's list. A building header carries the group index alone,
// and the missing key is how the change handler recognises it.
constexpr int kMergeGroupRole = Qt::UserRole + 1;
constexpr int kMergeKeyRole = Qt::UserRole + 2;
constexpr int kMergeIndexRole = Qt::UserRole + 3;

} // namespace

ORBriskenMergeProjectsWindow::ORBriskenMergeProjectsWindow(QList<BriskenSurveyProjectDataPtr> sources,
                                                           const QString& defaultName, NameValidator validator,
                                                           QWidget* parent)
    : QDialog(parent)
    , merge_(std::make_unique<ORProjectMerge>(sources))
    , sourceCount_(int(sources.size()))
    , validator_(std::move(validator))
{
    setObjectName(QStringLiteral("ORBriskenMergeProjectsWindow"));
    setWindowTitle(mergeText("MERGE_PROJECT_WINDOW_TITLE", "Merge projects"));
    setWindowModality(Qt::WindowModal);
    resize(640, 520);
    auto* layout = new QVBoxLayout(this);

    auto* nameRow = new QHBoxLayout;
    auto* nameLabel = new QLabel(mergeText("MERGE_PROJECT_NAME_TITLE", "Project name:"), this);
    nameLabel->setObjectName(QStringLiteral("labelProjectNameTitle"));
    name_ = new QLineEdit(defaultName, this);
    name_->setObjectName(QStringLiteral("textFieldProjectName"));
    ORTextFormatter::attach(std::make_shared<ORNameFormatter>(), name_);
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(name_, 1);
    layout->addLayout(nameRow);

    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("collectionView"));
    tree_->setColumnCount(2);
    tree_->setHeaderLabels(merge_->hasBuildings()
                               ? QStringList {mergeText("Text_SourceBuildingsAndZones", "Source Buildings, Zones"),
                                              mergeText("Text_DestinationBuildingsAndZones", "Destination Buildings, Zones")}
                               : QStringList {mergeText("MERGE_PROJECT_SOURCE_ZONES_TITLE", "Source zones"),
                                              mergeText("MERGE_PROJECT_DESTINATION_ZONES_TITLE", "Destination zones")});
    tree_->header()->setSectionResizeMode(QHeaderView::Stretch);
    tree_->setIconSize(QSize(55, 44));
    // Headers and zone rows are all top-level items, so there is nothing to expand.
    tree_->setRootIsDecorated(false);
    layout->addWidget(tree_, 1);

    sameZones_ = new QCheckBox(mergeText("MERGE_PROJECT_MERGE_SIMILAR_CHECKBOX_TITLE", "Save identical zones as one"), this);
    sameZones_->setObjectName(QStringLiteral("checkBoxMergeSameZones"));
    // The choice is offered only when there are identical free zones to fold. The state is set
    // before the signal is connected, so it is not written back to the merge object.
    sameZones_->setVisible(merge_->hasIdenticalFreeZones());
    sameZones_->setChecked(merge_->foldIdenticalZones());
    layout->addWidget(sameZones_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(mergeText("Reporter_Button_Cancel", "Cancel"), this);
    cancel->setObjectName(QStringLiteral("buttonCancel"));
    mergeButton_ = new QPushButton(QStringLiteral("%1 %2 %3")
                                       .arg(mergeText("MERGE_PROJECT_MENU_TITLE", "Merge"))
                                       .arg(sourceCount_)
                                       .arg(mergeText("NUM_PROJECTS_MENU_TITLE_PART", "Projects")),
                                   this);
    mergeButton_->setObjectName(QStringLiteral("buttonMerge"));
    mergeButton_->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(mergeButton_);
    layout->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(mergeButton_, &QPushButton::clicked, this, [this] { onMerge(); });
    connect(sameZones_, &QCheckBox::toggled, this, [this](bool on) {
        merge_->setFoldIdenticalZones(on);
        fillTree();
    });
    // Building the rows emits this signal too, so filling_ must hold those calls off, or each
    // would start another rebuild. Column 1 is display only. fillTree deletes the row, so
    // everything needed is read from it beforehand and nothing here may use it afterwards.
    connect(tree_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* row, int column) {
        if (filling_ || column != 0)
            return;
        const bool on = row->checkState(0) == Qt::Checked;
        const int group = row->data(0, kMergeGroupRole).toInt();
        if (row->data(0, kMergeKeyRole).isNull())
            merge_->setBuildingChecked(group, on);
        else
            merge_->setZoneChecked(group, row->data(0, kMergeKeyRole).toString(), row->data(0, kMergeIndexRole).toInt(), on);
        fillTree();
    });
    // Comes last because it uses the tree and the Merge button, which must both exist.
    fillTree();
}

ORBriskenMergeProjectsWindow::~ORBriskenMergeProjectsWindow() = default;

void ORBriskenMergeProjectsWindow::fillTree()
{
    // Must be back to false on every way out; if it stayed set, the handler would ignore the
    // user's ticks.
    filling_ = true;
    tree_->clear();
    const auto& groups = merge_->buildingItems();
    int shownGroups = 0;
    // Counts the groups that will appear, leaving out a free-zones group without zones. With free
    // zones alone the count is 1 and they get no header; with one building beside them it is 2 and
    // both groups get one. A building keeps its header in either case.
    for (const ORProjectMerge::BuildingItem& group : groups)
        shownGroups += !(group.isFreeZones() && group.orderedKeys.isEmpty());
    // The index counts skipped groups as well, since it is stored in the rows and later passed to
    // the merge object, which expects a position in the full list.
    for (int g = 0; g < groups.size(); ++g) {
        const ORProjectMerge::BuildingItem& group = groups[g];
        if (group.isFreeZones() && group.orderedKeys.isEmpty())
            continue;
        // Only free zones: no group headers, the rows speak for themselves.
        if (shownGroups < 2 && group.isFreeZones()) {
            addZoneRows(g, group);
            continue;
        }
        auto* header = new QTreeWidgetItem(tree_);
        header->setFirstColumnSpanned(false);
        QFont bold = header->font(0);
        bold.setBold(true);
        header->setFont(0, bold);
        header->setFont(1, bold);
        header->setText(0, group.isFreeZones() ? mergeText("UNGROUPED_BUILDING_NAME", "Other zones")
                                               : QStringLiteral("%1 — %2").arg(group.name, group.projectName));
        header->setText(1, group.isFreeZones() ? mergeText("UNGROUPED_BUILDING_NAME", "Other zones")
                                               : (group.checked ? group.fixedName : QString()));
        header->setData(0, kMergeGroupRole, g);
        // Headers can't be selected. The free-zones header stays without a checkbox because its
        // zones are ticked one by one, while a building is ticked as a whole.
        header->setFlags(Qt::ItemIsEnabled);
        if (!group.isFreeZones()) {
            header->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            header->setCheckState(0, group.checked ? Qt::Checked : Qt::Unchecked);
        }
        addZoneRows(g, group);
    }
    // Asked again on each rebuild, so the button follows every tick.
    mergeButton_->setEnabled(merge_->canMerge());
    filling_ = false;
}

// Adds the zones as siblings right after their header, so the order of the calls in fillTree gives
// the grouping. The list of shown keys starts empty for each group.
void ORBriskenMergeProjectsWindow::addZoneRows(int g, const ORProjectMerge::BuildingItem& group)
{
    QStringList shownKeys;
    for (const QString& key : group.orderedKeys) {
        const auto& zones = group.zoneItems[key];
        for (int i = 0; i < zones.size(); ++i) {
            const ORProjectMerge::ZoneItem& zone = zones[i];
            auto* row = new QTreeWidgetItem(tree_);
            row->setText(0, QStringLiteral("%1 — %2").arg(zone.zone->name(), zone.projectName));
            row->setIcon(0, QPixmap::fromImage(ORProjectMerge::previewImageForZone(zone.zone, QSize(55, 44))));
            // Folded zones show their destination once, on the first checked row of the key.
            bool showDestination = zone.checked;
            if (group.isFreeZones() && merge_->foldIdenticalZones()) {
                // If a key has three zones and the first is unchecked, the destination name
                // appears on the second row and the third stays blank, though it is checked too.
                showDestination = zone.checked && !shownKeys.contains(key);
                if (showDestination)
                    shownKeys << key;
            }
            // An unchecked building takes its zones with it, whatever their own check marks say.
            if (!group.isFreeZones() && !group.checked)
                showDestination = false;
            row->setText(1, showDestination ? zone.fixedName : QString());
            row->setData(0, kMergeGroupRole, g);
            // Only free zones can be ticked singly. Key and position are both stored because
            // several zones can share a key. Zones of a building get no checkbox and follow their
            // header.
            if (group.isFreeZones()) {
                row->setData(0, kMergeKeyRole, key);
                row->setData(0, kMergeIndexRole, i);
                row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
                row->setCheckState(0, zone.checked ? Qt::Checked : Qt::Unchecked);
            } else {
                row->setFlags(Qt::ItemIsEnabled);
            }
        }
    }
}

// A name changed by the validator is never merged at once: the suggestion is put in the field, for
// a typed name only if the user agrees, and Merge must be pressed again. Without a validator the
// trimmed name stands.
void ORBriskenMergeProjectsWindow::onMerge()
{
    const QString typed = name_->text().trimmed();
    const QString accepted = validator_ ? validator_(typed) : typed;
    if (accepted != typed) {
        if (typed.isEmpty() || showNameIsTakenAlertChangeWithName(accepted))
            name_->setText(accepted);
        name_->setFocus();
        return;
    }
    name_->setText(typed);
    // The result is stored before accept, so whoever reacts to the accepted signal can already
    // read it. If no project comes back, the dialog stays open with the choices unchanged.
    merged_ = merge_->mergedProject(typed);
    if (merged_)
        accept();
}
