#pragma once

#include "ORRouterModel.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <memory>

class ORRouterVendor;
using ORRouterVendorPtr = std::shared_ptr<ORRouterVendor>;

// One vendor of the router-model catalogue: its name, the BSSID prefix of its planned access
// points and its models in display order.
class ORRouterVendor : public std::enable_shared_from_this<ORRouterVendor> {
public:
    // None unless the value is a JSON object. Models that cannot be read are left out; a vendor
    // without models is still a vendor.
    static ORRouterVendorPtr initWithDictionary(const QJsonValue& dictionary);

    // The localised "Custom" when the first model is the custom model, else the stored name.
    QString name() const;
    QString storedName() const { return name_; }
    // First three octets, "AA:BB:CC"; may be empty in a damaged catalogue.
    QString bssid() const { return bssid_; }
    QList<ORRouterModelPtr> routers() const { return routers_; }

private:
    QString name_;
    QString bssid_;
    QList<ORRouterModelPtr> routers_;
};
