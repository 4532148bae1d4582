/*
 * Checks the rules behind the start screen's project list: unique names, sorting, filtering,
 * backups, sample paths and thumbnails. List items are plain variant maps read through shared
 * keys, so the naming, sorting and filter tests need no files. The backup tests write real project
 * files in the fixture's folders, because they compare bytes and file state. The thumbnail tests
 * probe single pixels of images painted in flat colours.
 */
#include "ProjectsTestSupport.h"

#include "projects/ORProjectBackups.h"

#include <QPainter>

using namespace projects_test;
namespace K = ORStartItem;

namespace {

// The path is made from the name and points to no real file. That is enough for rules that look at
// the map alone; the backup tests build their items around written files.
QVariantMap named(const QString& name, int kind = 0, bool pinned = false, int zones = 0)
{
    QVariantList zoneNames;
    for (int i = 0; i < zones; ++i)
        zoneNames << QStringLiteral("Z%1").arg(i);
    return {{K::kProjectName, name}, {K::kProjectType, qint64(kind)}, {K::kProjectFavorites, pinned},
            {K::kProjectZonesNames, zoneNames}, {K::kProjectPath, QStringLiteral("/p/") + name}};
}

QStringList namesOf(const QVariantList& items)
{
    QStringList names;
    for (const QVariant& v : items)
        names << K::name(v.toMap());
    return names;
}

} // namespace

