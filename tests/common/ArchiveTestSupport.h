#pragma once

#include "BriskenCoding.h"
#include "BriskenKeyedArchiver.h"

#include <functional>
#include <memory>

namespace brisken_test {

// An object that writes whatever keys a test wants under any class name: the older, foreign and
// damaged archives that the real classes never write.
class ArchiveFixture : public BriskenCoding {
public:
    ArchiveFixture(QString className, std::function<void(BriskenKeyedArchiver&)> encode)
        : className_(std::move(className))
        , encode_(std::move(encode))
    {
    }
    QString archiveClassName() const override { return className_; }
    void encodeWithCoder(BriskenKeyedArchiver& coder) const override { encode_(coder); }

private:
    QString className_;
    std::function<void(BriskenKeyedArchiver&)> encode_;
};

inline BriskenCodingPtr archived(const QString& className, std::function<void(BriskenKeyedArchiver&)> encode)
{
    return std::make_shared<ArchiveFixture>(className, std::move(encode));
}

}
