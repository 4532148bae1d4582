#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class BriskenKeyedArchiver;

// Base of every object that can be written into a keyed archive (autosave, clipboard, old
// documents). The archiver writes the class name and calls encodeWithCoder; decoding goes
// through the archive's registry of allowed classes (see BriskenKeyedArchiver.h).
class BriskenCoding {
public:
    virtual ~BriskenCoding() = default;
    // The class name written as "$classname" in the archive.
    virtual QString archiveClassName() const = 0;
    virtual void encodeWithCoder(BriskenKeyedArchiver& coder) const = 0;
    // The class and its superclasses, most derived first, written as "$classes". A subclass of
    // another archived class overrides this to name its superclass too.
    virtual QStringList archiveClassChain() const
    {
        return {archiveClassName(), QStringLiteral("NSObject")};
    }
};

using BriskenCodingPtr = std::shared_ptr<BriskenCoding>;
