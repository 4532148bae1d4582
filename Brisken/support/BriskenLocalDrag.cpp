/*
 * Wraps a drag's bytes with the process id and unwraps them on drop, and lets a replaceable runner
 * execute the drag.
 */
#include "BriskenLocalDrag.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDrag>
#include <QIODevice>
#include <QMimeData>

#include <utility>

namespace BriskenLocalDrag {

QMimeData* mimeData(const QString& type, const QByteArray& payload)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // payload() must read these two values in the same order and with the same types.
    out << QCoreApplication::applicationPid() << payload;
    auto* mime = new QMimeData;
    mime->setData(type, bytes);
    return mime;
}

std::optional<QByteArray> payload(const QMimeData* data, const QString& type)
{
    if (!data || !data->hasFormat(type))
        return std::nullopt;
    QByteArray bytes = data->data(type);
    QDataStream in(&bytes, QIODevice::ReadOnly);
    qint64 process = 0;
    QByteArray payload;
    in >> process >> payload;
    // Truncated bytes fail the status check, and a complete payload from another process fails the
    // id comparison.
    if (in.status() != QDataStream::Ok || process != QCoreApplication::applicationPid())
        return std::nullopt;
    return payload;
}

namespace {
Runner& installedRunner()
{
    // Starts as an empty function, which exec takes as "use QDrag::exec".
    static Runner runner;
    return runner;
}
}

Qt::DropAction exec(QDrag& drag, Qt::DropActions supported, Qt::DropAction proposed)
{
    // A copy: the runner may be replaced while the drag runs.
    const Runner runner = installedRunner();
    return runner ? runner(drag, supported, proposed) : drag.exec(supported, proposed);
}

Runner setRunner(Runner runner)
{
    return std::exchange(installedRunner(), std::move(runner));
}

}
