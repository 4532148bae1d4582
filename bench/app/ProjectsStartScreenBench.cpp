// The start screen with 500 listed projects: rebuilding the cards for a keystroke in the search
// field (target 16 ms, one frame) and reading the list file again (target 200 ms). Card pictures
// are decoded when a card is painted, so neither includes them; the painted frame is measured on
// its own.
#include "BriskenLocalization.h"
#include "projects/ORBriskenProjectListView.h"
#include "projects/ORProjectThumbnails.h"
#include "projects/ORStartItems.h"
#include "projects/ORStartItemsFile.h"
#include "projects/ORStartItemsList.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardItemModel>

#include <memory>

namespace {

namespace K = ORStartItem;
constexpr int kProjects = 500;

// Writes 500 items (with their project files and thumbnails) once per run.
void writeListOnce()
{
    // Every Screen calls this, but the files are needed only once per process. The flag is neither
    // locked nor reset, so call it from one thread.
    static bool written = false;
    if (written)
        return;
    written = true;
    const QString folder = QDir(appSupportPath()).filePath(QStringLiteral("BenchProjects"));
    QDir().mkpath(folder);
    QVariantList items;
    const QStringList words {QStringLiteral("Office"), QStringLiteral("Warehouse"), QStringLiteral("Lab"),
                             QStringLiteral("School"), QStringLiteral("Hotel")};
    for (int i = 0; i < kProjects; ++i) {
        const QString path = QDir(folder).filePath(QStringLiteral("p%1.brisku").arg(i));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        // One byte is enough to make the project file exist; the benchmarks here list projects and
        // do not open them.
        file.write("x");
        file.close();
        const QString thumbnail = ORProjectThumbnails::uniqueThumbnailPath();
        QImage picture(230, 184, QImage::Format_RGB32);
        // Steps of 37 degrees give neighbouring cards clearly different hues, and no hue repeats
        // within 360 projects: project 10 gets 370 % 360 = 10.
        picture.fill(QColor::fromHsv((i * 37) % 360, 60, 240));
        ORProjectThumbnails::saveImage(picture, thumbnail);
        QVariantList zones;
        // Between one and six floors per project, so the cards do not all carry the same amount of
        // text.
        for (int z = 0; z < 1 + i % 6; ++z)
            zones << QStringLiteral("Floor %1").arg(z);
        // Each project is an hour older than the one before, which gives sorting by date a
        // definite order.
        const QDateTime when = QDateTime::currentDateTimeUtc().addSecs(-i * 3600);
        items << QVariantMap {{K::kProjectPath, path},
                              {K::kProjectName, QStringLiteral("%1 %2").arg(words[i % words.size()]).arg(i)},
                              {K::kProjectDescription, QString()},
                              {K::kProjectDate, when},
                              {K::kProjectModifiedDate, when},
                              {K::kProjectLastOpenDate, when},
                              {K::kProjectZonesNames, zones},
                              {K::kProjectBuildingsNames, QVariantList {QStringLiteral("Main")}},
                              {K::kProjectThumbnailPath, thumbnail},
                              {K::kProjectType, qint64(0)},
                              {K::kProjectFavorites, i % 50 == 0}};
    }
    ORStartItemsFile file(QDir(appSupportPath()).filePath(QStringLiteral("startItems.plist")));
    file.write(items);
}

// A loaded, shown start screen with its cards already built, so that the timed loops begin from a
// filled view.
struct Screen {
    Screen()
    {
        // Must come first: the view reads the list from disk below. That is also why the view is
        // held by pointer, as a direct member would be constructed before this body runs.
        writeListOnce();
        view = std::make_unique<ORBriskenProjectListView>();
        view->resize(1180, 700);
        view->loadStartItemsList();
        view->show();
        view->rebuildCards();
    }
    std::unique_ptr<ORBriskenProjectListView> view;
};

void BM_FilterKeystroke(benchmark::State& state)
{
    Screen screen;
    const QStringList typed {QStringLiteral("o"), QStringLiteral("of"), QStringLiteral("off"), QString()};
    int i = 0;
    for (auto _ : state) {
        screen.view->setFilterString(typed[i++ % typed.size()]);
        screen.view->rebuildCards();
        // Qt item views normally put off their layout until the event loop runs, which does not
        // happen inside this loop. Asking for it here counts the layout in the keystroke.
        screen.view->collectionViewStartScreen()->doItemsLayout();
    }
    // Counts the cards left by the last iteration's filter, so it varies with the iteration count:
    // after 10 iterations the filter is entry 9 % 4 = 1, "of".
    state.counters["cards"] = double(screen.view->cardModel()->rowCount());
}
BENCHMARK(BM_FilterKeystroke)->Unit(benchmark::kMillisecond);

void BM_ListReload(benchmark::State& state)
{
    Screen screen;
    // Only the list is read again; the cards are not rebuilt here, so their cost stays in the
    // keystroke benchmark.
    for (auto _ : state)
        screen.view->startItems()->reload();
    state.counters["items"] = double(screen.view->startItems()->items().size());
}
BENCHMARK(BM_ListReload)->Unit(benchmark::kMillisecond);

void BM_PaintVisibleCards(benchmark::State& state)
{
    Screen screen;
    for (auto _ : state) {
        // A new image for each frame, so its allocation (about 3.3 MB at 1180 x 700) is part of
        // the measured time.
        QImage frame(screen.view->size(), QImage::Format_ARGB32_Premultiplied);
        screen.view->render(&frame);
        benchmark::DoNotOptimize(frame.bits());
    }
}
BENCHMARK(BM_PaintVisibleCards)->Unit(benchmark::kMillisecond);

} // namespace
