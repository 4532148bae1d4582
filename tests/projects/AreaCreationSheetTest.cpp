/*
 * Drives the area creation sheet through simulated clicks and keys, then reads back its fields,
 * result and recorded alerts. Each test builds a sheet with makeSheet, which supplies a name
 * validator and replaces the file panel with a function returning a prepared path. Pressing Create
 * either ends the sheet with result 1 or leaves it visible after a correction, a refusal or a
 * question, so visibility and result together tell which path was taken. Answers to alerts and the
 * chosen file must be set before the click that uses them.
 */
#include "ProjectsTestSupport.h"

#include "BriskenAlert.h"
#include "BriskenNames.h"
#include "controls/ORButton.h"
#include "projects/BriskenZoneSizing.h"
#include "projects/ORBriskenAreaCreationWindow.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace projects_test;

namespace {

class AreaSheetTest : public ProjectsAlertsFixture {
protected:

    // The sheet as the new-zone flow makes it, its names checked against "Zone" and "Hall".
    std::unique_ptr<ORBriskenAreaCreationWindow> makeSheet(bool metric = true, bool planning = false)
    {
        const QStringList taken {QStringLiteral("Zone"), QStringLiteral("Hall")};
        // Returns the name itself when it is acceptable and a different name as the suggestion
        // otherwise. The list is captured by copy because the sheet keeps using the validator
        // after makeSheet has returned.
        auto validator = [taken](const QString& name) {
            if (name.isEmpty())
                return QStringLiteral("Zone 2");
            return isNameUsed(name, taken, true) ? uniqueNameForNameWithNamesArray(name, taken, true, true) : name;
        };
        std::unique_ptr<ORBriskenAreaCreationWindow> sheet(
            ORBriskenAreaCreationWindow::areaCreationSheetWindow(QStringLiteral("Zone 2"), metric, planning, validator));
        // Reads chosen when the panel is asked for, not when the sheet is made, so a test can
        // change the answer between clicks. The lambda holds the fixture's this pointer, so a
        // sheet must not outlive the fixture.
        sheet->chooseFile = [this] {
            ++panels;
            return chosen;
        };
        sheet->show();
        return sheet;
    }

