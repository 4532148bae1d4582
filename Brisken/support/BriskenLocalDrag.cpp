#include "BriskenLocalDrag.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

namespace BriskenLocalDrag {

QMimeData* mimeData(const QString& type, const QByteArray& payload)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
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
    if (in.status() != QDataStream::Ok || process != QCoreApplication::applicationPid())
        return std::nullopt;
    return payload;
}

}
