#include "ORPresetFile.h"

#include "BriskenFormatting.h"
#include "ORCatalogueSupport.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace ORPresetFile {

namespace {

// Whether version `a` is at most `b`, compared part by part.
bool versionAtMost(const QString& a, const QString& b)
{
    qint64 left[3] = {0, 0, 0};
    qint64 right[3] = {0, 0, 0};
    splitVersionFromString(a, &left[0], &left[1], &left[2]);
    splitVersionFromString(b, &right[0], &right[1], &right[2]);
    for (int i = 0; i < 3; ++i) {
        if (left[i] != right[i])
            return left[i] < right[i];
    }
    return true;
}

} // namespace

std::optional<QJsonArray> presetEntries(const QByteArray& data, const QString& ownRequirement)
{
    if (data.isNull())
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    const QString required =
        ORCatalogueSupport::stringValue(root.value(QStringLiteral("AppVersionRequired"))).value_or(QString());
    // What this program writes itself it can always read back, whatever its own version number.
    const bool ours = !ownRequirement.isEmpty() && versionAtMost(required, ownRequirement);
    if (!ours && !isRequiredVersion(required))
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
