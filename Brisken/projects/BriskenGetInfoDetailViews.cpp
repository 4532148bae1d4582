/*
 * Builds the detail pane of a project, building, zone, snapshot or floor slab and writes edits
 * back to that object. A configure method stores the object, adds rows through the base class and
 * ends with finishRows, which connects the name field. When an edit ends, commit runs a step that
 * lets the controller's delegate replace the value, stores the result and shows it in the field
 * again; the delegate then hears of the change. The slab view also keeps a material choice in step
 * with its absorption and reflection, and its custom values are shared by all slab views.
 */
#include "BriskenGetInfoDetailViews.h"

#include "BriskenGetInfoWindow.h"
#include "BriskenLocalization.h"
#include "controls/ORScrollableTextField.h"
#include "controls/ORStringFormatter.h"
#include "controls/WSOnlineNumberFormatter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr int kMargin = 32;
constexpr int kLabelWidth = 140;
constexpr int kRowSpacing = 12;
constexpr int kColumnGap = 6; // the value column starts at 178

// The same count is labelled as APs for project type 1 and as sampling points for every other
// type.
QString pointsLabel(qint64 projectType)
{
    return projectType == 1 ? localized("ADVANCED_EXPORT_OPTIONS_APS_SECTION", "APs:")
                            : localized("PROJECT_INFO_WINDOW_SNAPSHOTS_POINTS_TITLE", "Sampling points:");
}
QString createdLabel() { return localized("PROJECT_INFO_WINDOW_DETAILS_PROJECT_CREATED_TITLE", "Created:"); }
QString modifiedLabel() { return localized("PROJECT_INFO_WINDOW_DETAILS_PROJECT_MODIFIED_TITLE", "Modified:"); }
QString snapshotsLabel() { return localized("ProjectDetails_Text_SnapshotCount", "Snapshots:"); }
QString count(quint64 value) { return QString::number(value); }

QLineEdit* makeField(bool editable)
{
    auto* field = new QLineEdit;
    QFont font = field->font();
    font.setPixelSize(13);
    field->setFont(font);
    field->setFixedHeight(22);
    field->setReadOnly(!editable);
    field->setEnabled(editable);
    return field;
}

} // namespace

BriskenGetInfoDetailView::BriskenGetInfoDetailView(BriskenGetInfoWindowController* controller, QWidget* parent)
    : QFrame(parent)
    , controller_(controller)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    content_ = new QFrame(this);
    // The object name ties the style rule to this one frame. QLabel is a QFrame too, so a rule for
    // the class would draw the border around the labels in the rows as well.
    content_->setObjectName(QStringLiteral("GetInfoDetailBox"));
    const QPalette pal = palette();
    content_->setStyleSheet(QStringLiteral("#GetInfoDetailBox { border: 1px solid %1; border-radius: 8px; background: %2; }")
                                .arg(pal.color(QPalette::Mid).name(), pal.color(QPalette::AlternateBase).name()));
    outer->addWidget(content_);
    grid_ = new QGridLayout(content_);
    grid_->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    grid_->setHorizontalSpacing(kColumnGap);
    grid_->setVerticalSpacing(kRowSpacing);
    grid_->setColumnMinimumWidth(0, kLabelWidth);
    grid_->setColumnStretch(1, 1);
}

// Appends one row to the grid. rowWidgets_ and rows_ grow together, so a position in the list is
// also the grid row. Without a label the value spans both columns.
void BriskenGetInfoDetailView::addRow(QLabel* label, QWidget* value, int minimumHeight)
{
    if (label) {
        label->setFixedWidth(kLabelWidth);
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        label->setWordWrap(true);
        QFont font = label->font();
        font.setPixelSize(13);
        font.setWeight(QFont::Medium);
        label->setFont(font);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, pal.color(QPalette::PlaceholderText));
        label->setPalette(pal);
        // The same top margin of 2 is set on the text in addValueRow, which keeps label and value
        // on one line.
        label->setContentsMargins(0, 2, 0, 0);
        grid_->addWidget(label, rows_, 0, Qt::AlignTop);
        grid_->addWidget(value, rows_, 1, Qt::AlignTop);
    } else {
        grid_->addWidget(value, rows_, 0, 1, 2, Qt::AlignTop);
    }
    grid_->setRowMinimumHeight(rows_, minimumHeight);
    rowWidgets_.append({label, value});
    ++rows_;
}

// Returns the text label so that a view can keep it and change it later, as showModified does with
// the dates.
QLabel* BriskenGetInfoDetailView::addValueRow(const QString& label, const QString& value)
{
    auto* text = new QLabel(value);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont font = text->font();
    font.setPixelSize(13);
    text->setFont(font);
    text->setContentsMargins(0, 2, 0, 0);
    addRow(new QLabel(label), text, 22);
    return text;
}

