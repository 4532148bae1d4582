/*
 * Tests a planning router on its own, without a project: reading PHY modes from text, the rebuild
 * flag and its raster, equality, copying, archiving and the clipboard. isEqual() is first pinned
 * down field by field and then serves as the yardstick for copies, decoded routers and pasted
 * ones. As it ignores position, row id and raster, the later tests check such fields separately.
 * The order of the flag and raster setters matters, because setting the flag discards the raster.
 */
#include "PlanningTestSupport.h"

#include "BriskenKeyedArchiver.h"
#include "BriskenKeyedUnarchiver.h"
#include "WSPath.h"

#include <gtest/gtest.h>

#include <functional>

using namespace planning_test;

namespace {

// Sends a router through the archive and back under the router's own allow-list. A failed decode
// is reported with its message and gives null, so a caller that goes on to use the result should
// check it.
BriskenRouterPtr decoded(const BriskenRouterPtr& router)
{
    const QByteArray archive = BriskenKeyedArchiver::archivedDataWithRootObject(router);
    BriskenError error;
    auto back = BriskenKeyedUnarchiver::unarchiveRootObjectOfClass<BriskenRouter>(archive, BriskenRouter::archiveAllowList(),
                                                                                  &error);
    EXPECT_TRUE(back) << error.message.toStdString();
    return back;
}

TEST(PlanningRouter, PHYModesFromTextTable)
{
    // A code is the 1-based place of the name in a/b/g/n/ac/ax/be, and 0 stands for an unknown
    // part. Known repeats are kept, but 0 is entered once: in "n/x/ac/y" the x gives 0 and the y
    // adds nothing. Matching is case-sensitive, and the empty part after the slash in "ax/" counts
    // as unknown.
    const std::vector<std::pair<QString, QList<qint64>>> cases = {
        {QStringLiteral("a/b/g/n/ac/ax/be"), {1, 2, 3, 4, 5, 6, 7}},
        {QStringLiteral("n/ac"), {4, 5}},
        {QStringLiteral("n/x/ac/y"), {4, 0, 5}},
        {QStringLiteral("AC"), {0}},
        {QString(), {0}},
        {QStringLiteral("n/n"), {4, 4}},
        {QStringLiteral("x/y"), {0}},
        {QStringLiteral("ax/"), {6, 0}},
    };
    for (const auto& [text, codes] : cases) {
        // A new router per row, so codes from the row before cannot linger.
        BriskenRouter router;
        router.setPHYModesFromString(text);
        EXPECT_EQ(router.phyModes(), codes) << text.toStdString();
    }
    // One name for each of the codes 1 to 7; the 0 for unknown has no entry.
    EXPECT_EQ(BriskenRouter::allModesStrings().size(), 7);
}

TEST(PlanningRouter, RebuildFlagDropsTheRasterButKeepsOutlinesAndSize)
{
    auto router = makeRouter(2, QStringLiteral("AP"));
    router->setSignalLossData(raster({1, 2, 3, 4}));
    router->setSignalLossDataWidth(2);
    router->setSignalLossDataHeight(2);
    router->setIsolines(BriskenRouter::IsolineList {BriskenRouter::PathList {std::make_shared<WSPath>()}});
    // Even setting the flag to false drops the raster; width, height and outlines stay.
    // clearNeedRebuildData() is the call that lowers the flag and leaves the raster alone.
    router->setNeedRebuildData(false);
    EXPECT_TRUE(router->signalLossData().isNull());
    EXPECT_FALSE(router->needRebuildData());
    EXPECT_EQ(router->signalLossDataWidth(), 2);
    ASSERT_TRUE(router->isolines());
    EXPECT_EQ(router->isolines()->size(), 1u);
    // Restoring a state: the flag first, then the raster.
    router->setNeedRebuildData(true);
    // In the opposite order the flag's setter would throw this raster away. Storing a raster does
    // not lower the flag either, as the next check shows.
    router->setSignalLossData(raster({5}));
    EXPECT_TRUE(router->needRebuildData());
    EXPECT_FALSE(router->signalLossData().isNull());
}

// Raising the flag drops the raster of before; one computed after it (a heat map built while the
// outlines were being made again) is current and outlives the flag's clearing.
TEST(PlanningRouter, ClearingTheRebuildFlagKeepsARasterComputedSince)
{
    auto router = makeRouter(2, QStringLiteral("AP"));
    router->setSignalLossData(raster({1, 2, 3, 4}));
    router->setNeedRebuildData(true);
    EXPECT_TRUE(router->signalLossData().isNull());
    router->setSignalLossData(raster({5, 6, 7, 8}));
    // setNeedRebuildData(false) would not do here: it would also discard the raster stored one
    // line earlier.
    router->clearNeedRebuildData();
    EXPECT_FALSE(router->needRebuildData());
    EXPECT_EQ(router->signalLossData(), raster({5, 6, 7, 8}));
}

TEST(PlanningRouter, EqualityTolerancesAndIgnoredFields)
{
    using Change = std::function<void(BriskenRouter&)>;
    // Each change is applied to a copy of the base router, so a row differs from the base in that
    // one respect.
    struct Case {
        const char* what;
        Change change;
        bool equal;
    };
    // The numeric rows bracket the tolerances: power may differ by 0.01 but not by 0.02, height by
    // 0.001 but not by 0.002. Security modes ignore order but not the number of entries, so 2, 1
    // matches 1, 2 while a lone 1 does not.
    const std::vector<Case> cases = {
        {"position", [](BriskenRouter& r) { r.setPosition(QPointF(5, 5)); }, true},
        {"row id", [](BriskenRouter& r) { r.setDbId(7); }, true},
        {"raster", [](BriskenRouter& r) { r.setSignalLossData(raster({1})); }, true},
        {"power +0.01", [](BriskenRouter& r) { r.setPower(r.power() + 0.01); }, true},
        {"power +0.02", [](BriskenRouter& r) { r.setPower(r.power() + 0.02); }, false},
        {"height +0.001", [](BriskenRouter& r) { r.setHeight(r.height() + 0.001); }, true},
        {"height +0.002", [](BriskenRouter& r) { r.setHeight(r.height() + 0.002); }, false},
        {"direction +0.01", [](BriskenRouter& r) { r.setDirectionAngle(r.directionAngle() + 0.01); }, true},
        {"tilt +0.02", [](BriskenRouter& r) { r.setVerticalAngle(r.verticalAngle() + 0.02); }, false},
        {"security 2, 1", [](BriskenRouter& r) { r.setSecurityModes(QList<qint64> {2, 1}); }, true},
        {"security 1, 1 against 1, 2", [](BriskenRouter& r) { r.setSecurityModes(QList<qint64> {1, 1}); }, true},
        {"security 1", [](BriskenRouter& r) { r.setSecurityModes(QList<qint64> {1}); }, false},
        {"empty SSID against none", [](BriskenRouter& r) { r.setSsid(QString("")); }, true},
        {"channel", [](BriskenRouter& r) { r.setChannel(11); }, false},
        {"checked", [](BriskenRouter& r) { r.setChecked(false); }, false},
        {"model", [](BriskenRouter& r) { r.setModelId(3); }, false},
        {"no antenna", [](BriskenRouter& r) { r.setAntenna(nullptr); }, false},
        {"directional antenna", [](BriskenRouter& r) { r.setAntenna(ORAntennaModel::defaultDirectionalAntenna()); }, false},
        {"equal antenna copy", [](BriskenRouter& r) {
             // A separate object with the same gain and diagrams counts as equal, so antennas are
             // compared by content and not by pointer.
             r.setAntenna(makeAntenna("Omnidirectional", "", ORAntennaModel::defaultOmnidirectionalAntenna()->gain(),
                                      *ORAntennaModel::defaultOmnidirectionalAntenna()->horizontalDiagramValues(),
                                      *ORAntennaModel::defaultOmnidirectionalAntenna()->verticalDiagramValues()));
         }, true},
    };
    for (const Case& c : cases) {
        auto base = makeRouter(2, QStringLiteral("AP"));
        // The security rows are written against these two codes; changing them changes what those
        // rows expect.
        base->setSecurityModes(QList<qint64> {1, 2});
        base->setHeight(2.5);
        auto other = base->copy();
        c.change(*other);
        // The changed router is the receiver. This matters for the security modes, whose
        // comparison runs in one direction.
        EXPECT_EQ(other->isEqual(base), c.equal) << c.what;
    }
    // Only the receiver's codes are looked up in the other list: 1, 2 is not equal to 1, 1.
    auto pair = makeRouter(2, QStringLiteral("AP"));
    pair->setSecurityModes(QList<qint64> {1, 2});
    auto twice = pair->copy();
    twice->setSecurityModes(QList<qint64> {1, 1});
    // Traced: 1 is found in 1, 1 but 2 is not, so the result is false. The other way round both 1s
    // are found in 1, 2 and the result is true, so isEqual() is not symmetric for lists with
    // repeats.
    EXPECT_FALSE(pair->isEqual(twice));
    EXPECT_TRUE(twice->isEqual(pair));
    auto lone = makeRouter(2, QStringLiteral("AP"));
    EXPECT_TRUE(lone->isEqual(lone));
    // A null argument is answered with false.
    EXPECT_FALSE(lone->isEqual(nullptr));
}

TEST(PlanningRouter, CopyTakesSettingsAndSharesTheAntenna)
{
    auto router = makeRouter(4, QStringLiteral("Lobby"), 1);
    router->setBssid(QStringLiteral("0A:BB:CC:00:00:05"));
    router->setAntenna(makeAntenna("Patch", "Maker", 5, {1, 2}, {3, 4}));
    router->setDbId(9);
    router->setSignalLossData(raster({1}));
    router->setNeedRebuildData(true);
    const auto copy = router->copy();
    // Equality says nothing about the row id, so that is checked on its own below.
    EXPECT_TRUE(copy->isEqual(router));
    // The copy points at the same antenna object, so a change made to that antenna would show in
    // both routers.
    EXPECT_EQ(copy->antenna(), router->antenna());
    // The row id starts again at 0 instead of taking over 9.
    EXPECT_EQ(copy->dbId(), 0u);
    // The raised flag of the source is not taken over.
    EXPECT_FALSE(copy->needRebuildData());
    EXPECT_TRUE(copy->signalLossData().isNull());
    // copy() does not make a new BSSID, so the address alone cannot tell a copy from its source.
    EXPECT_EQ(copy->bssid(), router->bssid());
}

TEST(PlanningRouter, ArchiveNormalisesTheBSSIDAndSharesBuiltInAntennas)
{
    struct Case {
        QString stored;
        QString expected;
    };
    // Each of the six parts is padded to two digits and put in upper case, so "a" becomes "0A".
    // Too few parts or non-hex digits make the whole address empty instead of keeping a partial
    // one.
    const std::vector<Case> cases = {
        {QStringLiteral("a:b:c:d:e:f"), QStringLiteral("0A:0B:0C:0D:0E:0F")},
        {QStringLiteral("0a:bb:cc:00:00:01"), QStringLiteral("0A:BB:CC:00:00:01")},
        {QStringLiteral("0A:BB:CC"), QString()},
        {QStringLiteral("zz:zz:zz:zz:zz:zz"), QString()},
    };
    for (const Case& c : cases) {
        auto router = makeRouter(2, QStringLiteral("AP"));
        router->setBssid(c.stored);
        const auto back = decoded(router);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->bssid(), c.expected) << c.stored.toStdString();
        EXPECT_EQ(back->bssid().isEmpty(), c.expected.isEmpty());
    }

