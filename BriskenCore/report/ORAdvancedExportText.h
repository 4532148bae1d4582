#pragma once

#include "BriskenLocalization.h"

#include <QString>

