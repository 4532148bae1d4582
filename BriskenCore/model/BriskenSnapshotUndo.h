#pragma once

#include "WSPointWithValue.h"

#include <cstdint>
#include <optional>
#include <vector>

// One scan path: its points in the order they were measured.
using BriskenScanPath = std::vector<WSPointWithValuePtr>;
// All scan paths of a snapshot; the index is the path number.
using BriskenScanPaths = std::vector<BriskenScanPath>;

// Copies every point of every path (coordinates copied, values shared), so later moves of the
// points never reach the copy.
BriskenScanPaths BriskenCopyScanPaths(const BriskenScanPaths& paths);

// The undo history of a snapshot's scan paths. Each state is an independent copy of all paths.
// The history keeps at most 1001 states; a new state drops every state after the position.
// Not locked: the snapshot's lock guards it.
class BriskenSnapshotUndo {
public:
    static constexpr size_t kMaxStatesBeforeAppend = 1000;

    // Records `current` (the paths before a change).
    void addState(const BriskenScanPaths& current);
    bool canUndo() const { return position_ > 0 && !states_.empty(); }
    bool canRedo() const { return !states_.empty() && position_ < int64_t(states_.size()) - 1; }
    // The paths to restore, or none when there is nothing to undo. At the tip the current paths
    // are kept first so that redo can come back to them.
    std::optional<BriskenScanPaths> undo(const BriskenScanPaths& current);
    std::optional<BriskenScanPaths> redo();

    size_t statesCount() const { return states_.size(); }
    int64_t position() const { return position_; }
    void clear();

private:
    std::vector<BriskenScanPaths> states_;
    int64_t position_ = 0;
};
