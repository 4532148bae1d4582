// Writes the demonstration survey at build time: the office plan rendered from its SVG to a PNG,
// and a survey project of one zone holding that plan at its true scale, with one empty snapshot
// ready to be measured.
//
//     brisken_demoproject <office-plan.svg> <office-plan.png> <survey.brisku>

#include "BriskenMapImage.h"
#include "BriskenNames.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"

#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

// The plan is 30 m x 20 m; 40 pixels per metre keep walls sharp at the usual zooms.
constexpr double kWidthMetres = 30.0;
constexpr double kHeightMetres = 20.0;
constexpr double kPixelsPerMetre = 40.0;

int fail(const char* what, const QString& path)
{
    std::fprintf(stderr, "brisken_demoproject: %s %s\n", what, qPrintable(path));
    return 1;
}

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: brisken_demoproject <plan.svg> <plan.png> <survey.brisku>\n");
        return 2;
    }
    const QString svgPath = QString::fromLocal8Bit(argv[1]);
    const QString pngPath = QString::fromLocal8Bit(argv[2]);
    const QString surveyPath = QString::fromLocal8Bit(argv[3]);

    QSvgRenderer renderer(svgPath);
    if (!renderer.isValid())
        return fail("cannot read the plan", svgPath);
    QImage plan(int(kWidthMetres * kPixelsPerMetre), int(kHeightMetres * kPixelsPerMetre), QImage::Format_RGB32);
    plan.fill(Qt::white);
    {
        QPainter painter(&plan);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(plan.size())));
    }
    if (!plan.save(pngPath, "PNG"))
        return fail("cannot write", pngPath);

    auto project = BriskenSurveyProjectData::create();
    project->setProjectName(QStringLiteral("Harbour Works office"));
    project->setProjectDescription(QStringLiteral("Demonstration survey: the office plan, ready to be measured."));
    // A fixed date keeps the file the same from build to build.
    const QDateTime created(QDate(2026, 1, 12), QTime(9, 0), Qt::UTC);
    project->setTimeCreated(created);
    auto zone = BriskenSurveyZone::create();
    zone->setName(QStringLiteral("Office"));
    zone->setMapImage(BriskenMapImage::imageWithBitmap(plan));
    // The zone's scale is map pixels per centimetre.
    zone->setScale(kPixelsPerMetre / 100.0);
    zone->setScanDiameterCm(150);
    zone->setMapGuid(QStringLiteral("DEMO-OFFICE-PLAN"));
    project->addZone(zone);
    auto snapshot = BriskenSurveyZoneSnapshot::create();
    snapshot->setName(nameForSurveyWithNumberAndDate(1, created));
    snapshot->setDate(created);
    zone->addSnapshot(snapshot);
    if (!project->saveProjectToPath(surveyPath))
        return fail("cannot write", surveyPath);
    return 0;
}
