#pragma once
// Where the autoplay bot can walk, and which way leads to a goal round the walls: a grid of
// kCell-unit cells over a level, each walkable when the navigation mesh lies under its centre, and
// a breadth-first distance field from the goal's cell (rebuilt only when the goal moves to another
// cell). Toward() points straight at the goal when the way there is clear, else at the farthest
// cell of the shortest way that can be walked to in a straight line; a goal off the walkable cells
// (by a wall) is led to the closest walkable cell around it.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

class WalkGrid {
public:
    static constexpr float kCell = 1.0f;
    // How far from a cell's centre the mesh may lie for the cell to count as walkable.
    static constexpr float kReach = 0.45f;
    // How many cells round a goal off the walkable cells the way looks for one to lead to.
    static constexpr int kGoalSearch = 4;

    // Samples the navigation mesh over the ground rectangle [min, max] (x, z); the rest is not walkable.
    void Build(const glm::vec2& min, const glm::vec2& max);
    bool Empty() const { return walkable.empty(); }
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
    bool NearestWalkable(int& x, int& z) const;
    bool NearestReached(int& x, int& z) const;
    bool Step(int x, int z, int dx, int dz) const;
    bool ClearLine(const glm::vec2& a, const glm::vec2& b) const;
    glm::vec2 Centre(int x, int z) const;
    void Flood(int goalX, int goalZ);

    glm::vec2 origin{0.0f};
    int width = 0, depth = 0;
    std::vector<uint8_t> walkable;
    std::vector<uint8_t> open;  // the mesh's cells before the edges are kept clear
    std::vector<int32_t> distance;  // steps to the goal cell, -1 where it cannot be reached
    std::vector<int32_t> queue;
    int floodedX = -1, floodedZ = -1;
};
