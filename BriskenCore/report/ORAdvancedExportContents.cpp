/*
 * Derives the report's table of contents and its PDF outline from the finished page list. Contents
 * items are made first, in page order, each with a nesting level; the outline step then turns that
 * flat list into a tree using the levels alone. Both work on the same items, so a change to how
 * levels are assigned alters the outline's nesting too.
 */
#include "ORAdvancedExportContents.h"

#include "ORAdvancedExportText.h"
#include "BriskenLocalization.h"
#include "BriskenSurveyBuilding.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "ORAdvancedExportMapPageSeries.h"
#include "ORBriskenAdvancedExportBuildingInfoPage.h"
#include "ORBriskenAdvancedExportProjectInfoPage.h"
#include "ORBriskenAdvancedExportSnapshotInfoPage.h"
#include "ORBriskenAdvancedExportZoneInfoPage.h"

namespace ORAdvancedExportContents {

namespace {


// A missing zone, or a zone without a parent building, counts as outside as well.
bool isOutsideBuildings(const std::shared_ptr<BriskenSurveyZone>& zone)
{
    const auto building = zone ? zone->parentBuilding() : nullptr;
    return !building || building->isFreeZones();
}

// Picks type, level and title from the page kind; kinds without an entry give nullopt. The static
// casts rely on pageKind matching the page's real class, so a new class that reuses one of these
// kinds must derive from the class cast to here.
std::optional<ORAdvancedExportContentsItem> itemForPage(ORBriskenAdvancedExportPage* page, bool hasOtherAreas)
{
    using Item = ORAdvancedExportContentsItem;
    switch (page->pageKind()) {
    case ORAdvancedExportPageKind::ProjectInfo:
    case ORAdvancedExportPageKind::BuildingsProjectInfo: {
        auto* info = static_cast<ORBriskenAdvancedExportProjectInfoPage*>(page);
        return Item::itemWithType(0, 0, localized("ADVANCED_EXPORT_PROJECT_TITLE", "General info"), info->projectName, page);
    }
    case ORAdvancedExportPageKind::BuildingInfo: {
        auto* building = static_cast<ORBriskenAdvancedExportBuildingInfoPage*>(page);
        // Pages of a building that start at a later row get no entry, which keeps a building with
        // a long table from being listed once per page.
        if (building->firstRowNumber != 0)
            return std::nullopt;
        return Item::itemWithType(1, 0,
                                  page->titlePrefixWithTitle(localized("ADVANCED_EXPORT_BUILDING_TITLE", "Building"),
                                                             building->buildingNumberString),
                                  building->building ? building->building->name() : QString(), page);
    }
    case ORAdvancedExportPageKind::OtherAreasInfo:
        return Item::itemWithType(2, 0, localized("Report_OtherZones", "Other Areas"), QString(), page);
    case ORAdvancedExportPageKind::ZoneInfo: {
        auto* zonePage = static_cast<ORBriskenAdvancedExportZoneInfoPage*>(page);
        const QString name = zonePage->zone ? zonePage->zone->name() : QString();
        // A zone outside buildings sits at level 1 beneath the Other Areas entry when the document
        // has that page, and at level 0 otherwise.
        if (isOutsideBuildings(zonePage->zone))
            return Item::itemWithType(3, hasOtherAreas ? 1 : 0,
                                      page->titlePrefixWithTitle(localized("ADVANCED_EXPORT_ZONE_TITLE", "Zone"),
                                                                 zonePage->zoneNumberString),
                                      name, page);
        return Item::itemWithType(4, 1,
                                  page->titlePrefixWithTitle(localized("ADVANCED_EXPORT_LEVEL_TITLE", "Level"),
                                                             zonePage->zoneNumberString),
                                  name, page);
    }
    case ORAdvancedExportPageKind::SnapshotInfo: {
        auto* snapshotPage = static_cast<ORBriskenAdvancedExportSnapshotInfoPage*>(page);
        const auto zone = snapshotPage->snapshot ? snapshotPage->snapshot->parentZone() : nullptr;
        // Keeps a snapshot one level below its zone: a building's zone is at 1, so its snapshot is
        // at 2; a free zone without an Other Areas page is at 0, so its snapshot is at 1.
        const int level = (hasOtherAreas || (zone && !isOutsideBuildings(zone))) ? 2 : 1;
        return Item::itemWithType(5, level,
                                  page->titlePrefixWithTitle(localized("ZP_COL_NAME", "Snapshot"),
                                                             snapshotPage->snapshotNumberString),
                                  snapshotPage->snapshot ? snapshotPage->snapshot->name() : QString(), page);
    }
    default:
        return std::nullopt;
    }
}

}

std::vector<ORAdvancedExportContentsItem> contentsItemsForDocument(const ORAdvancedExportDocument& document,
                                                                   bool includeVisualizations)
{
    // Needs a pass of its own, because the levels of zones and snapshots depend on it before their
    // items are made.
    bool hasOtherAreas = false;
    for (const auto& page : document.pages())
        hasOtherAreas = hasOtherAreas || page->pageKind() == ORAdvancedExportPageKind::OtherAreasInfo;
    std::vector<ORAdvancedExportContentsItem> items;
    for (const auto& page : document.pages()) {
        // A report's maps stand in the document as their snapshots' series, one entry for each.
        if (auto series = std::dynamic_pointer_cast<ORAdvancedExportMapPageSeries>(page)) {
            if (includeVisualizations && series->mapCount() > 0 && series->mapPathLength() >= 2) {
                ORAdvancedExportContentsItem item;
                item.type = 6;
                // A path of two parts gives level 0 and one of four gives level 2; the length test
                // above keeps the level from going negative.
                item.level = static_cast<int>(series->mapPathLength()) - 2;
                item.series = series;
                items.push_back(item);
            }
            // A series is finished here even when it yields no item, so it never reaches the
            // ordinary page handling below.
            continue;
        }
        auto* reportPage = dynamic_cast<ORBriskenAdvancedExportPage*>(page.get());
        if (!reportPage)
            continue;
        if (auto item = itemForPage(reportPage, hasOtherAreas))
            items.push_back(*item);
    }
    return items;
}

// The nodes take over the items' page pointers, so the document's pages must stay alive while the
// outline is used.
ORAdvancedExportDocument::OutlineNode outlineForDocument(const ORAdvancedExportDocument& document,
                                                         const std::vector<ORAdvancedExportContentsItem>& items)
{
    using Node = ORAdvancedExportDocument::OutlineNode;
    Node root;
    for (const auto& page : document.pages()) {
        // Only the first contents page gets a node. It is not put on the stack, so no item can be
        // nested beneath it.
        if (page->pageKind() == ORAdvancedExportPageKind::Contents) {
            root.children.push_back(Node{localized("ADVANCED_EXPORT_CONTENTS_TITLE", "Contents"), page.get(), true, {}, nullptr});
            break;
        }
    }
    // The path from the root to the node last added, as child indexes.
    std::vector<size_t> stack;
    for (const ORAdvancedExportContentsItem& item : items) {
        if (!item.page && !item.series)
            continue;
        const QString label = item.label();
        // An ordinary page without a label is dropped, while a series is kept regardless. A
        // dropped item leaves the stack as it was, so deeper items after it attach to the last
        // node added.
        if (label.isEmpty() && !item.series)
            continue;
        // Cuts the path back to the item's ancestors. For levels 0, 1, 2, 1 the fourth item keeps
        // one index and becomes a sibling of the second. A level that is too deep is clamped:
        // level 2 straight after level 0 becomes a child of that node.
        const size_t keep = std::min(static_cast<size_t>(std::max(0, item.level)), stack.size());
        stack.resize(keep);
        // Walks down from the root for each item, so no node pointer is held across a push_back
        // that may move nodes.
        Node* parent = &root;
        for (size_t index : stack)
            parent = &parent->children[index];
        parent->children.push_back(Node{label, item.page, true, {}, item.series});
        stack.push_back(parent->children.size() - 1);
    }
    return root;
}

}
