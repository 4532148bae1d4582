/*
 * Checks the filter list of the scanner: which types and values can be chosen, how tall the panel
 * gets, and how searches are saved, applied and deleted. The controller reaches the search text
 * through two callbacks, one to read it and one to set it. Saved searches go to the shared
 * defaults, so a second controller can load what the first one saved. The last test drives the
 * same logic through the real window and its save button.
 */
#include "ScannerTestSupport.h"
#include "scanner/BriskenDiscoverFiltersController.h"

#include <gtest/gtest.h>

using namespace scanner_test;
using F = BriskenDiscoverFilterItem;

namespace {

// A plain string stands in for the search field: tests assign it to act as the user typing and
// read it to see what the controller set.
class FilterPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetScannerDefaults();
        controller.setSearchTextSource([this] { return search; });
        controller.setSearchTextSink([this](const QString& text) { search = text; });
        controller.setPanelRefresh([this] { ++refreshes; });
    }

    BriskenDiscoverFiltersController controller;
    QString search;
    int refreshes = 0;
};

TEST_F(FilterPanelTest, PanelRowsAndHeight)
{
    // With no filters the panel is 201 high. The first filter makes it 189, so adding a row does
    // not always make the panel taller.
    EXPECT_EQ(controller.panelHeight(), 128 + 1 + 72);
    controller.addFilter(F(BriskenDiscoverFilterTypeBand, {}));
    EXPECT_EQ(controller.panelHeight(), 12 + 30 + 34 + 32 + 8 + 1 + 72);
    // The band filter is already there, so these six complete the seven types. A filter without
    // values still takes a row.
    for (unsigned type = 2; type <= 7; ++type)
        controller.addFilter(F(type, {}));
    // Every type used: no add-filter row.
    EXPECT_EQ(controller.filters().size(), 7);
    // Each filter row adds 34. The 32 + 8 of the earlier sum are gone together with the add-filter
    // row.
    EXPECT_EQ(controller.panelHeight(), 12 + 30 + 7 * 34 + 1 + 72);
    // A row's own type stays choosable, the others' types do not.
    EXPECT_TRUE(controller.isTypeAvailable(BriskenDiscoverFilterTypeBand, 0));
    EXPECT_FALSE(controller.isTypeAvailable(BriskenDiscoverFilterTypeSecurity, 0));
}

TEST_F(FilterPanelTest, ChoosingTypesAndValues)
{
    controller.addFilter(F(BriskenDiscoverFilterTypeBand, {}));
    // The arguments are the row, the index in the value menu and whether 6 GHz is supported. Index
    // 0 is "All", so the values start at 1.
    controller.chooseValue(0, 2, false);  // 5 GHz
    controller.chooseValue(0, 1, false);  // 2.4 GHz
    // Values are kept in menu order, not in the order of the clicks: 2 was chosen first, yet the
    // list is 1, 2.
    EXPECT_EQ(controller.filters()[0].values(), (QVariantList{1, 2}));
    EXPECT_EQ(controller.valueTitle(controller.filters()[0], false), QStringLiteral("2.4 GHz, 5 GHz"));
    EXPECT_EQ(controller.valueItems(controller.filters()[0], false).size(), 2);  // no 6 GHz without support
    EXPECT_EQ(controller.valueItems(controller.filters()[0], true).size(), 3);
    controller.chooseType(0, BriskenDiscoverFilterTypeBand);  // the same type keeps the values
    EXPECT_EQ(controller.filters()[0].values().size(), 2);
    // "All" is not stored as a value; it empties the list, and an empty list is shown as "All".
    controller.chooseValue(0, 0, false);  // "All"
    EXPECT_TRUE(controller.filters()[0].values().isEmpty());
    EXPECT_EQ(controller.valueTitle(controller.filters()[0], false), QStringLiteral("All"));
    controller.chooseValue(0, 1, false);
    controller.chooseType(0, BriskenDiscoverFilterTypeSignalStrength);  // another type drops them
    EXPECT_EQ(controller.filters()[0].type(), unsigned(BriskenDiscoverFilterTypeSignalStrength));
    EXPECT_TRUE(controller.filters()[0].values().isEmpty());

    // A vendor chosen earlier stays in the menu after its networks left.
    controller.setVendors({QStringLiteral("Alpha")});
    controller.addFilter(F(BriskenDiscoverFilterTypeVendor, {}));
    // Row 1 is the vendor filter, as row 0 still holds signal strength. valueItems leaves out
    // "All", so menu index 1 is its item 0, Alpha.
    controller.chooseValue(1, 1, false);
    controller.setVendors({QStringLiteral("Beta")});
    const auto items = controller.valueItems(controller.filters()[1], false);
    // One entry for the current vendor and one for the choice still in use, which comes last.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[1].first, QStringLiteral("Alpha"));
}