// Only creates and fills the field. Its editingFinished signal is connected in finishRows, and
// only if the caller has stored the returned field in nameField_.
QLineEdit* BriskenGetInfoDetailView::addNameRow(const QString& label, const QString& value)
{
    auto* field = makeField(controller_->editable());
    ORTextFormatter::attach(std::make_shared<ORNameFormatter>(), field);
    field->setText(value);
    addRow(new QLabel(label), field, 22);
    return field;
}

// Expects a value already converted to the unit on display. The caller connects editingFinished
// itself, because each number has its own commit step.
QLineEdit* BriskenGetInfoDetailView::addNumberRow(const QString& label, double value)
{
    auto* field = makeField(controller_->editable());
    field->setValidator(new WSOnlineNumberValidator(WSOnlineNumberFormatter(), field));
    field->setText(shownNumber(value));
    addRow(new QLabel(label), field, 22);
    return field;
}

ORScrollableTextField* BriskenGetInfoDetailView::addDescriptionRow(const QString& value)
{
    auto* field = new ORScrollableTextField;
    field->setFixedHeight(100);
    field->setFormatter(std::make_shared<ORStringFormatter>());
    field->setPlaceholderString(localized("SURVEY_SIDEBAR_INFO_SURVEY_DESCRIPTION_PLACEHOLDER", "Add a description"));
    field->setStringValue(value);
    field->setEditable(controller_->editable());
    field->setFieldEnabled(controller_->editable());
    addRow(new QLabel(localized("SurveyExport_Text_Description", "Description:")), field, 100);
    connect(field, &ORScrollableTextField::controlTextDidEndEditing, this, [this](ORScrollableTextField* f) {
        // The text is taken before commit starts, because commitDescription writes the accepted
        // text back into this same field.
        const QString text = f->stringValue();
        commit([&] {
            commitDescription(text);
            notifyProjectChanged();
            showModified();
        });
    });
    return field;
}

void BriskenGetInfoDetailView::addWidgetRow(const QString& label, QWidget* widget)
{
    // A null label gives a row across both columns. An empty string that is not null still creates
    // a label and leaves the value in the second column, so callers pass QString() for a
    // full-width row.
    addRow(label.isNull() ? nullptr : new QLabel(label), widget, 22);
}

// Must be the last call of a configure method: it needs nameField_ to be set, and it gives the
// stretch to the row after the last one, which holds the rows at the top when the pane is taller
// than its content.
void BriskenGetInfoDetailView::finishRows()
{
    if (nameField_)
        connect(nameField_, &QLineEdit::editingFinished, this, [this] {
            const QString text = nameField_->text();
            commit([&] {
                commitName(text);
                notifyProjectChanged();
                showModified();
            });
        });
    grid_->setRowStretch(rows_, 1);
    // The pane is at least 460 wide and follows a wider parent: a parent of 400 gives 460, one of
    // 700 gives 700.
    const int width = std::max(460, parentWidget() ? parentWidget()->width() : 460);
    resize(width, height());
    // Brings the layout up to date before it is measured, since the rows have only just been
    // added.
    content_->layout()->activate();
    // Labels with word wrap make the height depend on the width, so the plain size hint serves
    // only when no item in the grid has such a dependency.
    const int rowsHeight = grid_->hasHeightForWidth() ? grid_->heightForWidth(width) : grid_->sizeHint().height();
    contentHeight_ = int(std::ceil(double(rowsHeight)));
}

QStringList BriskenGetInfoDetailView::rowLabels() const
{
    QStringList labels;
    // A row without a label gives a null string instead of being left out, so the index in the
    // list stays the row number.
    for (const auto& [label, value] : rowWidgets_)
        labels << (label ? label->text() : QString());
    return labels;
}

QString BriskenGetInfoDetailView::valueForLabel(const QString& label) const
{
    // Rows without a label never match. The first labelled row whose widget is of a known kind
    // answers, and a label that is not found gives a null string.
    for (const auto& [l, value] : rowWidgets_) {
        if (!l || l->text() != label)
            continue;
        if (auto* text = qobject_cast<QLabel*>(value))
            return text->text();
        if (auto* field = qobject_cast<QLineEdit*>(value))
            return field->text();
        if (auto* popup = qobject_cast<QComboBox*>(value))
            return popup->currentText();
        if (auto* description = qobject_cast<ORScrollableTextField*>(value))
            return description->stringValue();
    }
    return {};
}

// An invalid date shows as a dash without asking the delegate. Otherwise the delegate's text wins,
// and the shared formatter serves when there is no delegate or it gives no text.
QString BriskenGetInfoDetailView::dateText(const QDateTime& date) const
{
    if (!date.isValid())
        return QStringLiteral("—");
    if (auto* delegate = controller_->delegate())
        if (auto text = delegate->formattedDate(*controller_, date))
            return *text;
    return BriskenGetInfoUnits::dateText(date);
}

