#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QMimeData;

// Drags between the program's own lists: the payload carries the id of the process that wrote it,
// and a drop reads it back only in that same process. Another program (or another copy of this
// one) may put any bytes under the same type; those are never taken for ours.
namespace BriskenLocalDrag {

QMimeData* mimeData(const QString& type, const QByteArray& payload);
// The payload written by this process under `type`; none for anything else.
std::optional<QByteArray> payload(const QMimeData* data, const QString& type);

}
