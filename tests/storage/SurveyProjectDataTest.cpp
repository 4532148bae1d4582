/*
 * Exercises a survey document held in memory: its buildings, the zones in them, the dictionary of
 * project facts and the alias dictionary. Each test makes its own document with create(), so the
 * tests share no document and need no order among themselves. A new document already has one
 * unnamed building for free zones; addZone() puts zones there, while addRealBuilding() adds named
 * buildings behind it. The name lookups, the default zone and the projectInfo() record are then
 * checked against that arrangement.
 */
#include "../model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace model_test;

TEST(SurveyProjectData, ANewDocumentHasOneEmptyBuilding)
{
    auto project = BriskenSurveyProjectData::create();
    // Fatal on purpose: first() on an empty list is undefined, so the test has to stop here if the
    // building is absent.
    ASSERT_EQ(project->buildings().size(), 1);
    EXPECT_EQ(project->buildings().first()->parentProject(), project);
    EXPECT_TRUE(project->buildings().first()->isFreeZones());
    EXPECT_TRUE(project->allZones().isEmpty());
    EXPECT_EQ(project->projectVersion(), 6u);
    EXPECT_EQ(project->supportedVersion(), 6u);
    // Null and not just empty: QString keeps the two apart, and a name that was never set must
    // read back as null.
    EXPECT_TRUE(project->projectName().isNull());
    EXPECT_FALSE(project->timeCreated().isValid());
    // Both dictionaries are optionals and begin absent, which is a different state from present
    // but empty.
    EXPECT_FALSE(project->projectData().has_value());
    EXPECT_FALSE(project->aliasDictionary().has_value());
    EXPECT_TRUE(project->defaultActiveZoneName().isNull());
    EXPECT_FALSE(project->isCanceled());
    project->cancelLoadProject();
    EXPECT_TRUE(project->isCanceled());
}

TEST(SurveyProjectData, ProjectDataSettersStoreAndRemoveKeys)
{
    auto project = BriskenSurveyProjectData::create();
    project->setProjectName(QStringLiteral("Warehouse"));
    const QDateTime created = QDateTime::fromSecsSinceEpoch(1400000000);
    project->setTimeCreated(created);
    // The first setter brings the dictionary into being; the -> accesses below need it to hold a
    // value.
    ASSERT_TRUE(project->projectData().has_value());
    // The entries sit under these exact keys, so a changed key fails here even if setter and
    // getter still agree with each other.
    EXPECT_EQ(project->projectData()->value(QStringLiteral("BriskenProjectDataName")).toString(),
              QStringLiteral("Warehouse"));
    EXPECT_EQ(project->projectData()->value(QStringLiteral("BriskenProjectDataDate")).toDateTime(), created);
    // A null name takes the entry out instead of storing a null value under the key.
    project->setProjectName(QString());
    EXPECT_FALSE(project->projectData()->contains(QStringLiteral("BriskenProjectDataName")));
    EXPECT_TRUE(project->projectName().isNull());
}