    // Return ends the editing, which triggers the field's own correction. Tests that call setText
    // instead skip that signal and leave the correction to Create.
    static void type(QLineEdit* field, const QString& text)
    {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    static void create(ORBriskenAreaCreationWindow& sheet) { QTest::mouseClick(sheet.buttonCreate(), Qt::LeftButton); }

    // Writes a real white picture, so the sheet has something to decode. The pixels of a new
    // QImage are uninitialised until filled. EXPECT is used since ASSERT cannot appear in a
    // function that returns a value.
    QString image(int w, int h, const QString& name)
    {
        QImage pixels(w, h, QImage::Format_RGB32);
        pixels.fill(Qt::white);
        const QString path = file(name);
        EXPECT_TRUE(pixels.save(path));
        return path;
    }

    QString chosen;
    int panels = 0;
};

TEST_F(AreaSheetTest, OpensAtItsSizeWithTheFileTileChosen)
{
    auto sheet = makeSheet();
    EXPECT_EQ(sheet->width(), 400);
    EXPECT_GE(sheet->height(), 525);
    EXPECT_EQ(sheet->textFieldName()->text(), QStringLiteral("Zone 2"));
    EXPECT_EQ(sheet->selectedMapType(), ORBriskenAreaCreationWindow::MapFromFile);
    EXPECT_FALSE(sheet->textFieldWidth()->isEnabled());
    // isVisibleTo asks whether the label would show along with the sheet, so a label hidden on
    // purpose is told apart from a window not yet on screen.
    EXPECT_FALSE(sheet->heightLabel()->isVisibleTo(sheet.get()));
    EXPECT_EQ(sheet->labelBlankCanvas()->text(), QStringLiteral("Draw it"));
    auto planning = makeSheet(false, true);
    EXPECT_TRUE(planning->heightLabel()->isVisibleTo(planning.get()));
    EXPECT_EQ(planning->labelBlankCanvas()->text(), QStringLiteral("Blank canvas"));
    EXPECT_EQ(planning->textFieldWidth()->text(), QStringLiteral("64"));
    EXPECT_EQ(planning->popupUnit()->currentText(), QStringLiteral("Feet"));
}

TEST_F(AreaSheetTest, BlankCanvasSidesAreCorrectedAndCreateStopsOnce)
{
    struct Case {
        bool metric;
        QString width, length;
        QString shownWidth, shownLength;
        int createsToEnd;
    };
    // Empty sides take the defaults and pass on the first Create; 16 m is 52.5 ft and 10 m is
    // 32.81 ft. A typed side outside 3 to 2000 m is corrected and the sheet stays open for a
    // second Create. 2000 m is 6561.6798 ft, shown as 6561.67: rounding up to 6561.68 would exceed
    // the limit.
    const Case cases[] = {
        {true, "", "", "16", "10", 1},
        {false, "", "", "52.5", "32.81", 1},
        {true, "2", "10", "3", "10", 2},
        {true, "20", "2500", "20", "2000", 2},
        {false, "200", "9000", "200", "6561.67", 2},
    };
    for (const Case& c : cases) {
        auto sheet = makeSheet(c.metric);
        QTest::mouseClick(sheet->buttonBlankCanvas(), Qt::LeftButton);
        ASSERT_TRUE(sheet->textFieldWidth()->isEnabled());
        sheet->textFieldWidth()->setText(c.width);
        sheet->textFieldLength()->setText(c.length);
        int creates = 0;
        // The bound of three keeps a sheet that never closes from looping for ever; the count then
        // fails the check below.
        while (sheet->isVisible() && creates < 3) {
            create(*sheet);
            ++creates;
            // The corrected texts must be there after the first Create, whether it closed the
            // sheet or not. A closed sheet is only hidden, so its fields can still be read.
            if (creates == 1) {
                EXPECT_EQ(sheet->textFieldWidth()->text(), c.shownWidth) << c.width.toStdString();
                EXPECT_EQ(sheet->textFieldLength()->text(), c.shownLength) << c.length.toStdString();
            }
        }
        EXPECT_EQ(creates, c.createsToEnd) << c.width.toStdString() << " x " << c.length.toStdString();
        EXPECT_EQ(sheet->result(), 1);
        EXPECT_EQ(sheet->selectedMapType(), ORBriskenAreaCreationWindow::MapBlankCanvas);
    }
    // Corrections are made silently, without an alert.
    EXPECT_TRUE(alerts->shownAlerts().empty());
}

TEST_F(AreaSheetTest, EditingEndsCorrectTheFieldAtOnce)
{
    auto sheet = makeSheet();
    QTest::mouseClick(sheet->buttonBlankCanvas(), Qt::LeftButton);
    type(sheet->textFieldWidth(), QStringLiteral("2"));
    EXPECT_EQ(sheet->textFieldWidth()->text(), QStringLiteral("3"));
    // The side was already corrected when editing ended, so one Create is enough, unlike the two
    // needed after setText.
    create(*sheet);
    EXPECT_EQ(sheet->result(), 1);
}

TEST_F(AreaSheetTest, TooLongACanvasIsRefusedWithTheLimitItNames)
{
    auto sheet = makeSheet();
    QTest::mouseClick(sheet->buttonBlankCanvas(), Qt::LeftButton);
    // Both sides are within 3 to 2000 m, so no correction steps in before the refusal. The length
    // is 200 times the width here and 180 times for the accepted 540, on either side of the 183
    // named in the alert.
    sheet->textFieldWidth()->setText(QStringLiteral("3"));
    sheet->textFieldLength()->setText(QStringLiteral("600"));
    create(*sheet);
    ASSERT_TRUE(sheet->isVisible());
    ASSERT_EQ(alerts->shownAlerts().size(), 1u);
    EXPECT_TRUE(alerts->shownAlerts()[0].informativeText.contains(QStringLiteral("183")));
    sheet->textFieldLength()->setText(QStringLiteral("540"));
    create(*sheet);
    EXPECT_EQ(sheet->result(), 1);
}

TEST_F(AreaSheetTest, PlanningHeightIsHeldWithinItsLimits)
{
    auto sheet = makeSheet(false, true);
    QTest::mouseClick(sheet->buttonBlankCanvas(), Qt::LeftButton);
    sheet->textFieldHeight()->setText(QStringLiteral("1"));
    create(*sheet);
    ASSERT_TRUE(sheet->isVisible());
    // The lower limit is 1 m, which is 3.28 ft. The first Create corrects the field and stops, the
    // second accepts it.
    EXPECT_EQ(sheet->textFieldHeight()->text(), QStringLiteral("3.28"));
    create(*sheet);
    EXPECT_EQ(sheet->result(), 1);
    // The height comes back in the unit shown, feet here, not converted to metres.
    EXPECT_NEAR(sheet->areaHeight(), 3.28, 1e-9);
}

TEST_F(AreaSheetTest, MapFilesAreVettedBeforeTheSheetEnds)
{
    // Has the name of a picture but holds plain text, so only decoding the content can reject it.
    QFile notes(file(QStringLiteral("notes.png")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("these are words, not pixels");
    notes.close();
    struct Case {
        QString path;
        bool taken;
        QString alert;
    };
    // One side of 255 is refused however long the other is, and 256 by 256 is just enough. An
    // empty path stands for a closed panel: the sheet stays open and shows no alert.
    const Case cases[] = {
        {image(255, 4000, QStringLiteral("thin.png")), false, QStringLiteral("Image too small")},
        {image(256, 256, QStringLiteral("square.png")), true, QString()},
        {notes.fileName(), false, QStringLiteral("The file holds no image")},
        {QString(), false, QString()},
    };
    for (const Case& c : cases) {
        // Alerts pile up in the fixture over the cases, so each case compares with the number seen
        // before it.
        const size_t before = alerts->shownAlerts().size();
        chosen = c.path;
        auto sheet = makeSheet();
        create(*sheet);
        EXPECT_EQ(sheet->isVisible(), !c.taken) << c.path.toStdString();
        EXPECT_EQ(sheet->mapFilePath(), c.taken ? c.path : QString());
        const auto shown = alerts->shownAlerts();
        if (c.alert.isEmpty()) {
            EXPECT_EQ(shown.size(), before);
        } else {
            ASSERT_EQ(shown.size(), before + 1);
            EXPECT_EQ(shown.back().messageText, c.alert);
        }
    }
}

// One click on "Load from file" asks for the picture at once and names it on the tile; Create
// then takes that picture without asking again. A panel closed without a file keeps the last one.
TEST_F(AreaSheetTest, OneClickOnTheFileTileAsksForThePicture)
{
    const QString first = image(300, 300, QStringLiteral("ground.png"));
    const QString second = image(400, 320, QStringLiteral("upper.png"));
    auto sheet = makeSheet();
    // Starts from the other tile, so the click also has to switch the map type back. Selecting a
    // type from code opens no panel, as the count of 1 after the first click shows.
    sheet->selectMapType(ORBriskenAreaCreationWindow::MapBlankCanvas);
    QLabel* caption = nullptr;
    // The label must be found now, by its initial text, because the first chosen picture replaces
    // that text with its file name.
    for (QLabel* label : sheet->findChildren<QLabel*>())
        if (label->text() == QStringLiteral("Load from file"))
            caption = label;
    ASSERT_NE(caption, nullptr);

    // The panel counts are running totals, and taken is the file expected to be held after the
    // click. Closing the second panel raises the count but keeps the first picture.
    const struct {
        const char* step;
        QString answer;
        int panels;
        QString taken;
    } clicks[] = {
        {"a picture chosen", first, 1, first},
        {"the panel closed", QString(), 2, first},
        {"another picture", second, 3, second},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.step);
        chosen = c.answer;
        QTest::mouseClick(sheet->buttonLoadFromFile(), Qt::LeftButton);
        EXPECT_EQ(panels, c.panels);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(sheet->selectedMapType(), ORBriskenAreaCreationWindow::MapFromFile);
        EXPECT_EQ(caption->toolTip(), c.taken);
        EXPECT_EQ(caption->text(), QFileInfo(c.taken).fileName());
    }
    create(*sheet);
    EXPECT_EQ(panels, 3);
    EXPECT_EQ(sheet->result(), 1);
    EXPECT_EQ(sheet->mapFilePath(), second);
}

TEST_F(AreaSheetTest, DoubleClickedTileRunsCreate)
{
    chosen = image(300, 300, QStringLiteral("plan.png"));
    auto sheet = makeSheet();
    QTest::mouseDClick(sheet->buttonLoadFromFile(), Qt::LeftButton);
    // The double click both selects the tile and runs Create, yet the panel may open only once.
    EXPECT_EQ(panels, 1);
    EXPECT_EQ(sheet->result(), 1);
    EXPECT_EQ(sheet->mapFilePath(), chosen);

    auto blank = makeSheet();
    QTest::mouseDClick(blank->buttonBlankCanvas(), Qt::LeftButton);
    EXPECT_EQ(blank->result(), 1);
    EXPECT_EQ(blank->selectedMapType(), ORBriskenAreaCreationWindow::MapBlankCanvas);
}

TEST_F(AreaSheetTest, NamesAreTrimmedAndMadeUnique)
{
    auto spaces = makeSheet();
    // Trimming leaves an empty name, for which the validator returns "Zone 2". The field takes it
    // without a question, but the sheet stays open so the name can be seen.
    spaces->textFieldName()->setText(QStringLiteral("   "));
    create(*spaces);
    EXPECT_TRUE(spaces->isVisible());
    EXPECT_EQ(spaces->textFieldName()->text(), QStringLiteral("Zone 2"));
    EXPECT_TRUE(alerts->shownAlerts().empty());

    // A taken name asks; declining keeps the typed name, accepting takes the suggestion.
    auto taken = makeSheet();
    taken->textFieldName()->setText(QStringLiteral("hall "));
    // Answers are queued ahead of the click because the alert is answered while Create runs: 1
    // declines the suggestion and 0 accepts it.
    alerts->pushAnswer(1);
    create(*taken);
    EXPECT_EQ(taken->textFieldName()->text(), QStringLiteral("hall "));
    alerts->pushAnswer(0);
    create(*taken);
    // "hall " clashes with "Hall" despite the case and the trailing space, and the suggestion
    // keeps the case as typed. Accepting it only fills the field; another Create would be needed
    // to finish.
    EXPECT_EQ(taken->textFieldName()->text(), QStringLiteral("hall (2)"));
    EXPECT_EQ(alerts->shownAlerts().size(), 2u);
    EXPECT_TRUE(taken->isVisible());
}

TEST_F(AreaSheetTest, CancelEndsWithZeroOnlyWhenShown)
{
    auto sheet = makeSheet();
    sheet->hide();
    // 7 is a marker neither Create nor Cancel produces, so it shows whether the hidden sheet's
    // result was touched. click() is called directly because the button is not on screen.
    sheet->setResult(7);
    sheet->buttonCancel()->click();
    EXPECT_EQ(sheet->result(), 7);
    sheet->show();
    QTest::mouseClick(sheet->buttonCancel(), Qt::LeftButton);
    EXPECT_EQ(sheet->result(), 0);
    EXPECT_FALSE(sheet->isVisible());
}

} // namespace
