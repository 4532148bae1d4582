#include "BriskenSurveyZoneSnapshot.h"

#include "BriskenKeyedArchiver.h"
#include "BriskenKeyedUnarchiver.h"
#include "BriskenSurveyZone.h"

namespace {
const QString kNameKey = QStringLiteral("name");
const QString kDescriptionKey = QStringLiteral("description");
const QString kDateKey = QStringLiteral("date");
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
    coder.encodeString(kDescriptionKey, description());
    coder.encodeDate(kDateKey, date());
}

std::shared_ptr<BriskenSurveyZoneSnapshot> BriskenSurveyZoneSnapshot::initWithCoder(BriskenKeyedUnarchiver& coder)
{
    auto snapshot = create();
    snapshot->setName(coder.decodeString(kNameKey));
    snapshot->setDescription(coder.decodeString(kDescriptionKey));
    snapshot->setDate(coder.decodeDate(kDateKey));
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