TEST(StartItemNames, UniqueNamesPerKindIgnoringCase)
{
    const QString forty(40, QLatin1Char('x'));
    const QString taken32(32, QLatin1Char('y'));
    // The first names cover the clash rules for kind 0. The entries with kind 1 check that the
    // kinds do not share names, and give the copy test at the end its taken "Lab (copy)".
    const QVariantList items {named(QStringLiteral("N")), named(QStringLiteral("n (2)")), named(QStringLiteral("Project")),
                              named(QStringLiteral("Project 2")), named(QStringLiteral("Only planning"), 1),
                              named(taken32), named(QStringLiteral("Lab (copy)"), 1), named(QStringLiteral("Lab"), 1)};
    struct Case {
        QString wanted;
        QString oldName;
        int kind;
        QString expected;
    };
    // "N" meets "N" and "n (2)" and becomes "N (3)", but is free in kind 1. Forty letters are cut
    // to 31 plus the ellipsis, which makes 32. Renaming "N" to "n" is allowed since an item does
    // not clash with its own old name. An empty wish falls back to the old name, and without one
    // to the next default name, where "Project" and "Project 2" are taken.
    const Case cases[] = {
        {QStringLiteral("N"), QString(), 0, QStringLiteral("N (3)")},
        {QStringLiteral("N"), QString(), 1, QStringLiteral("N")},
        {forty, QString(), 0, QString(31, QLatin1Char('x')) + QStringLiteral("…")},
        {QStringLiteral("n"), QStringLiteral("N"), 0, QStringLiteral("n")},
        {QString(), QStringLiteral("Old"), 0, QStringLiteral("Old")},
        {QString(), QString(), 0, QStringLiteral("Project 3")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(K::uniqueProjectName(items, c.wanted, c.oldName, c.kind), c.expected) << c.wanted.toStdString();
    // A name of full length that is also taken must be shortened again to make room for the
    // number. The ending "… (2)" takes five characters, so at most 27 of the original letters can
    // stay within 32.
    const QString long32 = K::uniqueProjectName(items, taken32, QString(), 0);
    EXPECT_LE(long32.size(), 32);
    EXPECT_TRUE(long32.endsWith(QStringLiteral("… (2)")));
    EXPECT_EQ(K::uniqueDefaultProjectName(items, 0), QStringLiteral("Project 3"));
    EXPECT_EQ(K::uniqueDefaultMergedProjectName(items, 0), QStringLiteral("Merged project"));
    // A copy's name is checked against every project of the kind, shown or not.
    EXPECT_EQ(K::uniqueCopyProjectName(items, QStringLiteral("Lab"), 1), QStringLiteral("Lab (copy) (2)"));
}

TEST(StartItemSort, PinnedFirstInBothDirectionsTiesByName)
{
    QVariantList items {named(QStringLiteral("b3"), 0, false, 3), named(QStringLiteral("a3"), 0, false, 3),
                        named(QStringLiteral("z2"), 0, false, 2), named(QStringLiteral("pin10"), 0, true, 1),
                        named(QStringLiteral("pin9"), 0, true, 1)};
    K::sortItems(items, K::SortByZoneCount, true);
    // Both pinned items have one zone, so their names decide. Digits are compared as numbers: pin9
    // comes before pin10, though plain text order would put "1" before "9".
    EXPECT_EQ(namesOf(items), (QStringList {"pin9", "pin10", "z2", "a3", "b3"}));
    K::sortItems(items, K::SortByZoneCount, false);
    // Descending order reverses the counts and also the names within a tie, so b3 now precedes a3.
    // The pinned group stays on top, which a simple reversal of the whole list would break.
    EXPECT_EQ(namesOf(items), (QStringList {"pin10", "pin9", "b3", "a3", "z2"}));
    K::sortItems(items, K::SortByTitle, true);
    EXPECT_EQ(namesOf(items), (QStringList {"pin9", "pin10", "a3", "b3", "z2"}));
}

TEST(StartItemSort, MissingDatesComeFirstAndEqualItemsKeepTheirOrder)
{
    QVariantMap dated = named(QStringLiteral("dated"));
    dated[K::kProjectDate] = QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
    // Two items with the same name and no date are equal in every respect the sort looks at. Their
    // paths differ only so that the test can tell them apart afterwards.
    QVariantMap first = named(QStringLiteral("same"));
    first[K::kProjectPath] = QStringLiteral("/first");
    QVariantMap second = named(QStringLiteral("same"));
    second[K::kProjectPath] = QStringLiteral("/second");
    QVariantList items {dated, first, second};
    // The dated item starts in front and must move to the end, while the two equal ones keep the
    // order in which they entered. An unstable sort could swap them.
    K::sortItems(items, K::SortByDateCreated, true);
    EXPECT_EQ(K::path(items[0].toMap()), QStringLiteral("/first"));
    EXPECT_EQ(K::path(items[1].toMap()), QStringLiteral("/second"));
    EXPECT_EQ(K::name(items[2].toMap()), QStringLiteral("dated"));
}

TEST(StartItemFilter, NameZoneAndBuildingNamesIgnoringCase)
{
    QVariantMap item = named(QStringLiteral("Office"));
    item[K::kProjectZonesNames] = QVariantList {QStringLiteral("Lobby")};
    // The number stands among the building names to show that an entry that is not a string is
    // skipped: the filter "5" below must not find it.
    item[K::kProjectBuildingsNames] = QVariantList {QStringLiteral("Tower"), qint64(5)};
    // An empty filter matches everything. The other three hit the project name, a zone name and a
    // building name in turn, each as part of the word and in another case.
    for (const char* hit : {"", "offi", "LOBB", "tow"})
        EXPECT_TRUE(K::matchesFilter(item, QString::fromLatin1(hit))) << hit;
    for (const char* miss : {"5", "roof"})
        EXPECT_FALSE(K::matchesFilter(item, QString::fromLatin1(miss))) << miss;
}

class BackupRulesTest : public ProjectsFixture {};

TEST_F(BackupRulesTest, NamesCleanedUniqueAndWrittenBeforeTheOldGoes)
{
    // Neither "/" nor ":" is kept in a backup's file name, and both become "-". The two project
    // names differ, but their cleaned names are the same, which forces the clash tested here.
    const QString a = writeProject(file(QStringLiteral("a.briskp")), QStringLiteral("a/b"), {}, 1);
    const QString b = writeProject(file(QStringLiteral("b.briskp")), QStringLiteral("a:b"), {}, 1);
    QVariantMap itemA {{K::kProjectPath, a}, {K::kProjectName, QStringLiteral("a/b")}, {K::kProjectType, qint64(1)}};
    QVariantMap itemB {{K::kProjectPath, b}, {K::kProjectName, QStringLiteral("a:b")}, {K::kProjectType, qint64(1)}};

    auto backedA = ORProjectBackups::backupItem(itemA, {itemA, itemB}, false);
    ASSERT_TRUE(backedA);
    // The list now carries A with its backup path, and a-b.briskp exists, so B has to take "a-b
    // (2)".
    auto backedB = ORProjectBackups::backupItem(itemB, {*backedA, itemB}, false);
    ASSERT_TRUE(backedB);
    const QString folder = ORProjectBackups::folderForKind(1);
    EXPECT_EQ(backedA->value(K::kBackupPath).toString(), folder + QStringLiteral("/a-b.briskp"));
    EXPECT_EQ(backedB->value(K::kBackupPath).toString(), folder + QStringLiteral("/a-b (2).briskp"));
    EXPECT_EQ(brisken_test::readAll(folder + QStringLiteral("/a-b.briskp")), brisken_test::readAll(a));
    EXPECT_EQ(brisken_test::readAll(folder + QStringLiteral("/a-b (2).briskp")), brisken_test::readAll(b));
    EXPECT_FALSE(ORProjectBackups::isStale(*backedA));
    // backupItem leaves its argument alone and returns a changed map. The original itemA therefore
    // still has no backup path, and an item without one counts as stale.
    EXPECT_TRUE(ORProjectBackups::isStale(itemA));

    // A's backup named by B too (an edited list): re-backing A keeps the file B names.
    QVariantMap sharing = *backedB;
    // Both items now name the same backup file. When A is renamed and backed up as c.briskp, its
    // former file would be up for removal, but B still refers to it, so it must stay.
    sharing[K::kBackupPath] = backedA->value(K::kBackupPath);
    QVariantMap renamedA = *backedA;
    renamedA[K::kProjectName] = QStringLiteral("c");
    auto again = ORProjectBackups::backupItem(renamedA, {renamedA, sharing}, false);
    ASSERT_TRUE(again);
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/c.briskp")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/a-b.briskp")));

    // A stale backup: the project grew since.
    QFile grow(a);
    // The extra bytes make the project differ from the copy just written as c.briskp, so that
    // backup no longer counts as current.
    ASSERT_TRUE(grow.open(QIODevice::Append));
    grow.write("more");
    grow.close();
    EXPECT_TRUE(ORProjectBackups::isStale(*again));
}

