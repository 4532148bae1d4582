/*
 * Stores and returns snapshot paths as independent point copies: states are copied both on their
 * way into the history and on their way out.
 */
#include "BriskenSnapshotUndo.h"

BriskenScanPaths BriskenCopyScanPaths(const BriskenScanPaths& paths)
{
    BriskenScanPaths result;
    result.reserve(paths.size());
    for (const auto& path : paths) {
        BriskenScanPath copy;
        copy.reserve(path.size());
        for (const auto& point : path) {
            // Null points are dropped, so a copied path can be shorter than its source; empty
            // paths stay, which keeps the path numbers unchanged.
            if (point)
                copy.push_back(std::static_pointer_cast<WSPointWithValue>(point->copy()));
        }
        result.push_back(std::move(copy));
    }
    return result;
}

void BriskenSnapshotUndo::addState(const BriskenScanPaths& current)
{
    history_.push(BriskenCopyScanPaths(current));
}

std::optional<BriskenScanPaths> BriskenSnapshotUndo::undo(const BriskenScanPaths& current)
{
    // Handed over as a callable, so all paths are copied only if the history asks for the current
    // state.
    const BriskenScanPaths* state = history_.undo([&current] { return BriskenCopyScanPaths(current); });
    if (!state)
        return std::nullopt;
    // The caller gets its own copy: the paths it edits next must not rewrite the history.
    return BriskenCopyScanPaths(*state);
}

std::optional<BriskenScanPaths> BriskenSnapshotUndo::redo()
{
    const BriskenScanPaths* state = history_.redo();
    if (!state)
        return std::nullopt;
    return BriskenCopyScanPaths(*state);
}

void BriskenSnapshotUndo::clear()
{
    history_.clear();
}
