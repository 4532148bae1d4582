#pragma once

#include "BriskenAtomicProperty.h"
#include "BriskenCoding.h"

#include <QString>
#include <memory>

class BriskenKeyedArchiver;
class BriskenKeyedUnarchiver;

// One wall, door, window or rack of a planning zone: the settings the zone reads (type and the
// thickness at both ends, which bound the prediction grid step). End points, curves, materials
// and the outline geometry build on this class.
class BriskenWall : public BriskenCoding, public std::enable_shared_from_this<BriskenWall> {
public:
    enum Type : quint64 { TypeWall = 1, TypeDoor = 2, TypeWindow = 3, TypeRack = 4 };

    BriskenWall();
    ~BriskenWall() override;
    static std::shared_ptr<BriskenWall> create();

    virtual std::shared_ptr<BriskenWall> copy() const;

    QString archiveClassName() const override { return QStringLiteral("BriskenWall"); }
    void encodeWithCoder(BriskenKeyedArchiver& coder) const override;
    static std::shared_ptr<BriskenWall> initWithCoder(BriskenKeyedUnarchiver& coder);

    quint64 type() const { return type_.get(); }
    void setType(quint64 value) { type_.set(value); }
    double startWidth() const { return startWidth_.get(); }
    void setStartWidth(double value) { startWidth_.set(value); }
    double endWidth() const { return endWidth_.get(); }
    void setEndWidth(double value) { endWidth_.set(value); }
    QString name() const { return name_.get(); }
    void setName(const QString& value) { name_.set(value); }

private:
    BriskenAtomicProperty<quint64> type_;
    BriskenAtomicProperty<double> startWidth_;
    BriskenAtomicProperty<double> endWidth_;
    BriskenAtomicProperty<QString> name_;
};

using BriskenWallPtr = std::shared_ptr<BriskenWall>;
