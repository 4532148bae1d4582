#include "BriskenSnapshotUndo.h"

BriskenScanPaths BriskenCopyScanPaths(const BriskenScanPaths& paths)
{
    BriskenScanPaths result;
    result.reserve(paths.size());
    for (const auto& path : paths) {
        BriskenScanPath copy;
        copy.reserve(path.size());
        for (const auto& point : path) {
            if (point)
                copy.push_back(std::static_pointer_cast<WSPointWithValue>(point->copy()));
        }
        result.push_back(std::move(copy));
    }
    return result;
}

void BriskenSnapshotUndo::addState(const BriskenScanPaths& current)
{
    BriskenScanPaths state = BriskenCopyScanPaths(current);
    if (states_.empty()) {
        states_.push_back(std::move(state));
        position_ = 1;
        return;
    }
    if (position_ < int64_t(states_.size()))
        states_.erase(states_.begin() + std::max<int64_t>(position_, 0), states_.end());
    while (states_.size() > kMaxStatesBeforeAppend) {
        states_.erase(states_.begin());
        --position_;
    }
    states_.push_back(std::move(state));
    position_ = int64_t(states_.size());
}

std::optional<BriskenScanPaths> BriskenSnapshotUndo::undo(const BriskenScanPaths& current)
{
    if (!canUndo())
        return std::nullopt;
    if (position_ == int64_t(states_.size()))
        states_.push_back(BriskenCopyScanPaths(current));
    --position_;
    // The caller gets its own copy: the paths it edits next must not rewrite the history.
    return BriskenCopyScanPaths(states_[size_t(position_)]);
}

std::optional<BriskenScanPaths> BriskenSnapshotUndo::redo()
{
    if (!canRedo())
        return std::nullopt;
    ++position_;
    return BriskenCopyScanPaths(states_[size_t(position_)]);
}

void BriskenSnapshotUndo::clear()
{
    states_.clear();
    position_ = 0;
}
