#pragma once

#include <QString>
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
};

using BriskenCodingPtr = std::shared_ptr<BriskenCoding>;