    // This router gets distinct values in many fields, so one lost in the archive shows up in the
    // comparison below.
    auto router = makeRouter(4, QStringLiteral("Hall"), 2);
    router->setPosition(QPointF(1.25, -3.5));
    router->setSecurityModes(QList<qint64> {4, 6});
    router->setPhyModes(QList<qint64> {6});
    router->setRouterDescription(QStringLiteral("by the stairs"));
    router->setSsid(QStringLiteral("Office"));
    router->setDirectionType(1);
    router->setDirectionAngle(1.5);
    router->setVerticalAngle(-0.2);
    router->setHeight(2.7);
    router->setDbId(3);
    auto back = decoded(router);
    EXPECT_TRUE(back->isEqual(router));
    // Checked separately because isEqual() does not look at the position.
    EXPECT_EQ(back->position(), router->position());
    // The row id 3 does not travel with the archive.
    EXPECT_EQ(back->dbId(), 0u);
    // The decoded antenna is the program's shared object, not a twin of it.
    EXPECT_EQ(back->antenna(), ORAntennaModel::defaultOmnidirectionalAntenna());
    // The copy is a different object from the built-in antenna, yet decoding still yields the
    // shared one, so recognition does not depend on the pointer.
    router->setAntenna(ORAntennaModel::defaultDirectionalAntenna()->copy());
    EXPECT_EQ(decoded(router)->antenna(), ORAntennaModel::defaultDirectionalAntenna());
    router->setAntenna(nullptr);
    // A missing antenna stays missing; decoding does not fill in the omnidirectional default.
    EXPECT_FALSE(decoded(router)->antenna());
}

