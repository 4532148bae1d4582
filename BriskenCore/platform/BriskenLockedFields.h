#pragma once

#include <mutex>
#include <utility>

// Base of objects whose stored fields are each read and written whole under one lock of their
// own, so that another thread never sees half a value. Readers get copies. The old value of a
// field is released outside the lock: its destructor may run arbitrary code.
class BriskenLockedFields {
protected:
    BriskenLockedFields() = default;
    ~BriskenLockedFields() = default;

    template <typename T>
    T read(const T& field) const
    {
        std::lock_guard<std::mutex> lock(fieldsMutex_);
        return field;
    }
    template <typename T>
    void write(T& field, T value)
    {
        {
            std::lock_guard<std::mutex> lock(fieldsMutex_);
            std::swap(field, value);
        }
    }
    // For changes of several fields that belong together.
    std::mutex& fieldsMutex() const { return fieldsMutex_; }

private:
    mutable std::mutex fieldsMutex_;
};
