// The access-point editor's antenna list without its window: groups, search, recents, import,
// rename and removal.
#include "BriskenDefaults.h"
#include "planning/ORAntennaList.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

namespace {

// Writes rows as text, with "# " before a group title, so a test can compare grouping and order in
// one step. Titles carry no antenna, so isTitle has to be asked before the antenna is used.
QStringList names(const QList<ORAntennaList::Row>& rows)
{
    QStringList out;
    for (const auto& row : rows)
        out.append(row.isTitle() ? "# " + row.title : row.antenna->uiName());
    return out;
}

// Builds an antenna whose two planes share one pattern. Gain and the front value are what set two
// antennas apart besides their names: the same pair under two names gives copies, which the rename
// test relies on.
ORAntennaModelPtr antenna(const QString& vendor, const QString& name, double gain = 5, double front = -5)
{
    auto model = ORAntennaModel::create();
    model->setVendor(vendor);
    model->setName(name);
    model->setGain(gain);
    model->setHorizontalDiagramValues(QList<double> {front, 10, 20, 10});
    model->setVerticalDiagramValues(QList<double> {front, 10, 20, 10});
    return model;
}

// A pattern file whose model name carries a non-ASCII letter.
QString prnText()
{
    return QStringLiteral("NAME Sekt\u00f6r\nMAKE Acme\nGAIN 14 dBi\nHORIZONTAL 4\n0 0\n90 3.5\n180 20\n270 3.5\n"
                          "VERTICAL 4\n0 1\n90 0\n180 1\n270 30\n\n");
}

// The recents are stored in the defaults and the two sort choices are static, so they outlast a
// list. Each test puts them back to a known state before it makes its first list.
struct AntennaListTest : ::testing::Test {
    void SetUp() override
    {
        BriskenDefaults::standard().remove(ORAntennaList::kRecentsKey);
        ORAntennaList::setReversedOrder(false);
        ORAntennaList::setRecentsFirst(true);
    }
};

} // namespace

TEST_F(AntennaListTest, GroupsAndSearch)
{
    ORAntennaList empty;
    EXPECT_EQ(names(empty.rows()), (QStringList {"# Default antennas", "Omnidirectional", "Directional", "Directional, narrow beam"}));
    // The search ignores case and matches inside a name: "DIR" is found in "Omnidirectional" as
    // well as in the two directional antennas.
    EXPECT_EQ(names(empty.rows("DIR")), (QStringList {"# Default antennas", "Omnidirectional", "Directional", "Directional, narrow beam"}));
    EXPECT_TRUE(empty.rows("nothing like it").isEmpty());
    // Every shipped antenna is a default one: listed, and never renamed, removed or a recent.
    EXPECT_EQ(names(empty.rows("narrow")), (QStringList {"# Default antennas", "Directional, narrow beam"}));
    EXPECT_TRUE(ORAntennaModel::shippedAntennas().last()->isDefaultAntenna());

    ORAntennaList list;
    list.imported()->addModel(antenna("Zeta", "Wide"));
    list.imported()->addModel(antenna("Acme", "Sector 10", 6));
    list.imported()->addModel(antenna("Acme", "Sector 9", 7));
    // Names are compared character by character, not by number: "Sector 10" comes before "Sector
    // 9" because "1" sorts before "9". The order in which they were added has no effect.
    EXPECT_EQ(names(list.rows()), (QStringList {"# Default antennas", "Omnidirectional", "Directional", "Directional, narrow beam",
                                                "# Imported antennas", "Acme Sector 10", "Acme Sector 9", "Zeta Wide"}));
    // A group without a match loses its title too, so the default group is gone here.
    EXPECT_EQ(names(list.rows("sector")), (QStringList {"# Imported antennas", "Acme Sector 10", "Acme Sector 9"}));
    ORAntennaList::setReversedOrder(true);
    // Reversing turns only the imported antennas round; the default group keeps its fixed order
    // and stays on top.
    EXPECT_EQ(names(list.rows("a")), (QStringList {"# Default antennas", "Omnidirectional", "Directional", "Directional, narrow beam",
                                                   "# Imported antennas", "Zeta Wide", "Acme Sector 9", "Acme Sector 10"}));
    // The choice holds for the next list made in the same run; the recent antenna comes first.
    ORAntennaList next(list.imported());
    next.addToRecent(list.imported()->modelForVendorName("Acme", "Sector 9"));
    next.addToRecent(ORAntennaModel::defaultDirectionalAntenna()); // never a recent
    // The recent Sector 9 leads although the order is still reversed; the other two follow from Z
    // to A.
    EXPECT_EQ(names(next.rows("e")).mid(4), (QStringList {"# Imported antennas", "Acme Sector 9", "Zeta Wide", "Acme Sector 10"}));
    ORAntennaList::setRecentsFirst(false);
    // With recents no longer first, Sector 9 falls back to its place in the reversed name order.
    EXPECT_EQ(names(next.rows("e")).mid(4), (QStringList {"# Imported antennas", "Zeta Wide", "Acme Sector 9", "Acme Sector 10"}));
}

