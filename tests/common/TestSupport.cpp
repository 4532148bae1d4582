#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUuid>

namespace brisken_test {

QString testHome()
{
    return QString::fromLocal8Bit(qgetenv("HOME"));
}

QString makeTempFolder(const QString& prefix)
{
    QDir home(testHome());
    const QString name = prefix + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128);
    home.mkpath(QStringLiteral("tmp/") + name);
    return home.filePath(QStringLiteral("tmp/") + name);
}

}
