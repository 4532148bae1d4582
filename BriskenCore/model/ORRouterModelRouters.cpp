// The router model's defaults as planned access points take them. They make and change routers,
// which belong to the model above the catalogues, so they are defined here rather than beside
// the rest of ORRouterModel.
#include "ORRouterModel.h"

#include "BriskenRouter.h"
#include "ORAntennaModel.h"

namespace {
constexpr qint64 kSecurityWPA2Personal = 4;
constexpr qint64 kSecurityOpen = 0;
constexpr double kDefaultPowerBackoff = 5.0;
constexpr quint64 kDefaultChannelWidth = 20;
} // namespace

void ORRouterModel::setDefaultSettingsForRouter(BriskenRouter& router) const
{
    const quint64 band = router.band();
    router.setSsid(defaultSSIDForBand(band));
    const auto channels = channelsForBand(band);
    const quint64 channel = channels && !channels->isEmpty() ? quint64(channels->first()) : 0;
    router.setChannel(channel);
    router.setChannelWidth(kDefaultChannelWidth);
    router.setChannelCenter(channel);
    router.setPower(power_ - kDefaultPowerBackoff);
    if (securityModes_.contains(kSecurityWPA2Personal))
        router.setSecurityModes(QList<qint64> {kSecurityWPA2Personal});
    else if (!securityModes_.isEmpty())
        router.setSecurityModes(QList<qint64> {securityModes_.last()});
    else
        router.setSecurityModes(QList<qint64> {kSecurityOpen});
    if (const auto modes = phyModesForBand(band); modes && !modes->isEmpty())
        router.setPhyModes(QList<qint64> {modes->last()});
    router.setChecked(true);
}

std::shared_ptr<BriskenRouter> ORRouterModel::defaultRouterForBand(quint64 band) const
{
    auto router = BriskenRouter::create();
    router->setBand(band);
    router->setModelId(modelId_);
    setDefaultSettingsForRouter(*router);
    if (!router->antenna()) {
        router->setAntenna(router->directionType() == 0 ? ORAntennaModel::defaultOmnidirectionalAntenna()
                                                        : ORAntennaModel::defaultDirectionalAntenna());
    }
    return router;
}
