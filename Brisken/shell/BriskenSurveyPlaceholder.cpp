/*
 * Keeps the survey screens in one stack: the start screen with the project list and, once
 * setWorkspace() has added it, the workspace. Opening a project loads the file, hands it to the
 * workspace and turns the stack to it; closing goes the other way. step_ records the position, 0
 * for the list, 4 for an open project and 5 for its heat-map mode, and the shell is told to
 * refresh its toolbar and File menu after each change of it.
 */
#include "BriskenSurveyPlaceholder.h"

#include "BriskenAlert.h"
#include "BriskenDefaults.h"
#include "BriskenLocalization.h"
#include "BriskenPredictiveProjectData.h"
#include "BriskenPreferencesWindow.h"
#include "support/BriskenShellDelegate.h"
#include "projects/ORSelectZonesWindow.h"
#include "workspace/BriskenSurveyMainVisualizationView.h"
#include "workspace/BriskenWorkspaceSidebarController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>

BriskenSurveyPlaceholder::BriskenSurveyPlaceholder()
{
    // Created without a parent: whoever places the stack in a window takes it over, and the
    // destructor deletes it only if nobody did.
    stack_ = new QStackedWidget;
    stack_->setObjectName(QStringLiteral("surveyMainView"));
    view_ = new QWidget(stack_);
    view_->setObjectName(QStringLiteral("surveyStartScreen"));
    view_->setAutoFillBackground(true);
    stack_->addWidget(view_);
    auto* outer = new QVBoxLayout(view_);
    outer->setContentsMargins(0, 24, 0, 12);
    outer->setSpacing(6);

    title_ = new QLabel(view_);
    title_->setTextFormat(Qt::PlainText);
    title_->setAlignment(Qt::AlignHCenter);
    QFont big = title_->font();
    big.setPointSizeF(big.pointSizeF() * 2.0);
    big.setBold(true);
    title_->setFont(big);
    outer->addWidget(title_);

    description_ = new QLabel(view_);
    description_->setObjectName(QStringLiteral("labelStartScreenDescription"));
    description_->setTextFormat(Qt::PlainText);
    description_->setWordWrap(true);
    description_->setAlignment(Qt::AlignHCenter);
    // The fixed width is also what fitWrappedLabel() measures the text against; the notice below
    // uses the same one.
    description_->setFixedWidth(560);
    outer->addWidget(description_, 0, Qt::AlignHCenter);

    projectList_ = new ORBriskenProjectListView(view_);
    projectList_->setDelegate(this);
    outer->addWidget(projectList_, 1);

    notice_ = new QLabel(view_);
    notice_->setObjectName(QStringLiteral("labelStartScreenNotice"));
    notice_->setTextFormat(Qt::PlainText);
    notice_->setWordWrap(true);
    notice_->setAlignment(Qt::AlignHCenter);
    notice_->setFixedWidth(560);
    outer->addWidget(notice_, 0, Qt::AlignHCenter);

    // Comes last, since the refresh writes to the title, description and notice labels, and the
    // list needs its delegate before it loads.
    projectList_->loadStartItemsList();
    updateStartScreenItems();
}

BriskenSurveyPlaceholder::~BriskenSurveyPlaceholder()
{
    // The workspace belongs to its own owner: take it out before the screens go.
    if (workspaceView_)
        workspaceView_->setParent(nullptr);
    // A stack that has a parent is deleted by that parent, so deleting it here as well would be
    // wrong.
    if (stack_ && !stack_->parent())
        delete stack_.data();
}

QWidget* BriskenSurveyPlaceholder::surveyMainView()
{
    return stack_;
}

// Adds the workspace as a second page but leaves the start screen in front. With null,
// openProjectInWorkspace() answers false from then on.
void BriskenSurveyPlaceholder::setWorkspace(BriskenSurveyMainVisualizationView* workspace)
{
    workspaceView_ = workspace;
    if (!workspace)
        return;
    stack_->addWidget(workspace);
    workspace->setVisualizationDelegate(this);
    // Free zones join a building through the zone selection sheet.
    BriskenWorkspaceSidebarController::install(*workspace)->setZoneChooser(
        [](QWidget* parent, const QList<BriskenSurveyZonePtr>& offered) {
            ORSelectZonesWindow sheet(parent);
            sheet.setZones(offered);
            sheet.updateData();
            // A result other than 1 gives an empty list, so a cancelled sheet offers no zones to
            // join.
            return sheet.exec() == 1 ? sheet.selectedZones() : QList<BriskenSurveyZonePtr>();
        });
}