TEST_F(AntennaListTest, RecentsKeepTheTenNewestAndAreStored)
{
    ORAntennaList list;
    // One more than the limit: A1, the oldest, drops out, which leaves A11 to A2.
    for (int i = 1; i <= 11; ++i)
        list.addToRecent(antenna("Acme", QStringLiteral("A%1").arg(i)));
    ASSERT_EQ(list.recents().size(), 10);
    EXPECT_EQ(list.recents().front(), "Acme A11");
    EXPECT_EQ(list.recents().back(), "Acme A2");
    // A5 is already among the ten, so it moves to the front and pushes nothing out.
    list.addToRecent(antenna("Acme", "A5"));
    EXPECT_EQ(list.recents().front(), "Acme A5");
    EXPECT_EQ(list.recents().size(), 10);
    // A list made from nothing has the same recents, so they came from the stored defaults and not
    // from the first object.
    EXPECT_EQ(ORAntennaList().recents(), list.recents());
}

TEST_F(AntennaListTest, ImportDecodesTheTextAndAddsAnAntennaOnce)
{
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    const Case cases[] = {
        {"UTF-8", prnText().toUtf8()},
        {"UTF-16 with a byte-order mark", utf16.encode(prnText())},
        {"Latin-1", prnText().toLatin1()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh list for each encoding; otherwise the first case's antenna would make the next
        // import a repeat.
        ORAntennaList list;
        const auto first = list.importData(c.bytes, "prn", "file");
        ASSERT_TRUE(first.ok);
        ASSERT_EQ(first.added.size(), 1);
        EXPECT_EQ(first.last->uiName(), QStringLiteral("Acme Sekt\u00f6r"));
        EXPECT_EQ(first.last->gain(), 14);
        // Importing the same bytes again still succeeds, but adds nothing and returns the antenna
        // already listed, as the same object.
        const auto second = list.importData(c.bytes, "prn", "file");
        EXPECT_TRUE(second.ok);
        EXPECT_TRUE(second.added.isEmpty());
        EXPECT_EQ(second.last, first.last);
        EXPECT_EQ(list.imported()->allModels().size(), 1);
    }

    ORAntennaList list;
    // Without a NAME line the antenna takes the name passed as the third argument.
    const QByteArray nameless = prnText().toUtf8().replace("NAME Sekt\xc3\xb6r\n", "");
    EXPECT_EQ(list.importData(nameless, "prn", "Ceiling panel").last->name(), "Ceiling panel");
    // A refused import leaves the list as it was, with the one antenna from the call above.
    const auto refused = list.importData("no antenna here", "prn", "x");
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(list.imported()->allModels().size(), 1);
}

TEST_F(AntennaListTest, RenameProposalsAndRenamingOntoAnEqualAntenna)
{
    ORAntennaList list;
    // Gain and front value differ between the three, so none of them counts as equal to another.
    // The pointers returned by addModel are the listed antennas that later checks compare with.
    const auto wide = list.imported()->addModel(antenna("Acme", "Wide", 5, -5));
    const auto narrow = list.imported()->addModel(antenna("Acme", "Narrow", 9, -9));
    const auto bare = list.imported()->addModel(antenna("", "Panel", 4, -4));
    // A clash is found without regard to case, and the proposal keeps the case that was typed.
    EXPECT_EQ(list.uniqueNameForRename(narrow, "Acme", "wide"), "wide (2)");
    EXPECT_EQ(list.uniqueNameForRename(narrow, "Acme", "Narrow"), "Narrow"); // its own name is free
    // The default antennas take part in the clash check under an empty vendor. The same name under
    // "Acme" is a different pair and stays free.
    EXPECT_EQ(list.uniqueNameForRename(bare, "", "Omnidirectional"), "Omnidirectional (2)");
    EXPECT_EQ(list.uniqueNameForRename(bare, "Acme", "Omnidirectional"), "Omnidirectional");

    // A copy of Wide filed under another name, then renamed back: it now equals Wide. Dropping it
    // points its users at the listed Wide, never at the antenna that left the list.
    const auto copy = list.imported()->addModel(antenna("Acme", "Wide copy", 5, -5));
    // The same pattern under another name is filed as an antenna of its own.
    ASSERT_NE(copy, wide);
    auto user1 = BriskenRouter::create();
    auto user2 = BriskenRouter::create();
    ORAntennaList::giveAntenna(*user1, copy);
    ORAntennaList::giveAntenna(*user2, copy);
    list.addToRecent(copy);
    // The rename only reports the equal antenna; the copy's users still have to be moved, which
    // dropRenamed does next.
    const auto result = list.rename(copy, "Acme", "Wide");
    ASSERT_EQ(result.equal, wide);
    // The old name is passed along because the copy no longer carries it, while the recents, which
    // hold names, still list it. They end up with "Acme Wide" at the front.
    list.dropRenamed(copy, result.equal, "Acme Wide copy", {user1, user2});
    EXPECT_EQ(user1->antenna(), wide);
    EXPECT_EQ(user2->antenna(), wide);
    EXPECT_EQ(list.recents().front(), "Acme Wide");
    EXPECT_EQ(list.imported()->allModels().size(), 3);

    // A plain rename files it again under the new name.
    const auto renamed = list.rename(narrow, "Zeta", "Slim");
    EXPECT_TRUE(renamed.renamed);
    // The antenna found under the new vendor and name is the same object, so radios that use it
    // need no change.
    EXPECT_EQ(list.imported()->modelForVendorName("Zeta", "Slim"), narrow);
}

TEST_F(AntennaListTest, RemovingAnAntennaGivesItsUsersTheDefaultOmnidirectional)
{
    ORAntennaList list;
    const auto wide = list.imported()->addModel(antenna("Acme", "Wide"));
    auto user1 = BriskenRouter::create();
    auto user2 = BriskenRouter::create();
    auto other = BriskenRouter::create();
    ORAntennaList::giveAntenna(*user1, wide);
    ORAntennaList::giveAntenna(*user2, wide);
    ORAntennaList::giveAntenna(*other, ORAntennaModel::defaultDirectionalAntenna());
    EXPECT_EQ(other->directionType(), 1u);
    // The third radio is passed in too, although it uses another antenna: only users of the
    // removed one may be changed.
    ASSERT_TRUE(list.remove(wide, {user1, user2, other}));
    EXPECT_EQ(user1->antenna(), ORAntennaModel::defaultOmnidirectionalAntenna());
    EXPECT_EQ(user2->antenna(), ORAntennaModel::defaultOmnidirectionalAntenna());
    // The direction type goes along with the antenna and is 0 for the omnidirectional default.
    EXPECT_EQ(user1->directionType(), 0u);
    EXPECT_EQ(other->antenna(), ORAntennaModel::defaultDirectionalAntenna());
    EXPECT_TRUE(list.imported()->allModels().isEmpty());
    // The antenna is no longer listed, so a second removal reports failure.
    EXPECT_FALSE(list.remove(wide, {}));
}
