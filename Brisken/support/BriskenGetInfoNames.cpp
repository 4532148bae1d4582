/*
 * Settles names typed in a rename, and lists and names floor materials for Get Info.
 */
#include "BriskenGetInfoNames.h"

#include "BriskenNames.h"

QString getInfoTrimmed(const QString& typed)
{
    qsizetype begin = 0, end = typed.size();
    // Other white space, such as a line break, is kept. Text made only of blanks ends with begin
    // equal to end and gives an empty name.
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(typed[begin]))
        ++begin;
    while (end > begin && blank(typed[end - 1]))
        --end;
    return typed.mid(begin, end - begin);
}

QString getInfoAcceptedName(const QString& typed, const QString& current, const QStringList& otherNames)
{
    const QString name = getInfoTrimmed(typed);
    if (name.isEmpty())
        return {};
    // Changing "lobby" to "Lobby" returns here, before the search for a free name and without a
    // question.
    if (name.compare(current, Qt::CaseInsensitive) == 0)
        return name;
    const QString unique = uniqueNameForNameWithNamesArray(name, otherNames, true, true);
    if (unique.isEmpty())
        return {};
    if (unique != name && !showNameIsTakenAlertChangeWithName(unique))
        return {};
    return unique;
}

#include "BriskenLocalization.h"

#include <algorithm>
#include <cmath>

QList<ORWallMaterialPtr> getInfoFloorMaterials(const std::shared_ptr<ORWallMaterials>& catalogue)
{
    if (!catalogue)
        return {};
    QList<ORWallMaterialPtr> materials = catalogue->materialsForType(5);
    if (materials.isEmpty())
        materials = catalogue->materialsForType(1);
    // A stable sort keeps catalogue order among equal names.
    std::stable_sort(materials.begin(), materials.end(), [](const ORWallMaterialPtr& a, const ORWallMaterialPtr& b) {
        return QString::localeAwareCompare(a->name(), b->name()) < 0;
    });
    return materials;
}

QString getInfoMaterialName(const QList<ORWallMaterialPtr>& materials, double absorption, double reflection)
{
    // Both limits are exclusive: a stored absorption of 3.005 matches a material of 3.0, but 3.02
    // does not. With several matches, list order decides.
    for (const auto& material : materials)
        if (std::abs(material->absorption() - absorption) < 0.01 && std::abs(material->reflection() - reflection) < 0.001)
            return material->name();
    return localized("PLANNING_EDIT_AP_TYPE_CUSTOM", "Custom");
}