// Both ends must be valid for a duration; one missing end already gives the dash.
QString BriskenGetInfoDetailView::durationText(const QDateTime& start, const QDateTime& end) const
{
    if (!start.isValid() || !end.isValid())
        return QStringLiteral("—");
    if (auto* delegate = controller_->delegate())
        if (auto text = delegate->formattedDuration(*controller_, start, end))
            return *text;
    return BriskenGetInfoUnits::durationText(start, end);
}

QString BriskenGetInfoDetailView::lengthUnit() const
{
    return controller_->isMetrics() ? localized("METER_ABBREVATION_STRING", "m") : localized("FEETS_ABBREVATION_STRING", "ft");
}

// Runs one edit with the controller's validating flag set. A second edit that ends meanwhile, such
// as a field losing focus while the delegate is being asked, is dropped instead of nesting. The
// flag belongs to the controller, so it holds for every view that shares it. A return inside fn
// leaves only fn, and the flag is still cleared.
template <typename Fn>
void BriskenGetInfoDetailView::commit(Fn&& fn)
{
    if (controller_->isValidating())
        return;
    controller_->setValidating(true);
    fn();
    controller_->setValidating(false);
}

// The delegate receives the whole project's info, even when the edit was to a zone, a snapshot or
// a slab.
void BriskenGetInfoDetailView::notifyProjectChanged()
{
    if (auto* delegate = controller_->delegate())
        delegate->didChangeProject(*controller_, controller_->projectInfo());
}

// --- project -------------------------------------------------------------------------------

void BriskenProjectDetailView::configureWithProject(const BriskenSurveyProjectInfoPtr& project)
{
    project_ = project;
    const qint64 type = project->projectType();
    nameField_ = addNameRow(localized("Survey_Text_ProjectName", "Project name:"), project->projectName());
    // The size row appears only when the project has a size text.
    if (const QString size = project->fileSizeString(); !size.isEmpty())
        addValueRow(localized("PROJECT_INFO_WINDOW_DETAILS_PROJECT_SIZE_TITLE", "Size:"), size);
    if (type == 1)
        addValueRow(localized("Text_BuildingsProperty", "Buildings:"), count(project->buildingsCount()));
    addValueRow(localized("SurveyDetails_Text_ZoneCount", "Zones:"), count(project->zonesCount()));
    addValueRow(snapshotsLabel(), count(project->snapshotsCount()));
    addValueRow(pointsLabel(type), count(project->samplingPointsCount()));
    addValueRow(createdLabel(), dateText(project->projectDate()));
    // This label and the next are kept because showModified rewrites them after an edit.
    modifiedLabel_ = addValueRow(modifiedLabel(), dateText(project->projectModifiedDate()));
    lastOpenedLabel_ = addValueRow(localized("SurveyDetails_Text_LastOpenningTime", "Last opened:"),
                                   dateText(project->lastOpenedDate()));
    descriptionField_ = addDescriptionRow(project->projectDescription());
    finishRows();
}

// The typed text stands unless the delegate answers with another one. The field is then set to the
// stored value, so it shows what the project really holds, and the controller refreshes its
// display of the object. The other commitName methods follow the same steps for their own objects.
void BriskenProjectDetailView::commitName(const QString& text)
{
    QString value = text;
    if (auto* delegate = controller_->delegate())
        if (auto answer = delegate->validatedProjectName(*controller_, text, project_))
            value = *answer;
    project_->setProjectName(value);
    nameField_->setText(value);
    controller_->refreshUIForObject(project_);
}

void BriskenProjectDetailView::commitDescription(const QString& text)
{
    QString value = text;
    if (auto* delegate = controller_->delegate())
        if (auto answer = delegate->validatedProjectDescription(*controller_, text, project_))
            value = *answer;
    project_->setProjectDescription(value);
    descriptionField_->setStringValue(value);
}

// Called after notifyProjectChanged, so dates that the delegate's handling of the change has moved
// are read afresh from the project.
void BriskenProjectDetailView::showModified()
{
    modifiedLabel_->setText(dateText(project_->projectModifiedDate()));
    lastOpenedLabel_->setText(dateText(project_->lastOpenedDate()));
}

// --- building ------------------------------------------------------------------------------

