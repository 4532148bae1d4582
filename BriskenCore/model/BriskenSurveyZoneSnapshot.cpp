#include "BriskenSurveyZoneSnapshot.h"

#include "BriskenKeyedArchiver.h"
#include "BriskenKeyedUnarchiver.h"
#include "BriskenSurveyZone.h"

namespace {
const QString kNameKey = QStringLiteral("name");
const QString kDescriptionKey = QStringLiteral("description");
const QString kDateKey = QStringLiteral("date");
const QString kTimeModifiedKey = QStringLiteral("timeModified");
}

BriskenSurveyZoneSnapshot::BriskenSurveyZoneSnapshot()
{
    date_.set(QDateTime::currentDateTime());
}

BriskenSurveyZoneSnapshot::~BriskenSurveyZoneSnapshot() = default;

std::shared_ptr<BriskenSurveyZoneSnapshot> BriskenSurveyZoneSnapshot::create()
{
    return std::make_shared<BriskenSurveyZoneSnapshot>();
}

void BriskenSurveyZoneSnapshot::copyBaseInto(BriskenSurveyZoneSnapshot& target) const
{
    target.setName(name());
    target.setDescription(description());
    target.setDate(date());
    target.setIsPredictive(isPredictive());
    target.timeModified_.set(timeModified());
}

std::shared_ptr<BriskenSurveyZoneSnapshot> BriskenSurveyZoneSnapshot::copy() const
{
    auto result = create();
    copyBaseInto(*result);
    return result;
}

void BriskenSurveyZoneSnapshot::encodeWithCoder(BriskenKeyedArchiver& coder) const
{
    coder.encodeString(kNameKey, name());
    const QString text = description();
    if (!text.isNull())
        coder.encodeString(kDescriptionKey, text);
    coder.encodeDate(kDateKey, date());
    const QDateTime modified = timeModified();
    if (modified.isValid())
        coder.encodeDate(kTimeModifiedKey, modified);
}

std::shared_ptr<BriskenSurveyZoneSnapshot> BriskenSurveyZoneSnapshot::initWithCoder(BriskenKeyedUnarchiver& coder)
{
    auto snapshot = create();
    snapshot->setName(coder.decodeString(kNameKey));
    snapshot->setDescription(coder.decodeString(kDescriptionKey));
    snapshot->setDate(coder.decodeDate(kDateKey));
    snapshot->timeModified_.set(coder.decodeDate(kTimeModifiedKey));
    return snapshot;
}

void BriskenSurveyZoneSnapshot::setTimeModified(const QDateTime& value)
{
    timeModified_.set(value);
    if (auto zone = parentZone())
        zone->setTimeModified(value);
}

std::shared_ptr<BriskenSurveySnapshotInfo> BriskenSurveyZoneSnapshot::snapshotInfo() const
{
    auto info = BriskenSurveySnapshotInfo::create();
    info->setName(name());
    info->setSnapshotDescription(description());
    info->setStartDate(startDate());
    info->setFinishDate(finishDate());
    info->setIsPredictive(isPredictive());
    info->setTimeCreated(date());
    info->setTimeModified(timeModified());
    return info;
}