TEST_F(FilterPanelTest, SavedSearches)
{
    // With neither a filter nor a search text there is nothing to save.
    EXPECT_FALSE(controller.checkSaveAvailable());
    search = QStringLiteral("lobby");
    EXPECT_TRUE(controller.checkSaveAvailable());
    controller.addFilter(F(BriskenDiscoverFilterTypeBand, {1}));
    controller.saveCurrentFilterWithStringFilterText(search);
    EXPECT_FALSE(controller.checkSaveAvailable());  // equal to the one just saved
    // The search text is saved as one more filter item at the end of the list, so it comes after
    // the band in the title.
    EXPECT_EQ(BriskenDiscoverFiltersController::filterStringFromFilters(controller.savedFilters()[0]),
              QStringLiteral("2.4 GHz \u2022 lobby"));

    // Ten at most: the eleventh drops the oldest.
    for (int i = 0; i < 10; ++i) {
        search = QStringLiteral("s%1").arg(i);
        controller.saveCurrentFilterWithStringFilterText(search);
    }
    ASSERT_EQ(controller.savedFilters().size(), 10);
    EXPECT_EQ(controller.savedFilters()[0].last().values().last().toString(), QStringLiteral("s0"));

    // Stored and read back.
    BriskenDiscoverFiltersController again;
    // Nothing was stored by an explicit call: saving alone must already have written the list.
    again.loadSavedFilters();
    EXPECT_EQ(again.savedFilters(), controller.savedFilters());

    // Applying one without text empties the search; one with text sets it.
    controller.removeAllFilters();
    controller.addFilter(F(BriskenDiscoverFilterTypeChannel, {6}));
    search.clear();
    // The list is full, so this save drops s0. The new entry lands at index 9 and s1 moves to
    // index 0, which the next steps rely on.
    controller.saveCurrentFilterWithStringFilterText(QString());
    search = QStringLiteral("typed");
    // Outside edit mode a click replaces both the current filters and the search text.
    controller.savedFilterAction(9);
    EXPECT_EQ(search, QString());
    EXPECT_EQ(controller.filters(), (QList<F>{F(BriskenDiscoverFilterTypeChannel, {6})}));
    controller.savedFilterAction(0);  // saved with the band filter active
    EXPECT_EQ(search, QStringLiteral("s1"));
    EXPECT_EQ(controller.filters(), (QList<F>{F(BriskenDiscoverFilterTypeBand, {1})}));

    // Edit mode: clicks tick, Delete removes the ticked ones and ends edit mode.
    controller.editFiltersChanged();
    // The same call that applied a search above now only ticks it.
    controller.savedFilterAction(0);
    controller.savedFilterAction(1);
    controller.savedFilterAction(1);  // untick
    EXPECT_EQ(controller.checkedSavedFilters().size(), 1);
    controller.deleteCheckedSavedFilters();
    EXPECT_FALSE(controller.isSavedEdited());
    // One of the ten was ticked, so nine stay. Deleting them all needs no edit mode.
    EXPECT_EQ(controller.savedFilters().size(), 9);
    controller.deleteAllSavedFilters();
    EXPECT_TRUE(controller.savedFilters().isEmpty());
}

TEST_F(FilterPanelTest, StoredSavedSearchesAreOurJsonWithKnownTypesOnly)
{
    BriskenDefaults& d = BriskenDefaults::standard();
    // In turn: an unknown type number, a known type whose value is an object, an object where a
    // list is expected, and text that is not JSON. Each must load as an empty list.
    for (const char* stored : {"[[{\"DISCOVER_FILTER_TYPE\":42,\"DISCOVER_FILTER_VALUES\":[1]}]]",
                               "[[{\"DISCOVER_FILTER_TYPE\":7,\"DISCOVER_FILTER_VALUES\":[{\"$class\":\"NSObject\"}]}]]",
                               "{\"$archiver\":\"NSKeyedArchiver\"}", "not json"}) {
        d.setValue(kBriskenDiscoverSavedFilterKey, QString::fromUtf8(stored));
        controller.loadSavedFilters();
        EXPECT_TRUE(controller.savedFilters().isEmpty()) << stored;
    }
    // The stored value may also be of another type altogether, here bytes instead of a string.
    d.setValue(kBriskenDiscoverSavedFilterKey, QByteArray("bplist00\x01", 9));
    controller.loadSavedFilters();
    EXPECT_TRUE(controller.savedFilters().isEmpty());
    // The next save starts a new list over it.
    controller.addFilter(F(BriskenDiscoverFilterTypeBand, {2}));
    controller.saveCurrentFilterWithStringFilterText(QString());
    BriskenDiscoverFiltersController again;
    // A new controller reads the stored value, so the check does not rest on what the first one
    // holds in memory.
    again.loadSavedFilters();
    EXPECT_EQ(again.savedFilters().size(), 1);
}

}

#include "scanner/BriskenFilterWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Uses the fixture for its reset of the defaults; the panel brings its own controller, and the
// local line edit hides the fixture's string.
TEST_F(FilterPanelTest, ThePanelFollowsTheController)
{
    QLineEdit search;
    // Declared after the line edit, so it is destroyed first and the field it was given outlives
    // it.
    BriskenFilterWindow panel;
    panel.setSearchFieldToolbarFilter(&search);
    panel.initFilters();
    BriskenDiscoverFiltersController* c = panel.filterController();
    EXPECT_FALSE(panel.saveButton()->isEnabled());
    // Text alone is enough to enable saving, and the button follows the field without a further
    // call.
    search.setText(QStringLiteral("Lindqvist"));
    EXPECT_TRUE(panel.saveButton()->isEnabled());
    c->addFilter(F(BriskenDiscoverFilterTypeBand, {2}));
    c->addFilter(F(BriskenDiscoverFilterTypeSignalStrength, {1, 5}));
    panel.saveButton()->click();
    // The current search now equals the saved one, so there is nothing new to save.
    EXPECT_FALSE(panel.saveButton()->isEnabled());
    EXPECT_EQ(c->savedFilters().size(), 1);
    // Lets pending layout and resize events run before the picture is taken.
    QCoreApplication::processEvents();
    const QImage picture = panel.grab().toImage();
    // The picture is measured in device pixels, so on a scaled display it is taller than the panel
    // height; hence at least, not equal.
    EXPECT_GE(picture.height(), c->panelHeight());
    QString folder = qEnvironmentVariable("BRISKEN_SCREENSHOT_DIR");
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    // Saving an image does not create missing folders.
    QDir().mkpath(folder);
    EXPECT_TRUE(picture.save(folder + QStringLiteral("/scanner-filter-panel.png")));
}

}
