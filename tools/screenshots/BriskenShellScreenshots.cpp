/*
 * Registers the steps that photograph the main window in its three modes, the new-project sheets,
 * the preferences panes and the about, feedback and welcome windows. Steps in the main window and
 * preferences reach the application delegate through the context and drive it directly, while the
 * last three windows are made for the picture and destroyed with the step. Registration only
 * stores the steps; they run later in the order added here, and the preferences steps rely on that
 * order to have their window hidden at the end.
 */
#include "shell/AppDelegate.h"
#include "support/BriskenProjectsHost.h"
#include "BriskenAliasStore.h"
#include "shell/ORBriskenAboutWindow.h"
#include "shell/ORFeedbackWindow.h"
#include "shell/ORWelcomeWindow.h"
#include "BriskenScreenshotRegistry.h"

#include <QPlainTextEdit>

#include <QAction>

#include <memory>

#include <QDialog>

namespace {
// The shell's own steps run in the program the screenshot run made, whose delegate is what the
// steps are handed.
AppDelegate& shellScreenshotDelegate(BriskenScreenshotContext& context)
{
    // AppDelegate and BriskenScreenshotProgram are separate bases of the running object, so this
    // casts across from one to the other. A program that is not also an AppDelegate makes it throw
    // std::bad_cast.
    return dynamic_cast<AppDelegate&>(context.app());
}
}

void registerShellScreenshots(BriskenScreenshotRegistry& registry)
{
    // Builds a step from its values. They are captured by copy, because the step runs long after
    // this function has returned.
    auto mode = [](quint64 m, const QString& name, int wait) {
        return [m, name, wait](BriskenScreenshotContext& context) {
            AppDelegate& app = shellScreenshotDelegate(context);
            app.setCurrentMode(m);
            context.settle(wait);
            context.grab(app.window(), name);
        };
    };
    // The scanner gets a few seconds to hear the (recorded) air.
    registry.add(QStringLiteral("main-inspector"), mode(0, QStringLiteral("main-inspector"), 2500));
    registry.add(QStringLiteral("main-survey"), mode(1, QStringLiteral("main-survey"), 200));
    registry.add(QStringLiteral("main-planning"), mode(2, QStringLiteral("main-planning"), 200));
    // The start screens' notices wrap in full under the buttons.
    for (const quint64 m : {quint64(1), quint64(2)}) {
        const QString name = m == 1 ? QStringLiteral("main-survey-new-project") : QStringLiteral("main-planning-new-project");
        registry.add(name, [m, name](BriskenScreenshotContext& context) {
            AppDelegate& app = shellScreenshotDelegate(context);
            app.setCurrentMode(m);
            app.projects()->startNewProject();
            context.settle(200);
            // New asks for the project's name in a sheet on the window.
            QDialog* sheet = nullptr;
            // Looks through dialogs at any depth under the window and keeps the last visible one.
            // With none visible, the main window itself is grabbed.
            for (QDialog* dialog : app.window()->findChildren<QDialog*>())
                if (dialog->isVisible())
                    sheet = dialog;
            context.grab(sheet ? static_cast<QWidget*>(sheet) : app.window(), name);
            // Dismissed as if cancelled, so the sheet does not stay over the window in later
            // pictures.
            if (sheet)
                sheet->reject();
            app.projects()->updateStartScreenItems();
        });
    }
    registry.add(QStringLiteral("main-inspector-without-tips"), [](BriskenScreenshotContext& context) {
        AppDelegate& app = shellScreenshotDelegate(context);
        app.setCurrentMode(0);
        // Pressed only when the details are showing, so that the press hides them and does not
        // bring them in.
        if (app.showDetails())
            app.onToolbarButtonShowDetails();
        context.settle(300);
        context.grab(app.window(), QStringLiteral("main-inspector-without-tips"));
        app.onToolbarButtonShowDetails();
        context.settle(100);
    });

    // The order must match the items array below: the same index names the picture and picks the
    // toolbar item, so index 2 gives "preferences-heatmap" and toolbarItemHeatmap. A new pane
    // needs an entry in both and a larger array size.
    const QStringList panes{QStringLiteral("discover"), QStringLiteral("survey"), QStringLiteral("heatmap"),
                            QStringLiteral("aliases"), QStringLiteral("scan"), QStringLiteral("backup"),
                            QStringLiteral("privacy")};
    for (int i = 0; i < panes.size(); ++i) {
        const QString name = QStringLiteral("preferences-") + panes[i];
        registry.add(name, [i, name](BriskenScreenshotContext& context) {
            BriskenPreferencesWindow* prefs = shellScreenshotDelegate(context).windowPreferences();
            QAction* items[7] = {prefs->toolbarItemDiscover, prefs->toolbarItemSurvey, prefs->toolbarItemHeatmap,
                                 prefs->toolbarItemAliases,  prefs->toolbarItemActiveScan, prefs->toolbarItembackup,
                                 prefs->toolbarItemPrivacy};
            // Opened as the user opens it: from the menu, centred on the main window.
            shellScreenshotDelegate(context).window()->menuItemPrefereces->trigger();
            // Index 3 is the aliases pane. The samples go in only when there are no aliases, so
            // existing ones are left alone, and before the pane is opened.
            if (i == 3 && globalAliasesCount() == 0) {
                // A private home: a few aliases make the table worth a look.
                globalAliasesSetValueForKey(QStringLiteral("Reception"), QStringLiteral("00:0B:86:00:10:A1"));
                globalAliasesSetValueForKey(QStringLiteral("Meeting room 2"), QStringLiteral("00:0B:86:00:10:B1"));
                globalAliasesSetValueForKey(QStringLiteral("Lab printer"), QStringLiteral("D0:D0:03:00:88:12"));
            }
            items[i]->trigger();
            context.settle(200);
            context.grab(prefs, name);
        });
    }
    // Takes no picture. It hides the preferences after the last pane, so they do not stay open for
    // the steps that follow.
    registry.add(QStringLiteral("preferences-close"), [](BriskenScreenshotContext& context) {
        shellScreenshotDelegate(context).windowPreferences()->hide();
    });

    registry.add(QStringLiteral("about"), [](BriskenScreenshotContext& context) {
        std::unique_ptr<ORBriskenAboutWindow> about(ORBriskenAboutWindow::aboutWindow());
        // The unique_ptr owns the window, so Qt must not delete it on close as well.
        about->setAttribute(Qt::WA_DeleteOnClose, false);
        about->show();
        context.settle(200);
        context.grab(about.get(), QStringLiteral("about"));
    });
    registry.add(QStringLiteral("feedback"), [](BriskenScreenshotContext& context) {
        ORFeedbackWindow feedback(false);
        // Sample text, set before the window is shown, so the picture has a filled-in message.
        feedback.messageField()->setPlainText(QStringLiteral("The scanner list jumps when I sort by signal."));
        feedback.show();
        context.settle(200);
        context.grab(&feedback, QStringLiteral("feedback"));
    });
    registry.add(QStringLiteral("welcome"), [](BriskenScreenshotContext& context) {
        std::unique_ptr<ORWelcomeWindow> welcome(ORWelcomeWindow::welcomeWindow());
        welcome->show();
        context.settle(200);
        context.grab(welcome.get(), QStringLiteral("welcome"));
    });
}
