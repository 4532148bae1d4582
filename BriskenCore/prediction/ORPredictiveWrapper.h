#pragma once

#include <memory>

// The bridge between the project model and the propagation engine. A building owns one for all
// of its levels and a free zone owns its own; the bridge creates the engine contexts when a
// calculation needs them. Whoever drops the last reference must first clear the engine floor
// handles it stored in zones and slabs, because releasing the bridge frees those contexts.
class ORPredictiveWrapper {
public:
    ORPredictiveWrapper();
    virtual ~ORPredictiveWrapper();

    ORPredictiveWrapper(const ORPredictiveWrapper&) = delete;
    ORPredictiveWrapper& operator=(const ORPredictiveWrapper&) = delete;
};

using ORPredictiveWrapperPtr = std::shared_ptr<ORPredictiveWrapper>;