TEST_F(BackupRulesTest, SettingOffAndSamplesWriteNothing)
{
    const QString a = writeProject(file(QStringLiteral("a.brisku")), QStringLiteral("A"), {});
    const QVariantMap item {{K::kProjectPath, a}, {K::kProjectName, QStringLiteral("A")}};
    // The last argument marks the item as a sample, and samples get no backup even while the
    // setting is on.
    EXPECT_FALSE(ORProjectBackups::backupItem(item, {item}, true));
    BriskenDefaults::standard().setValue(ORProjectBackups::kSettingKey, false);
    EXPECT_FALSE(ORProjectBackups::backupItem(item, {item}, false));
    // Even the folder must be missing, so both refusals have to come before anything is created on
    // disk.
    EXPECT_FALSE(QFileInfo::exists(ORProjectBackups::folderForKind(0)));
    // The key is removed rather than set to true, which shows that backups are on when the setting
    // was never stored.
    BriskenDefaults::standard().remove(ORProjectBackups::kSettingKey);
    EXPECT_TRUE(ORProjectBackups::backupItem(item, {item}, false));
}

TEST_F(BackupRulesTest, SamplePathsAreInsideTheSampleFolderOnly)
{
    QDir(samples).mkpath(QStringLiteral("sub"));
    // The sibling's path begins with the same text as the sample folder's. A comparison of bare
    // prefixes would take its files for samples.
    const QString sibling = samples + QStringLiteral("2");
    QDir().mkpath(sibling);
    struct Case {
        QString path;
        bool sample;
    };
    // Paths are judged after ".." is resolved: "sub/../Tour.brisku" stays inside, while
    // "../x.brisku" leaves the folder although its text starts with it. The folder itself and an
    // empty path are not samples.
    const Case cases[] = {
        {samples + QStringLiteral("/Tour.brisku"), true},
        {samples + QStringLiteral("/sub/../Tour.brisku"), true},
        {sibling + QStringLiteral("/Tour.brisku"), false},
        {samples + QStringLiteral("/../x.brisku"), false},
        {samples, false},
        {QString(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BriskenSurveyProjectData::isSampleProjectPath(c.path), c.sample) << c.path.toStdString();
}

// ---- thumbnails

namespace {

// The format has an alpha channel, unlike the RGB32 maps of the shared helper, so a translucent
// colour would survive the fill.
QImage solid(int w, int h, QColor c)
{
    QImage i(w, h, QImage::Format_ARGB32);
    i.fill(c);
    return i;
}

// Scaling and blending may shift a channel slightly, so differences up to 7 pass. Alpha is
// compared too; otherwise a clear pixel would be taken for black.
bool near(QRgb pixel, QColor expected)
{
    const QColor p = QColor::fromRgba(pixel);
    return std::abs(p.red() - expected.red()) < 8 && std::abs(p.green() - expected.green()) < 8
           && std::abs(p.blue() - expected.blue()) < 8 && std::abs(p.alpha() - expected.alpha()) < 8;
}

} // namespace

TEST(ProjectThumbnails, CellsForOneToSevenZones)
{
    const QList<QColor> colours {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta, Qt::black};
    struct Probe {
        QPoint at;
        QColor colour;
    };
    struct Case {
        int zones;
        std::vector<Probe> probes;
    };
    const QColor clear(0, 0, 0, 0);
    // The probes sit near the corners of the 230 by 184 image. One zone fills it, two stand side
    // by side, and with three the right half is split into two. Four take a quarter each. With
    // seven, the first three keep their quarters and the last quarter stays clear, which leaves
    // room for the count drawn on the card.
    const Case cases[] = {
        {1, {{{10, 10}, Qt::red}, {{220, 170}, Qt::red}}},
        {2, {{{10, 170}, Qt::red}, {{220, 10}, Qt::green}}},
        {3, {{{10, 170}, Qt::red}, {{220, 10}, Qt::green}, {{220, 170}, Qt::blue}}},
        {4, {{{10, 10}, Qt::red}, {{220, 10}, Qt::green}, {{10, 170}, Qt::blue}, {{220, 170}, Qt::yellow}}},
        {7, {{{10, 10}, Qt::red}, {{220, 10}, Qt::green}, {{10, 170}, Qt::blue}, {{220, 170}, clear}}},
    };
    for (const Case& c : cases) {
        QList<QImage> maps;
        for (int i = 0; i < c.zones; ++i)
            maps << solid(40, 30, colours[i]);
        const QImage composite = ORProjectThumbnails::thumbnailImageFromImages(maps);
        // The size is asserted before the probes, because reading a pixel outside the image gives
        // no usable colour.
        ASSERT_EQ(composite.size(), QSize(230, 184));
        for (const Probe& p : c.probes)
            EXPECT_TRUE(near(composite.pixel(p.at), p.colour)) << c.zones << " zones at " << p.at.x() << "," << p.at.y();
    }
    // An empty size means the default size, and a list without maps gives a plain white image
    // rather than a null one.
    EXPECT_EQ(ORProjectThumbnails::thumbnailImageFromImages({}, QSize(0, 0)).size(), QSize(230, 184));
    EXPECT_TRUE(near(ORProjectThumbnails::thumbnailImageFromImages({}, QSize(0, 0)).pixel(100, 100), Qt::white));
}

TEST(ProjectThumbnails, WideMapsCroppedAtTheSidesAndZeroMapsArePlaceholders)
{
    // Red left third, green middle, blue right third: a cell of 4:3 keeps only green.
    QImage wide(300, 50, QImage::Format_ARGB32);
    QPainter painter(&wide);
    painter.fillRect(0, 0, 100, 50, Qt::red);
    painter.fillRect(100, 0, 100, 50, Qt::green);
    painter.fillRect(200, 0, 100, 50, Qt::blue);
    // The painter must be ended before the image is read or passed on, as it may still be at work
    // on the pixels.
    painter.end();
    // To fill the height of 30 the map is scaled by 0.6 to 180 by 30. The middle 40 columns are
    // kept, 70 to 110, which match columns 117 to 183 of the original and so lie well inside the
    // green part from 100 to 200.
    const QImage fit = ORProjectThumbnails::maxFitImage(wide, QSize(40, 30));
    ASSERT_EQ(fit.size(), QSize(40, 30));
    EXPECT_TRUE(near(fit.pixel(1, 1), Qt::green));
    EXPECT_TRUE(near(fit.pixel(38, 28), Qt::green));
    EXPECT_TRUE(near(ORProjectThumbnails::maxFitImage(QImage(), QSize(40, 30)).pixel(5, 5), Qt::white));
}

TEST(ProjectThumbnails, CardShowsSeparatorsAndTheCountOfHiddenZones)
{
    // The white composite lets the probes below see just what the card adds: red for the
    // separators, dark pixels for the badge.
    const QImage composite = ORProjectThumbnails::thumbnailImageFromImages({solid(4, 4, Qt::white)});
    const QImage seven = ORProjectThumbnails::cardImage(composite, 7, Qt::red, Qt::black);
    ASSERT_EQ(seven.size(), QSize(230, 184));
    // The lines run through the middle of the card: x 115 is half of 230 and y 92 is half of 184.
    EXPECT_TRUE(near(seven.pixel(115, 10), Qt::red));
    EXPECT_TRUE(near(seven.pixel(10, 92), Qt::red));
    // The badge counts the zones without a cell of their own, 7 less 3. Its glyphs depend on the
    // font, so the test counts dark, opaque pixels in the lower right quarter instead of checking
    // exact places.
    int dark = 0;
    for (int y = 100; y < 184; ++y)
        for (int x = 125; x < 230; ++x)
            dark += qGray(seven.pixel(x, y)) < 60 && qAlpha(seven.pixel(x, y)) > 200;
    EXPECT_GT(dark, 20) << "the +4 badge";
    const QImage three = ORProjectThumbnails::cardImage(composite, 3, Qt::red, Qt::black);
    // With three zones the left one takes the full height, so the horizontal line exists in the
    // right half only. A single zone has nothing to separate and gets no line.
    EXPECT_TRUE(near(three.pixel(200, 92), Qt::red));
    EXPECT_FALSE(near(three.pixel(30, 92), Qt::red));
    const QImage one = ORProjectThumbnails::cardImage(composite, 1, Qt::red, Qt::black);
    EXPECT_FALSE(near(one.pixel(115, 10), Qt::red));
}