void BriskenSurveyPlaceholder::viewModeChanged(quint64 mode)
{
    // Heat-map mode is the open project's fifth step, editing its fourth: the toolbar follows.
    if (step_ != 4 && step_ != 5)
        return;
    // Mode 1 moves step 4 to 5, and any other mode moves back to 4. On the start screen, step 0,
    // the check above ignores the signal, so the list cannot pass for an open project.
    step_ = mode == 1 ? 5 : 4;
    if (shell_) {
        shell_->resetToolbarItemsToCurrentMode();
        shell_->updateFileMenu();
    }
}

// Answers whether the request was dealt with, not whether the project opened: a file that fails to
// load has already been reported here, so the answer is still true. False means only that there is
// no workspace, and the caller then shows its own message.
bool BriskenSurveyPlaceholder::openProjectInWorkspace(const QString& path)
{
    if (!workspaceView_)
        return false;
    // The suffix is compared in lower case, so Office.BRISKP also loads as a predictive project.
    // Every other suffix is tried as a survey project.
    const QString suffix = QFileInfo(path).suffix().toLower();
    std::shared_ptr<BriskenSurveyProjectData> project;
    if (suffix == QLatin1String("briskp"))
        project = BriskenPredictiveProjectData::create();
    else
        project = BriskenSurveyProjectData::create();
    if (!project || !project->loadProjectFromFileOnPath(path)) {
        report(localizedString(QStringLiteral("START_SCREEN_OPEN_FAILED_TITLE"), QStringLiteral("The project cannot be opened")),
               localizedString(QStringLiteral("START_SCREEN_OPEN_FAILED"), QStringLiteral("“%1” could not be read as a project."))
                   .arg(path));
        return true;
    }
    // A project that did not set its own path while loading gets the one it was opened from.
    if (project->projectPath().isEmpty())
        project->setProjectPath(path);
    openPath_ = path;
    workspaceView_->setProjectData(project);
    // The project must be in the workspace before a zone is chosen in it. Without an active zone
    // the name passed is empty.
    workspaceView_->selectZoneWithName(project->activeZone() ? project->activeZone()->name() : QString());
    stack_->setCurrentWidget(workspaceView_);
    // Set before the shell calls below, which refresh the toolbar for the current mode.
    step_ = 4;
    if (shell_) {
        shell_->showProjectMode(bool(std::dynamic_pointer_cast<BriskenPredictiveProjectData>(project)));
        shell_->setToolbarTitle(project->projectName());
        shell_->resetToolbarItemsToCurrentMode();
        shell_->updateFileMenu();
    }
    return true;
}

void BriskenSurveyPlaceholder::projectEmptyStateChanged(bool empty)
{
    // On the start screen there are no project actions to hide, so the report is ignored there.
    if (shell_ && step_ != 0)
        shell_->setToolbarProjectActionsHidden(empty);
}

bool BriskenSurveyPlaceholder::isSampleSurvey(const QString& path)
{
    return !path.isEmpty() && BriskenSurveyProjectData::isSampleProjectPath(path);
}

QWidget* BriskenSurveyPlaceholder::collectionViewStartScreen()
{
    return projectList_->collectionViewStartScreen();
}

void BriskenSurveyPlaceholder::closeSurveyWithCompletionHandler(std::function<void(bool)> completion)
{
    // Nothing is saved here yet: closing drops the open project and goes back to the list.
    if (step_ != 0 && workspaceView_) {
        // Scanning is stopped while the project is still in place, and only then is the project
        // taken away.
        workspaceView_->cancelScanning();
        workspaceView_->setProjectData(nullptr);
        workspaceView_->setIsSurveyHasChanges(false);
        stack_->setCurrentWidget(view_);
        step_ = 0;
        openPath_.clear();
        projectList_->updateStartScreenItems();
        if (shell_) {
            shell_->setToolbarTitle(QString());
            shell_->resetToolbarItemsToCurrentMode();
            shell_->updateFileMenu();
        }
    }
    // The handler gets true even when no project was open, so a caller waiting to go on is not
    // held up.
    if (completion)
        completion(true);
}

void BriskenSurveyPlaceholder::setShowSurveyProjects(bool show)
{
    // Kept here as well as in the list, because updateStartScreenItems() picks the title and
    // description from these two flags. The texts follow at its next call, not at once.
    showSurvey_ = show;
    projectList_->setShowSurveyProjects(show);
}

void BriskenSurveyPlaceholder::setShowPredictiveProjects(bool show)
{
    showPlanning_ = show;
    projectList_->setShowPredictiveProjects(show);
}