void BriskenBuildingDetailView::configureWithBuilding(const BriskenSurveyBuildingInfoPtr& building, qint64 projectType)
{
    building_ = building;
    nameField_ = addNameRow(localized("Text_BuildingNameProperty", "Building name:"), building->name());
    addValueRow(localized("Text_LevelsProperty", "Levels:"), count(building->zonesCount()));
    // The snapshots are added up over the zones. A missing zone list or a null zone adds nothing:
    // zones with 2 and 3 snapshots and a null entry between them give 5.
    quint64 snapshots = 0;
    for (const auto& zone : building->zonesInfo().value_or(BriskenSurveyBuildingInfo::ZoneInfoList{}))
        snapshots += zone ? zone->snapshotsCount() : 0;
    addValueRow(snapshotsLabel(), count(snapshots));
    addValueRow(pointsLabel(projectType), count(building->samplingPointsCount()));
    addValueRow(createdLabel(), dateText(building->timeCreated()));
    modifiedLabel_ = addValueRow(modifiedLabel(), dateText(building->timeModified()));
    descriptionField_ = addDescriptionRow(building->buildingDescription());
    finishRows();
}

// Same path as for a project, with the delegate's check for building names.
void BriskenBuildingDetailView::commitName(const QString& text)
{
    QString value = text;
    if (auto* delegate = controller_->delegate())
        if (auto answer = delegate->validatedBuildingName(*controller_, text, building_))
            value = *answer;
    building_->setName(value);
    nameField_->setText(value);
    controller_->refreshUIForObject(building_);
}

void BriskenBuildingDetailView::commitDescription(const QString& text)
{
    QString value = text;
    if (auto* delegate = controller_->delegate())
        if (auto answer = delegate->validatedBuildingDescription(*controller_, text, building_))
            value = *answer;
    building_->setBuildingDescription(value);
    descriptionField_->setStringValue(value);
}

void BriskenBuildingDetailView::showModified() { modifiedLabel_->setText(dateText(building_->timeModified())); }

// --- zone ----------------------------------------------------------------------------------

