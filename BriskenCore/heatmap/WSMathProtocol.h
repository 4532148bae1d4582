#pragma once

#include "BriskenCoding.h"

#include <QString>
#include <memory>

// A value that can be interpolated and cut into isolines: a plain number, one network record
// or a whole scan result. Every operation returns a new value and leaves its operands alone.
class WSMathProtocol : public BriskenCoding, public std::enable_shared_from_this<WSMathProtocol> {
public:
    virtual QString description() const = 0;
    virtual std::shared_ptr<WSMathProtocol> copyValue() const = 0;
};

using WSMathValue = std::shared_ptr<WSMathProtocol>;