void BriskenSurveyPlaceholder::setFilterString(const QString& filter)
{
    projectList_->setFilterString(filter);
}

quint64 BriskenSurveyPlaceholder::surveyProjectsCount() const
{
    return projectList_->surveyProjectsCount();
}

quint64 BriskenSurveyPlaceholder::planningProjectsCount() const
{
    return projectList_->planningProjectsCount();
}

void BriskenSurveyPlaceholder::backupAllProjects()
{
    projectList_->backupAllProjects();
}

QString BriskenSurveyPlaceholder::titleText() const
{
    return title_->text();
}

QString BriskenSurveyPlaceholder::noticeText() const
{
    return notice_->text();
}

void BriskenSurveyPlaceholder::updateStartScreenItems()
{
    ++refreshCount_;
    // Planning texts appear only when predictive projects are shown and survey projects are not;
    // with both or neither shown, the Survey texts are used.
    const bool planning = showPlanning_ && !showSurvey_;
    title_->setText(planning ? localizedString(QStringLiteral("MODE_NAME_PLANNING"), QStringLiteral("Planning"))
                             : localizedString(QStringLiteral("App_Survey"), QStringLiteral("Survey")));
    description_->setText(
        planning ? localizedString(QStringLiteral("Main_RadioButton_PlanningDescription"),
                                   QStringLiteral("Use Planning mode to draw walls, place access points and predict the "
                                                  "coverage of a network before it is built."))
                 : localizedString(QStringLiteral("Main_RadioButton_SurveyDescription"),
                                   QStringLiteral("In Survey mode you measure an existing network on its floor plan and "
                                                  "turn the measurements into heat maps.")));
    fitWrappedLabel(description_);
    // Each refresh clears the last notice, so a message about an earlier file does not linger.
    showNotice(QString());
    projectList_->updateStartScreenItems();
}

void BriskenSurveyPlaceholder::fitWrappedLabel(QLabel* label)
{
    // A wrapped label in a centred row is given only its one-line height unless told: the
    // layout does not ask a label of fixed width for its height at that width.
    label->setFixedHeight(label->text().isEmpty() ? 0 : label->heightForWidth(label->width()));
}

void BriskenSurveyPlaceholder::showNotice(const QString& text)
{
    notice_->setText(text);
    fitWrappedLabel(notice_);
}

// The notice is written in either case, but it can be read only on the start screen. When that is
// hidden, for example behind the workspace, an alert says the same.
void BriskenSurveyPlaceholder::report(const QString& title, const QString& text)
{
    showNotice(text);
    if (!view_ || !view_->isVisible()) {
        BriskenAlertRequest request;
        request.messageText = title;
        request.informativeText = text;
        request.style = BriskenAlertStyle::Informational;
        runBriskenAlert(request);
    }
}

void BriskenSurveyPlaceholder::startNewProject()
{
    showNotice(localizedString(QStringLiteral("START_SCREEN_NEW_PROJECT_LATER"),
                               QStringLiteral("Creating projects comes in a later version of Brisken: the new-project "
                                              "wizard will take a floor plan, its scale and the measurement settings.")));
}

void BriskenSurveyPlaceholder::openProjectAtPath(const QString& path)
{
    // Reaches the message below only when the path is no file or there is no workspace; a file
    // that failed to load was reported in openProjectInWorkspace().
    if (QFileInfo(path).isFile() && openProjectInWorkspace(path))
        return;
    report(localizedString(QStringLiteral("START_SCREEN_IMPORT_LATER_TITLE"), QStringLiteral("The project cannot be opened yet")),
           localizedString(QStringLiteral("START_SCREEN_IMPORT_LATER"),
                           QStringLiteral("“%1” cannot be opened yet: opening projects comes in a later version of Brisken."))
               .arg(path));
}

void BriskenSurveyPlaceholder::importProjectFromPath(const QString& path)
{
    // A file that is not there cannot be imported: say so at once, where the user is.
    if (!QFileInfo(path).isFile()) {
        // The file test there fails again for the same path, so this call ends in its message and
        // opens nothing.
        openProjectAtPath(path);
        return;
    }
    // The list copies the file into the projects folder and then asks to open its copy.
    projectList_->importProjectFromPath(path);
}

void BriskenSurveyPlaceholder::initPreferences(BriskenPreferencesWindow* window)
{
    if (window)
        BriskenSurveyMainVisualizationView::fillMapViewPane(window->mapViewPane());
}

void BriskenSurveyPlaceholder::setScanSamplesCount(unsigned count)
{
    BriskenDefaults::standard().setValue(QStringLiteral("scanSamplesCount"), count);
}
