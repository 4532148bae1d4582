/*
 * Turns the start of a BSSID into a vendor name through a hash filled once from a property list.
 * The constructor copies the string entries out of the parsed plist and frees it, so look-ups do
 * not depend on libplist. Keys are stored as read, so the table must already have them in the form
 * that keyForBSSID builds.
 */
#include "DeviceMacToVendorsTranslator.h"

#include <QFile>
#include <QStringList>
#include <plist/plist.h>

#include <cstdio>
#include <cstdlib>
#include <limits>

QString DeviceMacToVendorsTranslator::defaultTablePath()
{
    return QStringLiteral(":/vendors.db");
}

DeviceMacToVendorsTranslator::DeviceMacToVendorsTranslator(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "DeviceMacToVendorsTranslator: cannot open %s\n", qPrintable(path));
        return;
    }
    const QByteArray bytes = file.readAll();
    // plist_from_memory takes a 32-bit length; a larger size would be cut short by the cast below.
    if (bytes.isEmpty() || bytes.size() > std::numeric_limits<uint32_t>::max())
        return;
    plist_t root = nullptr;
    plist_from_memory(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
    if (!root)
        return;
    if (plist_get_node_type(root) == PLIST_DICT) {
        // Set for an empty dictionary too, so it tells that loading worked, not that there are
        // entries.
        loaded_ = true;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(root, &it);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            // The key is a copy to be freed here, while value still belongs to root; a null key
            // marks the end.
            plist_dict_next_item(root, it, &key, &value);
            if (!key)
                break;
            if (value && plist_get_node_type(value) == PLIST_STRING) {
                char* text = nullptr;
                plist_get_string_val(value, &text);
                if (text)
                    vendorsDictionary_.insert(QString::fromUtf8(key), QString::fromUtf8(text));
                free(text);
            }
            free(key);
        }
        free(it);
    } else {
        std::fprintf(stderr, "DeviceMacToVendorsTranslator: %s is not a dictionary\n", qPrintable(path));
    }
    plist_free(root);
}

std::shared_ptr<DeviceMacToVendorsTranslator> DeviceMacToVendorsTranslator::translatorWithFile(const QString& path)
{
    return std::make_shared<DeviceMacToVendorsTranslator>(path);
}

QString DeviceMacToVendorsTranslator::keyForBSSID(const QString& bssid)
{
    const QStringList parts = bssid.split(QLatin1Char(':'));
    if (parts.size() < 3)
        return QString();
    QStringList keyParts;
    // For example "0:1b:63:aa:bb:cc" gives "00:1B:63".
    for (int i = 0; i < 3; ++i) {
        QString part = parts.at(i);
        if (part.size() < 2)
            part.prepend(QLatin1Char('0'));
        keyParts << part.toUpper();
    }
    return keyParts.join(QLatin1Char(':'));
}

std::optional<QString> DeviceMacToVendorsTranslator::vendorNameFromNetworkBSSID(const QString& bssid) const
{
    const QString key = keyForBSSID(bssid);
    if (key.isEmpty())
        return QStringLiteral("");
    const auto it = vendorsDictionary_.constFind(key);
    if (it == vendorsDictionary_.constEnd())
        return std::nullopt;
    QString name = it.value();
    auto isBreak = [](QChar c) {
        return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x0B) || c == QChar(0x0C)
            || c == QChar(0x85) || c == QChar(0x2028) || c == QChar(0x2029);
    };
    // Only line breaks at the ends go; spaces stay. "\nAbc\r\n" ends with b = 1 and e = 4, leaving
    // "Abc"; a name of breaks alone gives the empty text.
    qsizetype b = 0, e = name.size();
    while (b < e && isBreak(name.at(b)))
        ++b;
    while (e > b && isBreak(name.at(e - 1)))
        --e;
    return name.mid(b, e - b);
}

std::optional<QString> DeviceMacToVendorsTranslator::shortVendorNameFromNetworkBSSID(const QString& bssid) const
{
    return vendorNameFromNetworkBSSID(bssid);
}
