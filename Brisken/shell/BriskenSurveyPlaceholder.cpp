#include "BriskenSurveyPlaceholder.h"

#include "BriskenAlert.h"
#include "BriskenDefaults.h"
#include "BriskenLocalization.h"
#include "BriskenPreferencesWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

BriskenSurveyPlaceholder::BriskenSurveyPlaceholder()
{
    view_ = new QWidget;
    view_->setObjectName(QStringLiteral("surveyMainView"));
    view_->setAutoFillBackground(true);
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

    projectList_->loadStartItemsList();
    updateStartScreenItems();
}

BriskenSurveyPlaceholder::~BriskenSurveyPlaceholder()
{
    if (view_ && !view_->parent())
        delete view_.data();
}

QWidget* BriskenSurveyPlaceholder::surveyMainView()
{
    return view_;
}

QWidget* BriskenSurveyPlaceholder::collectionViewStartScreen()
{
    return projectList_->collectionViewStartScreen();
}

void BriskenSurveyPlaceholder::closeSurveyWithCompletionHandler(std::function<void(bool)> completion)
{
    // No project is ever open here: closing always succeeds.
    if (completion)
        completion(true);
}

void BriskenSurveyPlaceholder::setShowSurveyProjects(bool show)
{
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
    report(localizedString(QStringLiteral("START_SCREEN_IMPORT_LATER_TITLE"), QStringLiteral("The project cannot be opened yet")),
           localizedString(QStringLiteral("START_SCREEN_IMPORT_LATER"),
                           QStringLiteral("“%1” cannot be opened yet: opening projects comes in a later version of Brisken."))
               .arg(path));
}

void BriskenSurveyPlaceholder::importProjectFromPath(const QString& path)
{
    // A file that is not there cannot be imported: say so at once, where the user is.
    if (!QFileInfo(path).isFile()) {
        openProjectAtPath(path);
        return;
    }
    projectList_->importProjectFromPath(path);
}

void BriskenSurveyPlaceholder::initPreferences(BriskenPreferencesWindow* window)
{
    if (!window)
        return;
    // The Map View pane as the workspace fills it: popups, slider range and texts.
    window->popupButtonPrefsSamplePointsIndicator->clear();
    window->popupButtonPrefsSamplePointsIndicator->addItem(localizedString(QStringLiteral("PREFS_DATA_POINTS_SIMPLE"), QStringLiteral("Simple")), 1);
    window->popupButtonPrefsSamplePointsIndicator->addItem(localizedString(QStringLiteral("PREFS_DATA_POINTS_DETAILED"), QStringLiteral("Detailed")), 2);
    window->popupButtonPrefsSamplePointsIndicator->addItem(localizedString(QStringLiteral("PREFS_DATA_POINTS_NONE"), QStringLiteral("None")), 0);
    window->popupButtonPrefsSurveyApMarkersSize->clear();
    window->popupButtonPrefsSurveyApMarkersSize->addItem(localizedString(QStringLiteral("PREFS_AP_MARKER_LARGE"), QStringLiteral("Large")), 2);
    window->popupButtonPrefsSurveyApMarkersSize->addItem(localizedString(QStringLiteral("PREFS_AP_MARKER_MEDIUM"), QStringLiteral("Medium")), 1);
    window->popupButtonPrefsSurveyApMarkersSize->addItem(localizedString(QStringLiteral("PREFS_AP_MARKER_SMALL"), QStringLiteral("Small")), 0);
    window->sliderPrefsNumOfMeasurements->setRange(1, 5);
    window->sliderPrefsNumOfMeasurements->setValue(int(BriskenDefaults::standard().integerForKey(QStringLiteral("scanSamplesCount"), 3)));
    window->labelPrefsNumOfMesurements->setText(localizedString(QStringLiteral("PREFS_NUM_OF_MEASUREMENTS"), QStringLiteral("Number of measurements per data point:")));
    window->labelPrefsSamplePoinysIndicator->setText(localizedString(QStringLiteral("PREFS_DATA_POINTS_INDICATOR"), QStringLiteral("Data points indicator:")));
    window->labelPrefsSurveyApMarkerSize->setText(localizedString(QStringLiteral("PREFS_AP_MARKER_SIZE"), QStringLiteral("Access point marker size:")));
    window->checkBoxPrefsSound->setText(localizedString(QStringLiteral("PREFS_SOUND_AFTER_POINT"), QStringLiteral("Sound after placing data point")));
    window->checkBoxPrefsSurveyUnderlyingMap->setText(localizedString(QStringLiteral("PREFS_SHOW_MAP"), QStringLiteral("Show underlying map")));
    window->checkBoxPrefsSurveyShowPath->setText(localizedString(QStringLiteral("PREFS_SHOW_PATH"), QStringLiteral("Show path between data points")));
    window->checkBoxPrefsSurveyGreyUnmeasured->setText(localizedString(QStringLiteral("PREFS_GREY_UNMEASURED"), QStringLiteral("Grey out unmeasured areas")));
    window->checkBoxPrefsSurveyShowDataBetweenSamples->setText(localizedString(QStringLiteral("PREFS_DATA_BETWEEN_POINTS"), QStringLiteral("Show data between data points")));
    window->checkBoxPrefsSurveyShowApTitles->setText(localizedString(QStringLiteral("PREFS_SHOW_AP_TITLES"), QStringLiteral("Show access point titles")));
    window->checkBoxPrefsSurveyMultyFloorApPlacement->setText(localizedString(QStringLiteral("PREFS_MULTI_FLOOR_AP"), QStringLiteral("Show access points of neighbouring levels")));
    window->checkBoxPrefsDisplayAPName->setText(localizedString(QStringLiteral("PREFS_DISPLAY_AP_NAME"), QStringLiteral("Display access point name")));
    for (QCheckBox* box : {window->checkBoxPrefsSound, window->checkBoxPrefsSurveyUnderlyingMap,
                           window->checkBoxPrefsSurveyShowPath, window->checkBoxPrefsSurveyShowApTitles})
        box->setChecked(true);
}

void BriskenSurveyPlaceholder::setScanSamplesCount(unsigned count)
{
    BriskenDefaults::standard().setValue(QStringLiteral("scanSamplesCount"), count);
}
