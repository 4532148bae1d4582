#pragma once

// Root of the engine context classes; callers outside the engine only ever see an opaque pointer.
class ISpeculation {
public:
    virtual ~ISpeculation() = default;
};