void BriskenZoneDetailView::configureWithZone(const BriskenSurveyZoneInfoPtr& zone, qint64 projectType)
{
    zone_ = zone;
    // Without a map both the picture row and the size row are left out, and the pane starts with
    // the name.
    const QImage map = zone->mapImage();
    if (!map.isNull()) {
        auto* image = new QLabel;
        image->setAlignment(Qt::AlignCenter);
        image->setFixedHeight(120);
        // Uses the same width rule as finishRows, less the margin on both sides: at 460 the
        // picture may take 460 - 64 = 396. The aspect ratio is kept, so a map of 1000 by 500 is
        // limited by the height and becomes 240 by 120.
        const int width = std::max(1, std::max(460, parentWidget() ? parentWidget()->width() : 460) - 2 * kMargin);
        image->setPixmap(QPixmap::fromImage(map.scaled(width, 120, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        addWidgetRow(QString(), image);
        // Worked out from the original map, not from the scaled picture, because the zone's scale
        // applies to the original pixels. An empty text adds no row.
        mapSizeText_ = BriskenGetInfoUnits::mapSizeText(map.size(), zone->scale(), controller_->isMetrics());
        if (!mapSizeText_.isEmpty()) {
            auto* size = new QLabel(mapSizeText_);
            size->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            size->setWordWrap(true);
            QFont font = size->font();
            font.setPixelSize(11);
            size->setFont(font);
            QPalette pal = size->palette();
            pal.setColor(QPalette::WindowText, pal.color(QPalette::PlaceholderText));
            size->setPalette(pal);
            addWidgetRow(QString(), size);
        }
    }
    nameField_ = addNameRow(localized("ProjectCreation_Text_ZoneName", "Zone name:"), zone->name());
    // The translated text carries the marker %@ where the unit goes, so the unit is put in by
    // replacing it, not through QString's arg.
    heightField_ = addNumberRow(localized("Text_ZoneHeight_Mac", "Height, %@:").replace(QStringLiteral("%@"), lengthUnit()),
                                BriskenGetInfoUnits::lengthToShown(zone->height(), controller_->isMetrics()));
    // finishRows connects the name field only, so the height needs its own connection, with the
    // same order: store, notify, then show the new dates.
    connect(heightField_, &QLineEdit::editingFinished, this, [this] {
        commit([&] {
            commitHeight();
            notifyProjectChanged();
            showModified();
        });
    });
    addValueRow(snapshotsLabel(), count(zone->snapshotsCount()));
    addValueRow(pointsLabel(projectType), count(zone->samplingPointsCount()));
    addValueRow(createdLabel(), dateText(zone->timeCreated()));
    modifiedLabel_ = addValueRow(modifiedLabel(), dateText(zone->timeModified()));
    descriptionField_ = addDescriptionRow(zone->zoneDescription());
    finishRows();
}

void BriskenZoneDetailView::commitName(const QString& text)
{
    QString value = text;
    if (auto* delegate = controller_->delegate())
        if (auto answer = delegate->validatedZoneName(*controller_, text, zone_))
            value = *answer;
    zone_->setName(value);
    nameField_->setText(value);
    controller_->refreshUIForObject(zone_);
}

void BriskenZoneDetailView::commitDescription(const QString& text)
{
    QString value = text;
    if (auto* delegate = controller_->delegate())
        if (auto answer = delegate->validatedZoneDescription(*controller_, text, zone_))
            value = *answer;
    zone_->setZoneDescription(value);
    descriptionField_->setStringValue(value);
}

// The field holds metres or feet, the zone holds metres. Text that is no number changes nothing,
// and the field goes back to the stored height.
void BriskenZoneDetailView::commitHeight()
{
    const bool metric = controller_->isMetrics();
    const auto typed = BriskenGetInfoUnits::parseNumber(heightField_->text());
    if (!typed) {
        heightField_->setText(shownNumber(BriskenGetInfoUnits::lengthToShown(zone_->height(), metric)));
        return;
    }
    const double metres = BriskenGetInfoUnits::lengthFromShown(*typed, metric);
    // A difference below a millimetre is no edit. A stored 2.5 and a typed 2.5004 differ by
    // 0.0004, so neither the delegate nor the setter is called; this also absorbs small rounding
    // from the conversion to feet and back.
    if (std::abs(metres - zone_->height()) < 0.001)
        return;
    std::optional<double> height = metres;
    if (auto* delegate = controller_->delegate())
        if (auto answer = delegate->validatedZoneHeight(*controller_, metres, zone_))
            height = *answer;
    // If the delegate's answer leaves no value, the zone keeps its height and the next statement
    // puts that height back in the field.
    if (height)
        zone_->setHeight(*height);
    heightField_->setText(shownNumber(BriskenGetInfoUnits::lengthToShown(zone_->height(), metric)));
}

void BriskenZoneDetailView::showModified() { modifiedLabel_->setText(dateText(zone_->timeModified())); }

// --- snapshot ------------------------------------------------------------------------------

void BriskenSnapshotDetailView::configureWithSnapshot(const BriskenSurveySnapshotInfoPtr& snapshot,
                                                      const BriskenSurveyZoneInfoPtr& zone, qint64 projectType)
{
    snapshot_ = snapshot;
    zone_ = zone;
    nameField_ = addNameRow(localized("Text_SnapshotNameProperty", "Snapshot name:"), snapshot->name());
    addValueRow(pointsLabel(projectType), count(snapshot->samplingPointsCount()));
    // Only projects of type 0 show survey times. The duration needs both ends, while each end gets
    // its own row: a snapshot with a start but no finish shows just when it started.
    if (projectType == 0) {
        const QDateTime start = snapshot->startDate(), finish = snapshot->finishDate();
        if (start.isValid() && finish.isValid())
            addValueRow(localized("PROJECT_INFO_WINDOW_SNAPSHOTS_DURATION_TITLE", "Survey duration:"), durationText(start, finish));
        if (start.isValid())
            addValueRow(localized("SurveyDetails_Text_SnapshotBeginTime", "Started:"), dateText(start));
        if (finish.isValid())
            addValueRow(localized("SurveyDetails_Text_SnapshotEndTime", "Finished:"), dateText(finish));
    }
    addValueRow(createdLabel(), dateText(snapshot->timeCreated()));
    modifiedLabel_ = addValueRow(modifiedLabel(), dateText(snapshot->timeModified()));
    descriptionField_ = addDescriptionRow(snapshot->snapshotDescription());
    finishRows();
}

// The delegate is given the zone along with the snapshot, which is why the view keeps both.
void BriskenSnapshotDetailView::commitName(const QString& text)
{
    QString value = text;
    if (auto* delegate = controller_->delegate())
        if (auto answer = delegate->validatedSnapshotName(*controller_, text, snapshot_, zone_))
            value = *answer;
    snapshot_->setName(value);
    nameField_->setText(value);
    controller_->refreshUIForObject(snapshot_);
}

void BriskenSnapshotDetailView::commitDescription(const QString& text)
{
    QString value = text;
    if (auto* delegate = controller_->delegate())
        if (auto answer = delegate->validatedSnapshotDescription(*controller_, text, snapshot_, zone_))
            value = *answer;
    snapshot_->setSnapshotDescription(value);
    descriptionField_->setStringValue(value);
}

void BriskenSnapshotDetailView::showModified() { modifiedLabel_->setText(dateText(snapshot_->timeModified())); }

// --- floor slab ----------------------------------------------------------------------------

namespace {
// The pair a slab gets when Custom is chosen: the last slab values of this run that matched no
// material.
double g_customAbsorption = 4.0;
// Both values are shared by all slab views. If one slab is left at 7.0 and 0.2 and no material
// matches, choosing Custom on the next slab proposes 7.0 and 0.2 there.
double g_customReflection = 0.31;
} // namespace

double BriskenFloorOverlapDetailView::customAbsorption() { return g_customAbsorption; }
double BriskenFloorOverlapDetailView::customReflection() { return g_customReflection; }
// Restores the starting pair, as the values otherwise carry over from one test to the next in the
// same process.
void BriskenFloorOverlapDetailView::resetCustomParametersForTesting()
{
    g_customAbsorption = 4.0;
    g_customReflection = 0.31;
}

void BriskenFloorOverlapDetailView::configureWithFloorOverlap(const BriskenFloorOverlapPtr& slab,
                                                              const BriskenSurveyZoneInfoPtr& zone)
{
    slab_ = slab;
    zone_ = zone;
    const bool metric = controller_->isMetrics();
    nameField_ = addNameRow(localized("Text_OverlapNameProperty", "Overlap name:"), slab->name());
    thicknessField_ = addNumberRow(localized("THICKNESS_WITH_UNITS_TEMPLATE", "Thickness, %@:").replace(QStringLiteral("%@"), lengthUnit()),
                                   BriskenGetInfoUnits::lengthToShown(slab->thickness(), metric));
    // With no materials to offer, the row is plain text instead of a popup. Exactly one of
    // materialPopup_ and materialText_ is set, and updateMaterialSelection relies on that.
    const QList<ORWallMaterialPtr> materials = availableMaterials();
    if (!materials.isEmpty()) {
        materialPopup_ = new QComboBox;
        materialPopup_->setFixedHeight(22);
        materialPopup_->setEnabled(controller_->editable());
        // Custom sits at index 0 and carries the id 0, which therefore stands for no material. The
        // separator takes index 1, so the materials start at index 2.
        materialPopup_->addItem(localized("PLANNING_EDIT_AP_TYPE_CUSTOM", "Custom"), QVariant::fromValue<quint64>(0));
        materialPopup_->insertSeparator(1);
        for (const auto& material : materials)
            materialPopup_->addItem(material->name().isEmpty() ? QStringLiteral("—") : material->name(),
                                    QVariant::fromValue<quint64>(material->materialId()));
        addWidgetRow(localized("Text_MaterialProperty", "Material:"), materialPopup_);
        // The activated signal comes only from a choice by the user, so the setCurrentIndex call
        // in updateMaterialSelection does not lead back into materialPopupChanged.
        connect(materialPopup_, &QComboBox::activated, this, &BriskenFloorOverlapDetailView::materialPopupChanged);
    } else {
        materialText_ = addValueRow(localized("Text_MaterialProperty", "Material:"), QStringLiteral("—"));
    }
    const QString dbUnit = metric ? localized("DB_PER_M_STR", "dB/m") : localized("DB_PER_IN_STR", "dB/in");
    absorptionField_ = addNumberRow(localized("Text_OverlapAbsorption_Mac", "Absorption, %@:").replace(QStringLiteral("%@"), dbUnit),
                                    BriskenGetInfoUnits::absorptionToShown(slab->absorbtion(), metric));
    reflectionField_ = addNumberRow(localized("Text_OverlapReflectionProperty", "Reflection, %:"),
                                    BriskenGetInfoUnits::reflectionToPercent(slab->reflection()));
    // Makes the slot for a number field from its commit step. The step is captured by value
    // because the slot runs long after this method has returned. A slab has no date rows, so
    // unlike for a zone's height nothing is refreshed after the notification.
    auto onEnd = [this](void (BriskenFloorOverlapDetailView::*step)()) {
        return [this, step] {
            commit([&] {
                (this->*step)();
                notifyProjectChanged();
            });
        };
    };
    connect(thicknessField_, &QLineEdit::editingFinished, this, onEnd(&BriskenFloorOverlapDetailView::commitThickness));
    connect(absorptionField_, &QLineEdit::editingFinished, this, onEnd(&BriskenFloorOverlapDetailView::commitAbsorption));
    connect(reflectionField_, &QLineEdit::editingFinished, this, onEnd(&BriskenFloorOverlapDetailView::commitReflection));
    // textEdited reports typing but not setText, so the material follows each keystroke while
    // values written by the code do not trigger it.
    connect(absorptionField_, &QLineEdit::textEdited, this, &BriskenFloorOverlapDetailView::updateMaterialSelectionForCurrentFields);
    connect(reflectionField_, &QLineEdit::textEdited, this, &BriskenFloorOverlapDetailView::updateMaterialSelectionForCurrentFields);
    // Comes after the material row exists, so that the first selection reflects the slab's stored
    // values.
    updateMaterialSelection(slab->absorbtion(), slab->reflection());
    finishRows();
}

// Asks the delegate each time and keeps no copy. No delegate and no answer both give an empty
// list.
QList<ORWallMaterialPtr> BriskenFloorOverlapDetailView::availableMaterials()
{
    if (auto* delegate = controller_->delegate())
        return delegate->floorOverlapMaterials(*controller_).value_or(QList<ORWallMaterialPtr>{});
    return {};
}

void BriskenFloorOverlapDetailView::updateMaterialSelection(double absorption, double reflection)
{
    if (materialPopup_) {
        const auto match = BriskenGetInfoUnits::materialMatching(availableMaterials(), absorption, reflection);
        // No match looks up id 0 and so selects Custom. A matching material that the popup does
        // not list gives index -1, which is raised to 0 and ends on Custom too.
        const int index = materialPopup_->findData(QVariant::fromValue<quint64>(match ? match->materialId() : 0));
        materialPopup_->setCurrentIndex(std::max(0, index));
    } else if (materialText_) {
        std::optional<QString> name;
        if (auto* delegate = controller_->delegate())
            name = delegate->materialNameForAbsorption(*controller_, absorption, reflection);
        // Without a popup the name comes from the delegate, and a dash stands for no name.
        materialText_->setText(name.value_or(QStringLiteral("—")));
    }
}

// Works on the typed text alone and leaves the slab as it is; the values are stored only when
// editing ends. Text that is not yet a number counts as 0.
void BriskenFloorOverlapDetailView::updateMaterialSelectionForCurrentFields()
{
    const bool metric = controller_->isMetrics();
    const double absorption = BriskenGetInfoUnits::absorptionFromShown(
        BriskenGetInfoUnits::parseNumber(absorptionField_->text()).value_or(0), metric);
    const double reflection =
        BriskenGetInfoUnits::reflectionFromPercent(BriskenGetInfoUnits::parseNumber(reflectionField_->text()).value_or(0));
    updateMaterialSelection(absorption, reflection);
}

void BriskenFloorOverlapDetailView::updateAbsorptionAndReflectionFields()
{
    absorptionField_->setText(shownNumber(BriskenGetInfoUnits::absorptionToShown(slab_->absorbtion(), controller_->isMetrics())));
    reflectionField_->setText(shownNumber(BriskenGetInfoUnits::reflectionToPercent(slab_->reflection())));
}

// Keeps the slab's pair for a later choice of Custom, but only if no available material has it.
// Otherwise picking a material would overwrite the user's own values.
void BriskenFloorOverlapDetailView::rememberCurrentParametersIfCustom()
{
    if (BriskenGetInfoUnits::materialMatching(availableMaterials(), slab_->absorbtion(), slab_->reflection()))
        return;
    g_customAbsorption = slab_->absorbtion();
    g_customReflection = slab_->reflection();
}

void BriskenFloorOverlapDetailView::commitName(const QString& text)
{
    QString value = text;
    if (auto* delegate = controller_->delegate())
        if (auto answer = delegate->validatedFloorOverlapName(*controller_, text, slab_, zone_))
            value = *answer;
    slab_->setName(value);
    nameField_->setText(value);
    controller_->refreshUIForObject(slab_);
}

// The delegate sees the thickness in the stored unit, after conversion from the shown one. If its
// answer holds no value, the slab is not touched.
void BriskenFloorOverlapDetailView::commitThickness()
{
    const bool metric = controller_->isMetrics();
    std::optional<double> value =
        BriskenGetInfoUnits::lengthFromShown(BriskenGetInfoUnits::parseNumber(thicknessField_->text()).value_or(0), metric);
    if (auto* delegate = controller_->delegate())
        if (auto answer = delegate->validatedFloorOverlapThickness(*controller_, *value, slab_, zone_))
            value = *answer;
    if (!value)
        return;
    slab_->setThickness(*value);
    thicknessField_->setText(shownNumber(BriskenGetInfoUnits::lengthToShown(*value, metric)));
}

void BriskenFloorOverlapDetailView::commitAbsorption()
{
    const bool metric = controller_->isMetrics();
    std::optional<double> value =
        BriskenGetInfoUnits::absorptionFromShown(BriskenGetInfoUnits::parseNumber(absorptionField_->text()).value_or(0), metric);
    if (auto* delegate = controller_->delegate())
        if (auto answer = delegate->validatedFloorOverlapAbsorption(*controller_, *value, slab_, zone_))
            value = *answer;
    if (!value)
        return;
    // The slab must hold the new value before the next calls, as both the selection and the
    // remembered pair are taken from it. Typing an absorption that no material has switches the
    // row to Custom and remembers it with the slab's present reflection.
    slab_->setAbsorbtion(*value);
    absorptionField_->setText(shownNumber(BriskenGetInfoUnits::absorptionToShown(*value, metric)));
    updateMaterialSelection(slab_->absorbtion(), slab_->reflection());
    rememberCurrentParametersIfCustom();
}

// Mirrors commitAbsorption, but the percentage is the same in metric and imperial units, so no
// unit choice is involved.
void BriskenFloorOverlapDetailView::commitReflection()
{
    std::optional<double> value =
        BriskenGetInfoUnits::reflectionFromPercent(BriskenGetInfoUnits::parseNumber(reflectionField_->text()).value_or(0));
    if (auto* delegate = controller_->delegate())
        if (auto answer = delegate->validatedFloorOverlapReflection(*controller_, *value, slab_, zone_))
            value = *answer;
    if (!value)
        return;
    slab_->setReflection(*value);
    reflectionField_->setText(shownNumber(BriskenGetInfoUnits::reflectionToPercent(*value)));
    updateMaterialSelection(slab_->absorbtion(), slab_->reflection());
    rememberCurrentParametersIfCustom();
}

void BriskenFloorOverlapDetailView::materialPopupChanged(int index)
{
    if (controller_->isValidating())
        return;
    const quint64 id = materialPopup_->itemData(index).value<quint64>();
    ORWallMaterialPtr material;
    // Id 0 leaves material null, and so does an id that the delegate no longer offers; both lead
    // to the custom values.
    for (const auto& candidate : availableMaterials())
        if (id != 0 && candidate->materialId() == id)
            material = candidate;
    // Has to come before commit. An edit still open in a field ends through its own commit, and
    // that would be dropped if the validating flag were already set. It also means the values
    // remembered below include that edit.
    controller_->commitActiveTextFieldEditing();
    commit([&] {
        if (!material) {
            applyCustomParameters();
            return;
        }
        // Must precede the setters. A slab at 6.0 and 0.4 that matches no material keeps this pair
        // for Custom, even after the chosen material has replaced both values.
        rememberCurrentParametersIfCustom();
        const bool unchanged = std::abs(slab_->absorbtion() - material->absorption()) < 0.00001
                               && std::abs(slab_->reflection() - material->reflection()) < 0.001;
        if (auto* delegate = controller_->delegate())
            if (auto answer = delegate->validatedFloorOverlapMaterialWithId(*controller_, material->materialId(), slab_, zone_)) {
                // The delegate refused the material. The popup already shows the user's choice, so
                // it is set back to what the slab still holds.
                if (!*answer) {
                    updateMaterialSelection(slab_->absorbtion(), slab_->reflection());
                    return;
                }
                // The delegate may hand back a different material, so the values stored below come
                // from its answer.
                material = *answer;
            }
        slab_->setAbsorbtion(material->absorption());
        slab_->setReflection(material->reflection());
        updateAbsorptionAndReflectionFields();
        updateMaterialSelection(slab_->absorbtion(), slab_->reflection());
        if (!unchanged)
            notifyProjectChanged();
    });
}

// Puts the remembered pair on the slab, asking the delegate about each value in turn. It runs
// inside the commit of materialPopupChanged and sends the notification itself.
void BriskenFloorOverlapDetailView::applyCustomParameters()
{
    const double oldAbsorption = slab_->absorbtion(), oldReflection = slab_->reflection();
    auto* delegate = controller_->delegate();
    std::optional<double> absorption = g_customAbsorption;
    if (delegate)
        if (auto answer = delegate->validatedFloorOverlapAbsorption(*controller_, *absorption, slab_, zone_))
            absorption = *answer;
    // A refused absorption ends the change before anything is stored, and only the popup has to go
    // back.
    if (!absorption) {
        updateMaterialSelection(slab_->absorbtion(), slab_->reflection());
        return;
    }
    slab_->setAbsorbtion(*absorption);
    std::optional<double> reflection = g_customReflection;
    if (delegate)
        if (auto answer = delegate->validatedFloorOverlapReflection(*controller_, *reflection, slab_, zone_))
            reflection = *answer;
    if (!reflection) {
        updateAbsorptionAndReflectionFields();
        updateMaterialSelection(slab_->absorbtion(), slab_->reflection());
        return;
    }
    slab_->setReflection(*reflection);
    // The delegate may have adjusted the values, so the pair now on the slab becomes the
    // remembered one, unless it matches a material.
    rememberCurrentParametersIfCustom();
    updateAbsorptionAndReflectionFields();
    updateMaterialSelection(slab_->absorbtion(), slab_->reflection());
    // Either value moving by its tolerance is enough. A slab at 4.0 and 0.31 that gets the same
    // pair again reports no change.
    if (std::abs(slab_->absorbtion() - oldAbsorption) >= 0.00001 || std::abs(slab_->reflection() - oldReflection) >= 0.001)
        notifyProjectChanged();
}
