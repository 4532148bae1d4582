// The antenna list page driven through its controls: search, import, the rows' menu.
#include "BriskenDefaults.h"
#include "controls/ORSearchField.h"
#include "planning/ORAntennaDiagramView.h"
#include "planning/ORAntennaListPane.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Flattens the two-level tree into one list and marks each group title with "# ", so one
// comparison covers titles, rows and their order. It reads the items themselves, whether or not
// the tree widget is shown.
QStringList visibleRows(QTreeWidget* tree)
{
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* group = tree->topLevelItem(i);
        out.append("# " + group->text(0));
        for (int j = 0; j < group->childCount(); ++j)
            out.append(group->child(j)->text(0));
    }
    return out;
}

// Returns the full path for the import call. The QFile goes out of scope here, which closes it, so
// the bytes are on disk before the pane opens the file.
QString writeFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(folder.path()).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Both planes hold four samples, which is the size the preview is checked for. MAKE and NAME join
// into the shown name "Acme Panel 14".
const QByteArray kPanel = "NAME Panel 14\nMAKE Acme\nGAIN 14 dBi\nHORIZONTAL 4\n0 0\n90 3.5\n180 20\n270 3.5\n"
                          "VERTICAL 4\n0 1\n90 0\n180 1\n270 30\n\n";

// The pane is declared last and so destroyed first; the text list its ask callback writes to
// outlives it.
struct AntennaListPane : ::testing::Test {
    void SetUp() override
    {
        BriskenDefaults::standard().remove(ORAntennaList::kRecentsKey);
        // Stands in for the question dialog: it records the message and answers with button 0,
        // which the removal below takes as consent.
        pane.ask = [this](const QString& message, const QString&, const QStringList&) {
            asked.append(message);
            return 0;
        };
        pane.resize(480, 560);
        pane.show();
    }
    QTemporaryDir folder;
    QStringList asked;
    ORAntennaListPane pane;
};

} // namespace

TEST_F(AntennaListPane, SearchImportAndRemoveThroughTheMenu)
{
    EXPECT_EQ(visibleRows(pane.tree()), (QStringList {"# Default antennas", "Omnidirectional", "Directional", "Directional, narrow beam"}));
    QTest::keyClicks(pane.searchField(), "zzz");
    EXPECT_TRUE(pane.tree()->isHidden());
    EXPECT_EQ(pane.notFoundLabel()->text(), "No model were found for \"zzz\".");
    pane.searchField()->clear();

    int changes = 0;
    QObject::connect(&pane, &ORAntennaListPane::antennasChanged, [&] { ++changes; });
    ASSERT_TRUE(pane.importFile(writeFile(folder, "panel.prn", kPanel)));
    // mid(4) skips the default group, one title and three antennas, and leaves what the import
    // added.
    EXPECT_EQ(visibleRows(pane.tree()).mid(4), (QStringList {"# Imported antennas", "Acme Panel 14"}));
    ASSERT_TRUE(pane.selectedAntenna());
    EXPECT_EQ(pane.selectedAntenna()->uiName(), "Acme Panel 14");
    EXPECT_EQ(pane.horizontalPreview()->patternValues().size(), 4);
    EXPECT_EQ(changes, 1);

    // A refused file must report once and leave the list with the one antenna imported before.
    EXPECT_FALSE(pane.importFile(writeFile(folder, "broken.ant", "nothing useful")));
    EXPECT_EQ(asked, QStringList {"Couldn't import antenna from this file"});
    EXPECT_EQ(pane.list().imported()->allModels().size(), 1);

    // The defaults have no menu; an imported antenna's Remove asks, then gives its users the
    // default omnidirectional antenna, here and in the project's access points.
    EXPECT_EQ(pane.menuForAntenna(ORAntennaModel::defaultDirectionalAntenna()), nullptr);
    // Held here because the removal takes the antenna out of the list, and the checks afterwards
    // still compare against it.
    const auto panel = pane.selectedAntenna();
    auto radio = BriskenRouter::create();
    radio->setAntenna(panel);
    // Radios open in the editor are changed by the pane directly; the project's access points are
    // reached through the replaceAntennaModel callback instead.
    pane.setEditorRadios({radio});
    ORAntennaModelPtr replaced, replacement;
    pane.replaceAntennaModel = [&](const ORAntennaModelPtr& old, const ORAntennaModelPtr& next) {
        replaced = old;
        replacement = next;
    };
    // The caller owns the menu it is given, so the unique_ptr deletes it at the end of the test.
    std::unique_ptr<QMenu> menu(pane.menuForAntenna(panel));
    ASSERT_TRUE(menu);
    QAction* remove = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == "Remove")
            remove = a;
    ASSERT_TRUE(remove);
    remove->trigger();
    EXPECT_EQ(asked.back(), "Are you sure you want to remove the antenna used in the project's access points?");
    EXPECT_EQ(radio->antenna(), ORAntennaModel::defaultOmnidirectionalAntenna());
    EXPECT_EQ(replaced, panel);
    EXPECT_EQ(replacement, ORAntennaModel::defaultOmnidirectionalAntenna());
    EXPECT_EQ(visibleRows(pane.tree()), (QStringList {"# Default antennas", "Omnidirectional", "Directional", "Directional, narrow beam"}));
}

// Takes an antenna through export to JSON and back into a second pane, to show that nothing the
// comparison looks at is lost on the way.
TEST_F(AntennaListPane, ExportWritesOneAntennaThatImportsAgain)
{
    ASSERT_TRUE(pane.importFile(writeFile(folder, "panel.prn", kPanel)));
    const auto panel = pane.selectedAntenna();
    const QString path = QDir(folder.path()).filePath("panel.json");
    ASSERT_TRUE(pane.exportAntenna(panel, path));
    ORAntennaListPane other;
    // The second pane is not set up by the fixture, so it needs an answer function of its own.
    other.ask = pane.ask;
    ASSERT_TRUE(other.importFile(path));
    ASSERT_EQ(other.list().imported()->allModels().size(), 1);
    // Compared with isEqual because the second pane built its own object; the pointers differ.
    EXPECT_TRUE(other.list().imported()->allModels().front()->isEqual(panel));
}
