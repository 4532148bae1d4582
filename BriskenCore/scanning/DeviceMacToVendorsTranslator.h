#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <optional>

// Names the maker of an access point from the first three octets of its BSSID. One translator
// is made at start-up from the shipped table and shared for the whole run; the table is
// read-only after loading, so look-ups may come from any thread.
class DeviceMacToVendorsTranslator {
public:
    // The table that ships with the program (a Qt resource built from the IEEE registry).
    static QString defaultTablePath();

    // Loads the property-list dictionary at path. A missing or unreadable file still gives a
    // translator; it answers nothing for every BSSID.
    explicit DeviceMacToVendorsTranslator(const QString& path);
    static std::shared_ptr<DeviceMacToVendorsTranslator> translatorWithFile(const QString& path);

    // The vendor of a BSSID. A text with fewer than three ":"-separated parts answers the empty
    // text; an OUI without an entry answers nothing.
    std::optional<QString> vendorNameFromNetworkBSSID(const QString& bssid) const;
    std::optional<QString> shortVendorNameFromNetworkBSSID(const QString& bssid) const;

    bool hasDictionary() const { return loaded_; }
    qsizetype count() const { return vendorsDictionary_.size(); }

    // The dictionary key of a BSSID: its first three parts, each padded to two characters and
    // upper-cased, joined by ":". Empty when the text has fewer than three parts.
    static QString keyForBSSID(const QString& bssid);

private:
    QHash<QString, QString> vendorsDictionary_;
    bool loaded_ = false;
};
