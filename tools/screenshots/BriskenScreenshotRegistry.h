#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class BriskenProjectsHost;
class BriskenScannerHost;
class QWidget;

// What the running program hands every area's screenshot steps: its modes and the hosts of the
// feature folders. The screenshot run answers it over the application delegate; a feature's steps
// reach their windows through it and know nothing of the shell.
class BriskenScreenshotProgram {
public:
    virtual ~BriskenScreenshotProgram() = default;

    // Switches the main window to a mode as its mode control does (0 the live scanner, 1 survey,
    // 2 planning).
    virtual void setCurrentMode(quint64 mode) = 0;
    // The live scanner (none before the start-up).
    virtual BriskenScannerHost* discoverMainView() const = 0;
    // The survey and planning side, and the main window as a whole (none where there is none).
    virtual BriskenProjectsHost* projectsHost() const { return nullptr; }
    virtual QWidget* mainWindowView() const { return nullptr; }
};

// What a screenshot step gets: the running program and a way to write pictures.
class BriskenScreenshotContext {
public:
    BriskenScreenshotContext(BriskenScreenshotProgram& app, QString folder);

    BriskenScreenshotProgram& app() const { return app_; }
    QString folder() const { return folder_; }

    // Lets pending layout, animations and paints finish (about `ms` milliseconds of events).
    void settle(int ms = 120) const;
    // Lets events run until `done` holds, some seconds at most; false when it never did (the
    // picture is taken either way, so a step warns when what it shows did not come).
    bool settleUntil(const std::function<bool()>& done, int ms = 15000) const;
    // Writes `widget` (shown first when hidden) as "<name>.png"; false with a line on standard
    // error when it cannot.
    bool grab(QWidget* widget, const QString& name);
    // Writes `widget` with `popup` (a menu or hint, a window of its own) drawn over it where it
    // stands on the screen, as the user sees the two.
    bool grabWithPopup(QWidget* widget, QWidget* popup, const QString& name);
    bool save(const QImage& image, const QString& name);

    QStringList written() const { return written_; }
    QStringList failures() const { return failures_; }

private:
    BriskenScreenshotProgram& app_;
    QString folder_;
    QStringList written_;
    QStringList failures_;
};

// The pictures of every window, pane and mode the program has. Each area of the program adds its
// own steps from its registration function, listed once in BriskenScreenshotFolders.cpp;
// `brisken-screenshots DIR` (scripts/screenshots.sh) runs them all.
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
