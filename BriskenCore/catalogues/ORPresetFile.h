#pragma once

#include "BriskenError.h"

#include <QByteArray>
#include <QJsonArray>
#include <QString>

#include <optional>

// The file shape the preset lists share: a JSON object with "AppVersionRequired" and "Presets".
namespace ORPresetFile {

// The entries of "Presets"; none for null or unparsable data or a root that is not an object, and
// no entries when the file needs a newer program than this one. A file that asks for no more than
// `ownRequirement` (what this program writes into its own files) is always read.
std::optional<QJsonArray> presetEntries(const QByteArray& data, const QString& ownRequirement = QString());

// Writes the presets pretty-printed and atomically; false (logged under `caller`, error filled)
// when that fails.
bool write(const QString& path, const QString& appVersionRequired, const QJsonArray& presets, BriskenError* error,
           const char* caller);

} // namespace ORPresetFile
