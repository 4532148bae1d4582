/*
 * Keeps the last drawn heat map with the inputs it came from and hands it back while a new request
 * matches them. Store splits the inputs in two: the snapshot and result become weak references
 * compared by ownership, the rest stays as values compared by drawsTheSameAs. Find tests both
 * halves under the mutex, and any mismatch means the caller has to draw anew. There is a single
 * entry, so each store replaces the one before.
 */
#include "ORHeatMapLayerCache.h"

#include "BriskenSurveyZoneSnapshot.h"

namespace {

// Equal ownership means the same object, even if a new one reuses the address. A null current
// matches only a reference that was never set; one whose object has died is not equal to an empty
// one and fails.
bool sameOwner(const std::weak_ptr<const void>& kept, const std::shared_ptr<const void>& current)
{
    if (!current)
        return kept.owner_before(std::weak_ptr<const void>()) == false &&
               std::weak_ptr<const void>().owner_before(kept) == false;
    return !kept.expired() && !kept.owner_before(current) && !current.owner_before(kept);
}

} // namespace

bool ORHeatMapDrawInputs::drawsTheSameAs(const ORHeatMapDrawInputs& other) const
{
    // Paths compare by shared data first, so unchanged areas the snapshot hands out from its own
    // cache cost nothing here.
    return snapshot == other.snapshot && result == other.result && kind == other.kind && scale == other.scale &&
        clipSurveyed == other.clipSurveyed && snapTransparentBoundary == other.snapTransparentBoundary &&
        planning == other.planning && betweenSamples == other.betweenSamples &&
        hideAreasBelowMinimum == other.hideAreasBelowMinimum && grayUnmeasured == other.grayUnmeasured &&
        minValue == other.minValue && maxValue == other.maxValue && selected == other.selected &&
        gradient == other.gradient && bandColours[0] == other.bandColours[0] &&
        bandColours[1] == other.bandColours[1] && bandColours[2] == other.bandColours[2] &&
        mapSize == other.mapSize && areas == other.areas && filledAreas == other.filledAreas &&
        planningImage.cacheKey() == other.planningImage.cacheKey();
}

std::optional<ORHeatMapLayerCache::Layer> ORHeatMapLayerCache::find(const ORHeatMapDrawInputs& inputs,
                                                                    QImage::Format format) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!entry_ || entry_->format != format || !sameOwner(entry_->snapshot, inputs.snapshot) ||
        !sameOwner(entry_->result, inputs.result))
        return std::nullopt;
    // The kept inputs have both pointers cleared, so the request must lose its own before the
    // comparison or it would never match.
    ORHeatMapDrawInputs unowned = inputs;
    unowned.snapshot.reset();
    unowned.result.reset();
    if (!entry_->inputs.drawsTheSameAs(unowned))
        return std::nullopt;
    return entry_->layer;
}

std::optional<std::pair<ORHeatMapDrawInputs, QImage::Format>> ORHeatMapLayerCache::keptInputs() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!entry_)
        return std::nullopt;
    ORHeatMapDrawInputs inputs = entry_->inputs;
    // The result stays null in the answer, since store cleared it; the caller supplies the one to
    // draw.
    inputs.snapshot = std::static_pointer_cast<BriskenSurveyZoneSnapshot>(
        std::const_pointer_cast<void>(entry_->snapshot.lock()));
    if (!inputs.snapshot)
        return std::nullopt;
    return std::make_pair(std::move(inputs), entry_->format);
}

void ORHeatMapLayerCache::store(const ORHeatMapDrawInputs& inputs, QImage::Format format, Layer layer)
{
    Entry entry;
    entry.snapshot = inputs.snapshot;
    entry.result = inputs.result;
    entry.inputs = inputs;
    entry.inputs.snapshot.reset();
    entry.inputs.result.reset();
    entry.format = format;
    entry.layer = std::move(layer);
    std::optional<Entry> old;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        old.swap(entry_);
        entry_ = std::move(entry);
    }
    layersMade_.fetch_add(1);
    // The replaced picture is freed here, outside the lock.
}

void ORHeatMapLayerCache::clear()
{
    // Declared before the lock, so it is destroyed after the unlock and the picture is freed
    // without holding up other threads.
    std::optional<Entry> old;
    std::lock_guard<std::mutex> lock(mutex_);
    old.swap(entry_);
}
