// The sample project's card on the start window of the program as built: the build folder holds
// the sample where the program looks for it, beside the program's own folder.
#include "SurveyShellFixture.h"

#include "projects/ORBriskenProjectListView.h"
#include "projects/ORStartItemsList.h"

#include <QFileInfo>
#include <QListView>

using namespace shell_test;
using brisken_test::turnEventsUntil;

namespace {

// The test's own samples folder is set back by the test main when the test ends.
class SampleCardShell : public SurveyShellFixture { };

}

#if defined(BRISKEN_PROGRAM_PATH)
TEST_F(SampleCardShell, TheStartWindowOfTheBuiltProgramShowsTheSampleCard)
{
    // Where the built program looks: the folder it would find beside its own.
    const QString samples =
        BriskenSurveyProjectData::samplesFolderForProgramFolder(QFileInfo(QStringLiteral(BRISKEN_PROGRAM_PATH)).absolutePath());
    ASSERT_FALSE(QDir(samples).entryList({QStringLiteral("*.brisku")}, QDir::Files).isEmpty())
        << "no sample in " << samples.toStdString();
    BriskenSurveyProjectData::setApplicationBundlePath(samples);
    start();

    // Survey mode from the keyboard: the start window with its cards.
    QTest::keyClick(window(), Qt::Key_2, Qt::ControlModifier);
    ASSERT_TRUE(turnEventsUntil([&] { return h.app->currentMode() == 1u; }));
    auto* cards = static_cast<QListView*>(life()->collectionViewStartScreen());
    QModelIndex sample;
    ASSERT_TRUE(turnEventsUntil([&] {
        for (int row = 0; row < cards->model()->rowCount(); ++row) {
            const QModelIndex card = cards->model()->index(row, 0);
            if (card.data(ORBriskenProjectListView::CardKindRole).toInt() == int(ORBriskenProjectListView::ProjectCard)
                && ORStartItemsList::isSample(card.data(ORBriskenProjectListView::PathRole).toString()))
                sample = card;
        }
        return sample.isValid() && cards->isVisible();
    }));
    EXPECT_EQ(sample.data().toString(), QStringLiteral("Harbour Works sample survey"));
    EXPECT_TRUE(cards->visualRect(sample).intersects(cards->viewport()->rect()));
}
#endif
