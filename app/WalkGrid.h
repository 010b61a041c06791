#pragma once
// Where the autoplay bot can walk, and which way leads to a goal round the walls: a grid of
// kCell-unit cells over a level, each walkable when the navigation mesh lies under its centre and
// under its eight neighbours', and a breadth-first distance field from the goal's cell. Toward()
// points straight at the goal when the way there is clear, else at the farthest cell of the
// shortest way that can be walked to in a straight line; a goal off the walkable cells (by a wall) is
// led to the closest walkable cell around it.
//
// Nothing is sampled up front: a cell asks the mesh (through NavMeshCoverage, which answers most
// cells without the mesh's search) the first time a question needs it, and Prepare() samples a
// bounded number of the cells not asked yet at each step, in rings round the player, so that the
// level is known within a few dozen steps without one step sampling all of it. The distance field grows only
// as far as the cell it is asked from (breadth-first order fixes every nearer cell's distance by
// then) and keeps growing from there for the same goal cell. Either way the answers are those of a
// grid sampled and flooded in full, since a cell's sample does not depend on when it is taken.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/nav/NavMeshCoverage.h"

class WalkGrid {
public:
    static constexpr float kCell = 1.0f;
    // How far from a cell's centre the mesh may lie for the cell to count as walkable.
    static constexpr float kReach = 0.45f;
    // How many cells round a goal off the walkable cells the way looks for one to lead to.
    static constexpr int kGoalSearch = 4;

    // A grid over the ground rectangle [min, max] (x, z), sampling the navigation mesh as asked; the
    // rest is not walkable.
    void Build(const glm::vec2& min, const glm::vec2& max);
    bool Empty() const { return mesh.empty(); }
    // Samples up to `budget` cells not sampled yet, in rings round `from` (where the first questions
    // will be asked; fixed by the first call after Build); true once every cell is.
    bool Prepare(int budget, const glm::vec2& from);
    // Cells of the mesh sampled so far, over every Build (for budgets and tests).
    int Sampled() const { return sampled; }
    // Whether nothing but open ground lies between a and b (a wall or a block in the way: false);
    // the last kSightEnds units at either end are not looked at.
    bool Sees(const glm::vec2& a, const glm::vec2& b) const;
    static constexpr float kSightEnds = 1.0f;
    // How far one can walk from `from` along the unit direction `dir` before the walkable cells end,
    // up to `most` world units (`most` when the grid is empty).
    float Room(const glm::vec2& from, const glm::vec2& dir, float most) const;
    // A unit direction from `from` towards `goal`, or the straight one when no way is known.
    glm::vec2 Toward(const glm::vec2& from, const glm::vec2& goal);

private:
    bool CellOf(const glm::vec2& p, int& x, int& z) const;
    bool Walkable(int x, int z) const;
    bool OnMesh(int x, int z) const;
    bool Sample(int x, int z) const;
    bool NearestWalkable(int& x, int& z) const;
    bool NearestReached(int& x, int& z) const;
    bool Step(int x, int z, int dx, int dz) const;
    bool ClearLine(const glm::vec2& a, const glm::vec2& b) const;
    glm::vec2 Centre(int x, int z) const;
    void StartFlood(int goalX, int goalZ);
    // Grows the distance field until `cell` is reached (true) or nothing more can be (false).
    bool FloodTo(int cell);

    glm::vec2 origin{0.0f};
    int width = 0, depth = 0;
    // Per cell, 0 until asked: the mesh under the centre (kOff / kOn), and walkable with the edges
    // kept clear (the cell and its eight neighbours on the mesh).
    enum : uint8_t { kUnknown = 0, kOff = 1, kOn = 2 };
    mutable std::vector<uint8_t> mesh;
    mutable std::vector<uint8_t> walkable;
    mutable int sampled = 0;
    mutable NavMeshCoverage coverage;
    // Where Prepare has got to: ring `ring` (cells `ring` steps from the centre cell, 8 × ring of
    // them) up to its cell `along`.
    bool ringsStarted = false;
    int centreX = 0, centreZ = 0;
    int ring = 0, along = 0;
    int rings = 0;  // past the last ring that holds a cell
    std::vector<int32_t> distance;  // steps to the goal cell, -1 where not reached (yet)
    std::vector<int32_t> queue;
    size_t head = 0;  // queue[head …] are reached but not yet expanded
    int floodedX = -1, floodedZ = -1;
};
