#pragma once

#include <QByteArray>
#include <QString>
#include <Qt>

#include <functional>
#include <optional>

class QDrag;
class QMimeData;

// Drags between the program's own lists: the payload carries the id of the process that wrote it,
// and a drop reads it back only in that same process. Another program (or another copy of this
// one) may put any bytes under the same type; those are never taken for ours.
namespace BriskenLocalDrag {

QMimeData* mimeData(const QString& type, const QByteArray& payload);
// The payload written by this process under `type`; none for anything else.
std::optional<QByteArray> payload(const QMimeData* data, const QString& type);

// Runs a drag the user started from one of our lists and answers how it ended. The window
// system runs it (QDrag::exec) unless a runner stands in for it: an offscreen window system ends
// every drag at once, unseen, so a test plays its part.
Qt::DropAction exec(QDrag& drag, Qt::DropActions supported, Qt::DropAction proposed);
using Runner = std::function<Qt::DropAction(QDrag& drag, Qt::DropActions supported, Qt::DropAction proposed)>;
// Puts `runner` in the window system's place (an empty one gives it back); answers the runner
// it replaces. Main thread only.
Runner setRunner(Runner runner);

}
