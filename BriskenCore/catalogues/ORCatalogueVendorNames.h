#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class ORRouterModels;

// Names the vendor of a BSSID. Planned access points carry their catalogue vendor's BSSID prefix,
// so in a planning project the catalogue answers first; the OUI table (passed in, it lives with
// the scanner) answers the rest. The report and the workspace ask the same question and must
// give the same answer.
namespace ORCatalogueVendorNames {

struct Vendor {
    QString name;
    QString bssidPrefix;
    // The vendor whose first model is the custom model is shown as "Custom".
    bool isCustom = false;
};

using Fallback = std::function<std::optional<QString>(const QString& bssid)>;

// The catalogue's vendors in catalogue order; none for no catalogue.
QList<Vendor> vendorsOfCatalogue(const ORRouterModels* models);

// The first vendor whose prefix starts the BSSID (hex case ignored; an empty prefix, which a
// damaged catalogue may hold, names nothing), else the fallback's non-empty answer, else none.
std::optional<QString> vendorNameForBSSID(const QList<Vendor>& vendors, const QString& bssid,
                                          const Fallback& fallback = {});

}
