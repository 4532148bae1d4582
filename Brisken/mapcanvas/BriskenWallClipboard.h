#pragma once

#include "model/BriskenWall.h"

#include <QByteArray>
#include <QList>

#include <optional>

class QMimeData;

// Walls on the clipboard: the payload a copy puts there and the checks a paste makes before it
// trusts one. No widget and no zone: the canvas decides whether a paste is allowed.
class BriskenWallClipboard {
public:
    static constexpr const char* wallPasteboardType = "BriskenWallPasteboardType";
    // More walls than this in one clipboard payload is not something a person copied.
    static constexpr qsizetype maxPastedWalls = 100000;

    static QMimeData* mimeDataForWalls(const QList<BriskenWallPtr>& walls);
    // The walls of a clipboard payload: every wall must have two distinct finite points inside a
    // sane range and finite settings, or the whole payload is refused.
    static std::optional<QList<BriskenWallPtr>> wallsFromPayload(const QByteArray& data, qsizetype maxWalls = maxPastedWalls);
    static std::optional<QList<BriskenWallPtr>> wallsFromMimeData(const QMimeData* data);
};