TEST(SurveyProjectData, ZoneNameRules)
{
    auto project = BriskenSurveyProjectData::create();
    // Stored in lower case, so that "Floor 1" in the table can collide only if case is ignored.
    ASSERT_TRUE(project->addZone(makeZone(QStringLiteral("floor 1"))));

    struct Case {
        QString name;
        bool valid;
    };
    // A name is refused when it is null, empty, already taken, or holds a slash, backslash,
    // question mark, asterisk, bar, double quote, angle bracket, colon or line break. Accented
    // letters and an en dash pass, so the rule is not limited to ASCII.
    const std::vector<Case> cases = {
        {QStringLiteral("Floor 2"), true},
        {QStringLiteral("Floor 1"), false}, // taken, ignoring case
        {QString(), false},
        {QStringLiteral(""), false},
        {QStringLiteral("A/B"), false},
        {QStringLiteral("A\\B"), false},
        {QStringLiteral("Why?"), false},
        {QStringLiteral("a*"), false},
        {QStringLiteral("a|b"), false},
        {QStringLiteral("say \"hi\""), false},
        {QStringLiteral("<x>"), false},
        {QStringLiteral("10:30"), false},
        {QStringLiteral("two\nlines"), false},
        {QStringLiteral("cr\r"), false},
        {QStringLiteral("\u00c9tage 3 \u2013 Nord"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // The loop only asks and adds no zone, so the one stored above is the only name a case can
        // collide with.
        EXPECT_EQ(project->isValidNewZoneName(c.name), c.valid);
    }
}

TEST(SurveyProjectData, AddZoneFollowsTheCaseRulesAndIgnoresRepeats)
{
    auto project = BriskenSurveyProjectData::create();
    auto lower = makeZone(QStringLiteral("floor 1"));
    ASSERT_TRUE(project->addZone(lower));
    // A zone without a building lands in the document's first one, and its back link is set along
    // with it.
    EXPECT_EQ(lower->parentBuilding(), project->buildings().first());
    ASSERT_TRUE(lower->floor());

    // Differs from the stored name in case alone; adding follows the same rule as
    // isValidNewZoneName().
    EXPECT_FALSE(project->addZone(makeZone(QStringLiteral("Floor 1"))));
    EXPECT_FALSE(project->addZone(nullptr));
    // This zone was given no name, and it is refused like the null pointer before it.
    EXPECT_FALSE(project->addZone(BriskenSurveyZone::create()));

    // The same object again: yes, and still one copy.
    EXPECT_TRUE(project->addZone(lower));
    EXPECT_EQ(project->allZones().size(), 1);

    // A zone that already sits in a building of its own is left there.
    auto elsewhere = makeBuilding(1);
    auto placed = elsewhere->zones()->first();
    placed->setName(QStringLiteral("placed"));
    // True here does not mean that the project now holds the zone: its own count stays at 1 and
    // the zone keeps its old parent.
    EXPECT_TRUE(project->addZone(placed));
    EXPECT_EQ(placed->parentBuilding(), elsewhere);
    EXPECT_EQ(project->allZones().size(), 1);
}

TEST(SurveyProjectData, RenameComparesExactly)
{
    auto project = BriskenSurveyProjectData::create();
    auto upper = makeZone(QStringLiteral("Floor 1"));
    auto other = makeZone(QStringLiteral("Basement"));
    ASSERT_TRUE(project->addZone(upper));
    ASSERT_TRUE(project->addZone(other));
    // Far in the past, so that the time stamped by the rename is certain to be later.
    const QDateTime old = QDateTime::fromSecsSinceEpoch(1000);
    project->setTimeModified(old);

    // Renaming compares case exactly, unlike adding: "floor 1" is accepted although "Floor 1"
    // exists, a pair that addZone() would refuse.
    EXPECT_TRUE(project->renameZoneFromNameToName(QStringLiteral("Basement"), QStringLiteral("floor 1")));
    EXPECT_EQ(other->name(), QStringLiteral("floor 1"));
    EXPECT_GT(other->timeModified(), old);
    // Zone and project must carry the same instant. Two separate readings of the clock could
    // differ by a millisecond and fail here.
    EXPECT_EQ(project->timeModified(), other->timeModified());

    // The refusals in turn: the new name is taken exactly, the old name is unknown, the old name
    // is null, the new name is null.
    EXPECT_FALSE(project->renameZoneFromNameToName(QStringLiteral("floor 1"), QStringLiteral("Floor 1")));
    EXPECT_FALSE(project->renameZoneFromNameToName(QStringLiteral("missing"), QStringLiteral("New")));
    EXPECT_FALSE(project->renameZoneFromNameToName(QString(), QStringLiteral("New")));
    EXPECT_FALSE(project->renameZoneFromNameToName(QStringLiteral("Floor 1"), QString()));
    // The refused calls left no trace; the list still holds the two names that differ only in
    // case.
    EXPECT_EQ(project->zonesNames(), QStringList({"Floor 1", "floor 1"}));
}

TEST(SurveyProjectData, RemoveZoneTakesItOutOfItsBuilding)
{
    auto project = BriskenSurveyProjectData::create();
    auto zone = makeZone(QStringLiteral("Z"));
    ASSERT_TRUE(project->addZone(zone));
    EXPECT_TRUE(project->removeZone(zone));
    // Removal clears the zone's link to its building as well as the building's entry for the zone.
    // The zone itself remains usable through the pointer held here.
    EXPECT_EQ(zone->parentBuilding(), nullptr);
    EXPECT_TRUE(project->allZones().isEmpty());
    EXPECT_FALSE(project->removeZone(nullptr));
    // A zone that sits in no building has nothing to be removed from, which is reported as false.
    EXPECT_FALSE(project->removeZone(BriskenSurveyZone::create()));
}

TEST(SurveyProjectData, DefaultActiveZoneIsTheTopLevelOfTheFirstRealBuilding)
{
    auto project = BriskenSurveyProjectData::create();
    ASSERT_TRUE(project->addZone(makeZone(QStringLiteral("A"))));
    ASSERT_TRUE(project->addZone(makeZone(QStringLiteral("B"))));
    // As long as no real building has a zone, the first free zone is the answer.
    EXPECT_EQ(project->defaultActiveZoneName(), QStringLiteral("A"));

    // A real building without zones is passed over, so the answer stays "A".
    addRealBuilding(project, QStringLiteral("Empty"));
    EXPECT_EQ(project->defaultActiveZoneName(), QStringLiteral("A"));
    auto x = addRealBuilding(project, QStringLiteral("X"));
    x->addZone(makeZone(QStringLiteral("L0")));
    x->addZone(makeZone(QStringLiteral("L1")));
    // Within a real building the zone added last counts as the top level, so L0 then L1 gives L1.
    // Free zones are taken from the other end of their list.
    EXPECT_EQ(project->defaultActiveZoneName(), QStringLiteral("L1"));

    auto info = project->projectInfo();
    EXPECT_FALSE(info->isPredictive());
    // The top-level zone records cover the free zones only; those of a real building hang on its
    // own record.
    ASSERT_TRUE(info->zonesInfo().has_value());
    QStringList freeNames;
    // A const local copy, so that the range loop does not detach the shared Qt container.
    const auto freeRecords = *info->zonesInfo();
    for (const auto& zone : freeRecords)
        freeNames.append(zone->name());
    EXPECT_EQ(freeNames, QStringList({"A", "B"}));
    // The building for free zones gets no record of its own, leaving "Empty" and "X". The check
    // also guards the access at index 1 below.
    ASSERT_EQ(info->buildingsCount(), 2u);
    const auto xRecord = info->buildingsInfo()->at(1);
    EXPECT_EQ(xRecord->name(), QStringLiteral("X"));
    ASSERT_EQ(xRecord->zonesCount(), 2u);
    EXPECT_EQ(xRecord->zonesInfo()->at(0)->name(), QStringLiteral("L0"));
    EXPECT_EQ(xRecord->zonesInfo()->at(1)->name(), QStringLiteral("L1"));
    EXPECT_EQ(xRecord->timeModified(), x->timeModified());
    // Free zones are counted too: 2 free, 0 in "Empty" and 2 in "X".
    EXPECT_EQ(info->zonesCount(), 4u);
}

TEST(SurveyProjectData, ProjectInfoCopiesTheDocumentsFacts)
{
    auto project = BriskenSurveyProjectData::create();
    project->setProjectName(QStringLiteral("P"));
    project->setProjectDescription(QStringLiteral("D"));
    project->setProjectPath(QStringLiteral("/data/p.brisku"));
    // The three times all differ, so two fields swapped in the copy would show.
    project->setTimeCreated(QDateTime::fromSecsSinceEpoch(100));
    project->setTimeModified(QDateTime::fromSecsSinceEpoch(200));
    project->setLastOpenedDate(QDateTime::fromSecsSinceEpoch(300));
    auto info = project->projectInfo();
    EXPECT_EQ(info->projectName(), QStringLiteral("P"));
    EXPECT_EQ(info->projectDescription(), QStringLiteral("D"));
    EXPECT_EQ(info->projectFilePath(), QStringLiteral("/data/p.brisku"));
    EXPECT_EQ(info->projectDate(), QDateTime::fromSecsSinceEpoch(100));
    EXPECT_EQ(info->projectModifiedDate(), QDateTime::fromSecsSinceEpoch(200));
    EXPECT_EQ(info->lastOpenedDate(), QDateTime::fromSecsSinceEpoch(300));
    EXPECT_EQ(info->projectType(), 0);
    // The list is present but empty, because the document's only building is the one for free
    // zones.
    EXPECT_TRUE(info->buildingsInfo()->isEmpty());
}

TEST(SurveyProjectData, LookUpsByName)
{
    auto project = BriskenSurveyProjectData::create();
    // A null argument matches a building whose name is null. Once that building is called "Free"
    // below, the same lookup finds nothing.
    EXPECT_EQ(project->buildingWithName(QString()), project->buildings().first());
    EXPECT_EQ(project->zoneWithName(QString()), nullptr);
    auto x = addRealBuilding(project, QStringLiteral("X"));
    EXPECT_EQ(project->buildingWithName(QStringLiteral("X")), x);
    EXPECT_EQ(project->buildingWithName(QStringLiteral("x")), nullptr);
    project->buildings().first()->setName(QStringLiteral("Free"));
    EXPECT_EQ(project->buildingWithName(QString()), nullptr);

    x->addZone(makeZone(QStringLiteral("Top")));
    // The zone lookup reaches into real buildings and is not confined to the free zones.
    EXPECT_EQ(project->zoneWithName(QStringLiteral("Top"))->parentBuilding(), x);
    EXPECT_EQ(project->zoneWithName(QStringLiteral("top")), nullptr);
}

TEST(SurveyProjectData, AliasesAreCutTo32UnitsAndRemovedByNull)
{
    auto project = BriskenSurveyProjectData::create();
    const QString bssid = QStringLiteral("0a:1b:2c:3d:4e:5f");
    // One unit of the 32 goes to the ellipsis: 40 units become the first 31 plus the mark.
    project->setAliasForBSSID(QString(40, QLatin1Char('a')), bssid);
    const QString stored = project->aliasForBSSID(bssid);
    EXPECT_EQ(stored.size(), 32);
    EXPECT_EQ(stored, QString(31, QLatin1Char('a')) + QStringLiteral("\u2026"));

    // A cut never leaves half of a surrogate pair behind.
    const QString emoji = QString(30, QLatin1Char('b')) + QStringLiteral("\U0001F4F6\U0001F4F6");
    // 30 letters and two pairs make 34 units. Keeping 31 would end on the first half of a pair, so
    // that pair goes as a whole and the result has 30 + 1 = 31 units.
    project->setAliasForBSSID(emoji, bssid);
    EXPECT_EQ(project->aliasForBSSID(bssid), QString(30, QLatin1Char('b')) + QStringLiteral("\u2026"));

    // Exactly 32 units fit and get no ellipsis.
    project->setAliasForBSSID(QString(32, QLatin1Char('c')), bssid);
    EXPECT_EQ(project->aliasForBSSID(bssid), QString(32, QLatin1Char('c')));
    // Keys are compared as they stand, so the same address in capitals finds nothing.
    EXPECT_TRUE(project->aliasForBSSID(bssid.toUpper()).isNull());

    project->setAliasForBSSID(QString(), bssid);
    EXPECT_TRUE(project->aliasForBSSID(bssid).isNull());
    // Taking out the last alias leaves an empty dictionary, not an absent one as in a new
    // document.
    ASSERT_TRUE(project->aliasDictionary().has_value());
    EXPECT_TRUE(project->aliasDictionary()->isEmpty());
}

TEST(SurveyProjectData, VersionAndSurveyNameTexts)
{
    struct Case {
        const char* text;
        qint64 major;
    };
    // The number before the first dot counts: a leading space is skipped, a minus sign is kept,
    // "4a" reads as 4, and text without a leading number gives 0.
    for (const Case& c : std::vector<Case> {{"2.0", 2}, {"10.4.1", 10}, {"7", 7}, {"", 0}, {"beta", 0}, {" 3.1", 3},
                                            {"-1.2", -1}, {"4a.1", 4}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BriskenSurveyProjectData::majorVersionFromString(QString::fromLatin1(c.text)), c.major);
    }

    // An invalid date stands for today. Only the prefix and the year are checked, since the rest
    // changes with the day of the run.
    const QString today = BriskenSurveyProjectData::nameForSurveyWithNumberDate(3, QDateTime());
    EXPECT_TRUE(today.startsWith(QStringLiteral("#3 "))) << today.toStdString();
    EXPECT_TRUE(today.contains(QString::number(QDate::currentDate().year())));
    const QDateTime march = QDateTime(QDate(2015, 3, 4), QTime(12, 0));
    // Month in short form, day without a leading zero, and no trace of the time of day.
    EXPECT_EQ(BriskenSurveyProjectData::nameForSurveyWithNumberDate(1, march), QStringLiteral("#1 Mar 4, 2015"));
}
