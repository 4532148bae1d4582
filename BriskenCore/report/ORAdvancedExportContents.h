#pragma once

#include "ORAdvancedExportContentsItem.h"
#include "ORAdvancedExportDocument.h"

#include <vector>

// The contents entries of a finished report document, one per page that opens a section, and the
// outline built from them: an entry of level L becomes a child of the nearest earlier entry of
// level L - 1; a level that skips ahead attaches to the deepest open node.
namespace ORAdvancedExportContents {

// With includeVisualizations, each snapshot's series of maps adds one entry that stands for its
// maps (the outline writes one item per map).
std::vector<ORAdvancedExportContentsItem> contentsItemsForDocument(const ORAdvancedExportDocument& document,
                                                                   bool includeVisualizations);
// The outline: a "Contents" node for the first contents page, then the entries.
ORAdvancedExportDocument::OutlineNode outlineForDocument(const ORAdvancedExportDocument& document,
                                                         const std::vector<ORAdvancedExportContentsItem>& items);

}
