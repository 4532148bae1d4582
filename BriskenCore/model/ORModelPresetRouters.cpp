// Presets taken from and given to planned access points. They make and read routers, which
// belong to the model above the catalogues, so they are defined here rather than beside the rest
// of ORModelPreset and ORModelPresetRadio.
#include "ORModelPreset.h"
#include "ORModelPresetRadio.h"

#include "BriskenRouter.h"
#include "ORRouterModel.h"

ORModelPresetPtr ORModelPreset::presetFromRouters(const QList<std::shared_ptr<BriskenRouter>>& routers)
{
    // The first router supplies the preset's model id, so a null there gives no preset at all. A
    // null later in the list is only skipped, because radioFromRouter returns null for it.
    if (routers.isEmpty() || !routers.first())
        return nullptr;
    auto preset = std::make_shared<ORModelPreset>();
    preset->modelId = routers.first()->modelId();
    QList<ORModelPresetRadioPtr> radios;
    for (const auto& router : routers)
        if (auto radio = ORModelPresetRadio::radioFromRouter(router.get()))
            radios.append(radio);
    preset->radios = radios;
    return preset;
}

ORModelPresetPtr ORModelPreset::presetFromModel(const ORRouterModel* model)
{
    if (!model)
        return nullptr;
    QList<std::shared_ptr<BriskenRouter>> routers;
    // Trying the bands in this order fixes the order of the preset's radios. A model with none of
    // them leaves the list empty, and presetFromRouters then returns null.
    for (quint64 band : {0u, 1u, 2u}) {
        if (!model->hasBand(band))
            continue;
        if (auto router = model->defaultRouterForBand(band)) {
            router->setChecked(true);
            routers.append(router);
        }
    }
    return presetFromRouters(routers);
}

ORModelPresetRadioPtr ORModelPresetRadio::radioFromRouter(const BriskenRouter* router)
{
    if (!router)
        return nullptr;
    auto radio = std::make_shared<ORModelPresetRadio>();
    radio->ssid = router->ssid();
    radio->securityModes = router->securityModes().value_or(QList<qint64>());
    radio->phyModes = router->phyModes().value_or(QList<qint64>());
    radio->band = router->band();
    radio->power = router->power();
    radio->channel = router->channel();
    radio->channelWidth = router->channelWidth();
    radio->channelCenter = router->channelCenter();
    radio->checked = router->checked();
    radio->directionAngle = router->directionAngle();
    radio->verticalAngle = router->verticalAngle();
    const auto antenna = router->antenna();
    // An antenna that matches a default is recorded only as a direction type, 1 for directional
    // and 0 for omnidirectional; a different one is copied into the radio. The router's own
    // direction type is not read.
    if (isDefault(antenna, ORAntennaModel::defaultDirectionalAntenna())) {
        radio->directionType = 1;
    } else if (isDefault(antenna, ORAntennaModel::defaultOmnidirectionalAntenna())) {
        radio->directionType = 0;
    } else if (antenna) {
        radio->antenna = antenna->copy();
    }
    return radio;
}

// Reverses radioFromRouter field by field. The model id is not set on the router, because the
// preset holds it once for all its radios.
std::shared_ptr<BriskenRouter> ORModelPresetRadio::routerFromRadio() const
{
    auto router = BriskenRouter::create();
    router->setSsid(ssid);
    router->setSecurityModes(securityModes);
    router->setPhyModes(phyModes);
    router->setBand(band);
    router->setPower(power);
    router->setChannel(channel);
    router->setChannelWidth(channelWidth);
    router->setChannelCenter(channelCenter);
    router->setChecked(checked);
    router->setDirectionAngle(directionAngle);
    router->setVerticalAngle(verticalAngle);
    router->setDirectionType(directionType);
    // A stored antenna takes precedence over the direction type. Without one, 0 selects the
    // default omnidirectional antenna and every other value the directional one.
    if (antenna)
        router->setAntenna(antenna->copy());
    else
        router->setAntenna(directionType == 0 ? ORAntennaModel::defaultOmnidirectionalAntenna()
                                              : ORAntennaModel::defaultDirectionalAntenna());
    return router;
}
