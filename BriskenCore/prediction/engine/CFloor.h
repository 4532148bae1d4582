#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "TSquare.h"
#include "TVector.h"

// A square raster over the whole plan: one storey or one floor slab, or the context's template field.
// Copying a floor moves its cells to the copy (the source keeps none); Clone gives a fresh grid.
class CFloor {
public:
    // Larger grids are refused: a cell takes 48 bytes and every floor of a context holds
    // its own grid, so anything beyond this would not fit in memory anyway, and a cell count past
    // 2^31 would no longer index safely through the 32-bit sizes that callers receive.
    static constexpr int64_t kMaxCells = int64_t(1) << 26;
    // Cells above 100 km say nothing about a building and would overflow the cell geometry.
    static constexpr int64_t kMaxCellSizeCm = 10000000;

    CFloor(int32_t columns, int32_t rows, float step);
    CFloor(CFloor& other);
    CFloor(CFloor&& other) noexcept;
    CFloor& operator=(CFloor& other);
    CFloor& operator=(CFloor&& other) noexcept;
    virtual ~CFloor();

    // Allocates and lays out the cells unless the floor already has some. Returns whether the
    // floor has cells afterwards.
    bool Init(int32_t columns, int32_t rows, float step);
    void InitFloor(int32_t height, int32_t floorIndex);
    std::unique_ptr<CFloor> Clone() const;
    void Clear();
    // Clears the cells numbered from .. to - 1 (within the raster).
    void ClearCells(int64_t from, int64_t to);
    int32_t wallIdByResist(float value);

    void printWall(int, int, int, int) {}
    void printWallNumber(int, int, int, int) {}
    void PrintResist(int, int, int, int) {}
    void Print(int, int, int, int) {}

    bool hasCells() const { return squares != nullptr; }
    // The cell (c, r), or nullptr when it lies outside the raster.
    TSquare* at(int64_t c, int64_t r)
    {
        if (!squares || c < 0 || r < 0 || c >= cols || r >= rows) return nullptr;
        const int64_t i = r * int64_t(cols) + c;
        return i < count ? &squares[i] : nullptr;
    }
    const TSquare* at(int64_t c, int64_t r) const { return const_cast<CFloor*>(this)->at(c, r); }
    // The cell with that number (r * cols + c), or nullptr.
    TSquare* cellAt(int64_t number)
    {
        return (squares && number >= 0 && number < count) ? &squares[number] : nullptr;
    }
    // Cell size in whole centimetres, the value every cell's geometry uses.
    int64_t cellSizeCm() const;

    std::vector<TVector> walls;
    std::vector<float> resists;
    int32_t cols = 0;
    int32_t rows = 0;
    int32_t floorHeight = 0;
    float step = 0.0f;
    int64_t count = 0;
    int32_t index = -1;
    std::unique_ptr<TSquare[]> squares;

private:
    void takeFrom(CFloor& other);
};
