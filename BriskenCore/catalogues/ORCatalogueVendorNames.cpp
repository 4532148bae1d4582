/*
 * Flattens the router catalogue into a list of names and BSSID prefixes, then searches that list
 * in order, so the first matching prefix wins even when a later one is longer.
 */
#include "ORCatalogueVendorNames.h"

#include "BriskenLocalization.h"
#include "ORRouterModels.h"
#include "ORRouterVendor.h"

namespace ORCatalogueVendorNames {

QList<Vendor> vendorsOfCatalogue(const ORRouterModels* models)
{
    QList<Vendor> vendors;
    if (!models)
        return vendors;
    for (const auto& vendor : models->vendors()) {
        if (!vendor)
            continue;
        const auto routers = vendor->routers();
        vendors.append({vendor->storedName(), vendor->bssid(),
                        !routers.isEmpty() && routers.first() && routers.first()->modelId() == ORRouterModel::kCustomModelId});
    }
    return vendors;
}

std::optional<QString> vendorNameForBSSID(const QList<Vendor>& vendors, const QString& bssid, const Fallback& fallback)
{
    for (const Vendor& vendor : vendors) {
        // Every text starts with the empty text, so a vendor without a prefix would otherwise
        // claim each BSSID.
        if (vendor.bssidPrefix.isEmpty() || !bssid.startsWith(vendor.bssidPrefix, Qt::CaseInsensitive))
            continue;
        if (vendor.isCustom)
            return localizedString(QStringLiteral("PREDICTIVE_CUSTOM_ROUTER_VENDOR_NAME"), QStringLiteral("Custom"));
        return vendor.name;
    }
    // An empty std::function throws when called, hence the test.
    if (fallback) {
        if (auto name = fallback(bssid); name && !name->isEmpty())
            return name;
    }
    return std::nullopt;
}

}
