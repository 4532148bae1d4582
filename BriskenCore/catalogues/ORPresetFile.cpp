#include "ORPresetFile.h"

#include "BriskenFormatting.h"
#include "ORCatalogueSupport.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace ORPresetFile {

std::optional<QJsonArray> presetEntries(const QByteArray& data)
{
    if (data.isNull())
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    const QString required =
        ORCatalogueSupport::stringValue(root.value(QStringLiteral("AppVersionRequired"))).value_or(QString());
    if (!isRequiredVersion(required))
        return QJsonArray();
    return root.value(QStringLiteral("Presets")).toArray();
}

bool write(const QString& path, const QString& appVersionRequired, const QJsonArray& presets, BriskenError* error,
           const char* caller)
{
    const QJsonObject root {{QStringLiteral("AppVersionRequired"), appVersionRequired},
                            {QStringLiteral("Presets"), presets}};
    BriskenError failure;
    if (ORCatalogueSupport::writeFileAtomically(path, QJsonDocument(root).toJson(QJsonDocument::Indented), &failure))
        return true;
    std::fprintf(stderr, "%s: %s\n", caller, qPrintable(failure.message));
    if (error)
        *error = failure;
    return false;
}

} // namespace ORPresetFile