TEST(PlanningRouter, ClipboardCarriesRoutersOnly)
{
    auto first = makeRouter(2, QStringLiteral("A"));
    auto second = makeRouter(2, QStringLiteral("B"), 1);
    // Both routers refer to one antenna object, so the list archive has to cope with a shared
    // reference.
    second->setAntenna(first->antenna());
    EXPECT_EQ(BriskenRouter::writableTypesForPasteboard(), QStringList {QStringLiteral("BriskenRouterPasteboardType")});
    EXPECT_EQ(BriskenRouter::readableTypesForPasteboard(), BriskenRouter::writableTypesForPasteboard());

    const auto list = BriskenRouter::routersFromPasteboardData(BriskenRouter::pasteboardDataForRouters({first, second}));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2);
    EXPECT_TRUE(list->at(1)->isEqual(second));
    // No routers gives empty data rather than an archive of an empty list.
    EXPECT_TRUE(BriskenRouter::pasteboardDataForRouters({}).isEmpty());

    const auto single = first->pasteboardPropertyListForType(BriskenRouter::kPasteboardType);
    // Fatal, because the optional is dereferenced from here on.
    ASSERT_TRUE(single);
    EXPECT_TRUE(BriskenRouter::initWithPasteboardPropertyList(*single, BriskenRouter::kPasteboardType)->isEqual(first));
    EXPECT_FALSE(first->pasteboardPropertyListForType(QStringLiteral("public.text")));

    BriskenError error;
    // The bytes are a valid router archive; the foreign type name alone is reason enough to refuse
    // them, and the error carries a message.
    EXPECT_FALSE(BriskenRouter::initWithPasteboardPropertyList(*single, QStringLiteral("other"), &error));
    EXPECT_FALSE(error.message.isEmpty());
    // A single router is not a list; an empty list and foreign bytes paste nothing.
    EXPECT_FALSE(BriskenRouter::routersFromPasteboardData(*single, &error));
    EXPECT_FALSE(BriskenRouter::routersFromPasteboardData(
        BriskenKeyedArchiver::archivedDataWithRootObject(BriskenArchiveValue(BriskenArchiveValue::Array {}))));
    EXPECT_FALSE(BriskenRouter::routersFromPasteboardData(QByteArray("not an archive")));
    // A list holding something else than routers pastes nothing.
    BriskenArchiveValue::Array mixed {BriskenArchiveValue(BriskenCodingPtr(first)), BriskenArchiveValue(QStringLiteral("x"))};
    // The list is refused as a whole: the valid router in front of the string is not pasted by
    // itself.
    EXPECT_FALSE(BriskenRouter::routersFromPasteboardData(
        BriskenKeyedArchiver::archivedDataWithRootObject(BriskenArchiveValue(mixed))));
    // A wall archive is refused by the allow-list.
    auto wall = BriskenWall::create();
    // The pasteboard type is the right one here, so it is the content that gets refused.
    EXPECT_FALSE(BriskenRouter::initWithPasteboardPropertyList(BriskenKeyedArchiver::archivedDataWithRootObject(wall),
                                                               BriskenRouter::kPasteboardType, &error));
}

}
