#include "ORPredictiveWrapper.h"

ORPredictiveWrapper::ORPredictiveWrapper() = default;

ORPredictiveWrapper::~ORPredictiveWrapper() = default;
