#pragma once

#include <mutex>
#include <utility>

// A property that other threads may read while the main thread writes it: every read and every
// write of the whole value is indivisible. Readers get a copy, never a reference into the field.
template <typename T>
class BriskenAtomicProperty {
public:
    BriskenAtomicProperty() = default;
    explicit BriskenAtomicProperty(T value)
        : value_(std::move(value))
    {
    }

    BriskenAtomicProperty(const BriskenAtomicProperty& other)
        : value_(other.get())
    {
    }
    BriskenAtomicProperty& operator=(const BriskenAtomicProperty& other)
    {
        if (this != &other)
            set(other.get());
        return *this;
    }

    T get() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return value_;
    }

    void set(T value)
    {
        // The old value is released outside the lock: its destructor may run arbitrary code.
        {
            std::lock_guard<std::mutex> lock(mutex_);
            std::swap(value, value_);
        }
    }

private:
    mutable std::mutex mutex_;
    T value_ {};
};
