#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class AppDelegate;
class QWidget;

// What a screenshot step gets: the running program (its delegate, with the main window and the
// Preferences window) and a way to write pictures.
class BriskenScreenshotContext {
public:
    BriskenScreenshotContext(AppDelegate& app, QString folder);

    AppDelegate& app() const { return app_; }
    QString folder() const { return folder_; }

    // Lets pending layout, animations and paints finish (about `ms` milliseconds of events).
    void settle(int ms = 120) const;
    // Writes `widget` (shown first when hidden) as "<name>.png"; false with a line on standard
    // error when it cannot.
    bool grab(QWidget* widget, const QString& name);
    bool save(const QImage& image, const QString& name);

    QStringList written() const { return written_; }
    QStringList failures() const { return failures_; }

private:
    AppDelegate& app_;
    QString folder_;
    QStringList written_;
    QStringList failures_;
};

// The pictures of every window, pane and mode the program has. Each folder of the program adds
// its own steps from its registration function, listed once in BriskenScreenshotFolders.cpp;
// `Brisken --screenshots DIR` (scripts/screenshots.sh) runs them all.
class BriskenScreenshotRegistry {
public:
    using Step = std::function<void(BriskenScreenshotContext&)>;

    static BriskenScreenshotRegistry& shared();

    // A named step; steps run in the order they were added, each folder's together.
    void add(const QString& name, Step step);
    QStringList names() const;
    // Runs every step (or those whose name contains `filter`) and answers the context with what
    // was written and what failed.
    void run(BriskenScreenshotContext& context, const QString& filter = QString()) const;

private:
    struct Entry {
        QString name;
        Step step;
    };
    std::vector<Entry> entries_;
};

// Registers the steps of every folder once (idempotent).
void registerAllScreenshots();

// The program's --screenshots mode: a private run (the welcome window accepted, no scanning
// thread beyond the replay) that writes every picture into `folder`. Returns the exit status.
int runScreenshotMode(const QString& folder, const QString& filter = QString());
