/*
 * Lays out, hands over and clears the cell grid of a floor. The constructor allocates through Init
 * and does not report a refusal, so hasCells tells whether the grid exists. Copying and moving
 * both go through takeFrom, which leaves the source with its dimensions but no cells.
 */
#include "CFloor.h"

#include "EngineConversions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

// The planning memory of a building is about two grids of cells per level and context: a field
// more in a cell costs every level that much again.
static_assert(sizeof(TSquare) == 48, "a raster cell grew");

CFloor::CFloor(int32_t columns, int32_t rowCount, float cellStep)
    : cols(columns), rows(rowCount), floorHeight(0), step(cellStep)
{
    Init(columns, rowCount, cellStep);
}

CFloor::CFloor(CFloor& other) { takeFrom(other); }

CFloor::CFloor(CFloor&& other) noexcept { takeFrom(other); }

CFloor& CFloor::operator=(CFloor& other)
{
    // Without this test a self-assignment would set count to 0 and make the floor's own cells
    // unreachable through at().
    if (this != &other) takeFrom(other);
    return *this;
}

CFloor& CFloor::operator=(CFloor&& other) noexcept
{
    if (this != &other) takeFrom(other);
    return *this;
}

CFloor::~CFloor() = default;

void CFloor::takeFrom(CFloor& other)
{
    walls = other.walls;
    resists = other.resists;
    cols = other.cols;
    rows = other.rows;
    floorHeight = other.floorHeight;
    step = other.step;
    count = other.count;
    index = other.index;
    squares = std::move(other.squares);
    other.count = 0;
}

int64_t CFloor::cellSizeCm() const
{
    return clampedFloor<int64_t>(step * 100.0f);
}

bool CFloor::Init(int32_t columns, int32_t rowCount, float cellStep)
{
    // A floor that has cells keeps its layout, even when other dimensions are passed.
    if (squares) return true;
    cols = columns;
    rows = rowCount;
    step = cellStep;
    count = 0;
    if (columns <= 0 || rowCount <= 0) return false;
    const int64_t s = cellSizeCm();
    if (s <= 0 || s > kMaxCellSizeCm) {
        std::fprintf(stderr, "CFloor::Init: a cell size of %g m cannot be laid out\n", double(cellStep));
        return false;
    }
    // Multiplied in 64 bits, as the product can exceed 32. 8192 x 8192 cells just meet the limit;
    // one more column is refused.
    const int64_t cells = int64_t(columns) * int64_t(rowCount);
    if (cells > kMaxCells) {
        std::fprintf(stderr, "CFloor::Init: a raster of %d x %d cells exceeds the limit of %lld cells\n",
                     columns, rowCount, static_cast<long long>(kMaxCells));
        return false;
    }
    squares.reset(new (std::nothrow) TSquare[static_cast<size_t>(cells)]);
    if (!squares) {
        std::fprintf(stderr, "CFloor::Init: cannot allocate %lld cells\n", static_cast<long long>(cells));
        return false;
    }
    count = cells;
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < cols; ++c) {
            // Row-major numbering, as at() expects: with 10 columns, column 3 of row 2 is cell 23.
            TSquare& q = squares[int64_t(r) * cols + c];
            q.col = c;
            q.row = r;
            q.size = int32_t(s);
        }
    }
    return true;
}

void CFloor::InitFloor(int32_t height, int32_t floorIndex)
{
    floorHeight = height;
    index = floorIndex;
}

std::unique_ptr<CFloor> CFloor::Clone() const
{
    // Only dimensions and step carry over; walls, resists, height and index start afresh.
    return std::make_unique<CFloor>(cols, rows, step);
}

void CFloor::Clear()
{
    ClearCells(0, count);
}

void CFloor::ClearCells(int64_t from, int64_t to)
{
    // Both ends are clamped, so a floor without cells is never dereferenced. Position and size of
    // a cell survive.
    for (int64_t i = std::max<int64_t>(from, 0); i < std::min(to, count); ++i) {
        squares[i].loss = 0.0f;
        squares[i].traceResist = 0.0f;
    }
}

int32_t CFloor::wallIdByResist(float value)
{
    // An id is a position in resists, so entries must keep their order. With 3 and 5 stored,
    // 5.00005 returns 1, while 7 is appended as 2.
    for (size_t i = 0; i < resists.size(); ++i) {
        if (std::fabs(resists[i] - value) < 0.0001f) return static_cast<int32_t>(i);
    }
    resists.push_back(value);
    return static_cast<int32_t>(resists.size() - 1);
}
