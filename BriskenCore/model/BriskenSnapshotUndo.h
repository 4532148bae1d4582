#pragma once

#include "BriskenUndoHistory.h"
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
    // Undo goes back over the states kept before the newest one and the newest one itself.
    static constexpr size_t kMaxUndoSteps = kMaxStatesBeforeAppend + 1;

    // Records `current` (the paths before a change).
    void addState(const BriskenScanPaths& current);
    bool canUndo() const { return history_.canUndo(); }
    bool canRedo() const { return history_.canRedo(); }
    // The paths to restore, or none when there is nothing to undo. At the tip the current paths
    // are kept first so that redo can come back to them.
    std::optional<BriskenScanPaths> undo(const BriskenScanPaths& current);
    std::optional<BriskenScanPaths> redo();

    // Whether the paths shown are the ones last saved; marking them so; the changes recorded.
    bool isClean() const { return history_.isClean(); }
    void markClean() { history_.markClean(); }
    uint64_t pushCount() const { return history_.pushCount(); }

    size_t statesCount() const { return history_.count(); }
    int64_t position() const { return int64_t(history_.position()); }
    void clear();

private:
    BriskenUndoHistory<BriskenScanPaths> history_ {kMaxUndoSteps};
};
