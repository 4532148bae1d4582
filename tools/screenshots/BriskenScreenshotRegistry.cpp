/*
 * Runs the named screenshot steps and gives them the means to wait for the interface and write PNG
 * files. The registry keeps steps in a list and calls them one after another with a shared
 * context. Each picture ends in save, which sorts it into the written paths or the failed names
 * that the caller reads afterwards. Waiting is done by pumping events on the calling thread, so
 * the program stays alive between a step's lines.
 */
#include "BriskenScreenshotRegistry.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>

#include <cstdio>

BriskenScreenshotContext::BriskenScreenshotContext(BriskenScreenshotProgram& app, QString folder)
    : app_(app)
    , folder_(std::move(folder))
{
}

void BriskenScreenshotContext::settle(int ms) const
{
    QElapsedTimer timer;
    timer.start();
    // The body runs at least once, so even settle(0) handles pending events. The short sleep keeps
    // the wait from taking a whole processor.
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    } while (timer.elapsed() < ms);
}

bool BriskenScreenshotContext::settleUntil(const std::function<bool()>& done, int ms) const
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the time, about every 50 ms, so one that already holds costs
    // no wait.
    while (!done()) {
        if (timer.elapsed() >= ms)
            return false;
        settle(50);
    }
    return true;
}

bool BriskenScreenshotContext::grab(QWidget* widget, const QString& name)
{
    if (!widget) {
        failures_ << name;
        std::fprintf(stderr, "BriskenScreenshotContext::grab %s: no window\n", qUtf8Printable(name));
        return false;
    }
    if (!widget->isVisible()) {
        widget->show();
        settle();
    }
    return save(widget->grab().toImage(), name);
}

bool BriskenScreenshotContext::grabWithPopup(QWidget* widget, QWidget* popup, const QString& name)
{
    if (!widget || !popup || !popup->isVisible())
        return grab(widget, name);
    // The picture grows to hold a popup that reaches past the widget's edges.
    const QRect own(QPoint(0, 0), widget->size());
    const QRect over(widget->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->size());
    // A popup at (-20, 10) moves the united corner to (-20, 0), so the widget is drawn at (20, 0)
    // and the popup at (0, 10).
    const QRect all = own.united(over);
    QImage picture(all.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(widget->palette().color(QPalette::Window));
    QPainter painter(&picture);
    painter.drawPixmap(own.topLeft() - all.topLeft(), widget->grab());
    painter.drawPixmap(over.topLeft() - all.topLeft(), popup->grab());
    painter.end();
    return save(picture, name);
}

bool BriskenScreenshotContext::save(const QImage& image, const QString& name)
{
    const QString path = QDir(folder_).filePath(name + QStringLiteral(".png"));
    if (image.isNull() || !image.save(path, "PNG")) {
        failures_ << name;
        std::fprintf(stderr, "BriskenScreenshotContext::save cannot write %s\n", qUtf8Printable(path));
        return false;
    }
    written_ << path;
    return true;
}

BriskenScreenshotRegistry& BriskenScreenshotRegistry::shared()
{
    static BriskenScreenshotRegistry registry;
    return registry;
}

void BriskenScreenshotRegistry::add(const QString& name, Step step)
{
    // Adding a known name replaces its step but keeps its place in the order.
    for (Entry& entry : entries_) {
        if (entry.name == name) {
            entry.step = std::move(step);
            return;
        }
    }
    entries_.push_back(Entry{name, std::move(step)});
}

QStringList BriskenScreenshotRegistry::names() const
{
    QStringList result;
    for (const Entry& entry : entries_)
        result << entry.name;
    return result;
}

void BriskenScreenshotRegistry::run(BriskenScreenshotContext& context, const QString& filter) const
{
    for (const Entry& entry : entries_) {
        // Matches step names, case-sensitively, not picture names: "scanner-graph" picks both
        // "scanner-graphs" and "scanner-graph-signal".
        if (!filter.isEmpty() && !entry.name.contains(filter))
            continue;
        entry.step(context);
    }
}
