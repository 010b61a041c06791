#include "app/WalkGrid.h"

#include <algorithm>
#include <cmath>


void WalkGrid::Build(const glm::vec2& min, const glm::vec2& max) {
    origin = min;
    width = std::max(static_cast<int>(std::ceil((max.x - min.x) / kCell)), 1);
    depth = std::max(static_cast<int>(std::ceil((max.y - min.y) / kCell)), 1);
    mesh.assign(static_cast<size_t>(width) * depth, kUnknown);
    walkable.assign(mesh.size(), kUnknown);
    distance.assign(mesh.size(), -1);
    ringsStarted = false;
    ring = along = 0;
    floodedX = floodedZ = -1;
}

bool WalkGrid::Sample(int x, int z) const {
    const glm::vec2 c = Centre(x, z);
    return coverage.Covers({c.x, 0.0f, c.y}, 1.0f, kReach);
}

bool WalkGrid::OnMesh(int x, int z) const {
    uint8_t& m = mesh[static_cast<size_t>(z) * width + x];
    if (m == kUnknown) {
        m = Sample(x, z) ? kOn : kOff;
        ++sampled;
    }
    return m == kOn;
}

bool WalkGrid::Prepare(int budget, const glm::vec2& from) {
    if (mesh.empty())
        return true;
    if (!ringsStarted) {
        ringsStarted = true;
        CellOf(from, centreX, centreZ);
        centreX = std::clamp(centreX, 0, width - 1);
        centreZ = std::clamp(centreZ, 0, depth - 1);
        rings = std::max(std::max(centreX, width - 1 - centreX), std::max(centreZ, depth - 1 - centreZ)) + 1;
    }
    for (; ring < rings && budget > 0; along = 0, ++ring) {
        // The ring's cells clockwise from its top left corner (the centre alone for ring 0).
        const int count = ring == 0 ? 1 : 8 * ring;
        for (; along < count && budget > 0; ++along) {
            const int side = ring == 0 ? 0 : along / (2 * ring), step = ring == 0 ? 0 : along % (2 * ring);
            const int offsets[4][2] = {{-ring + step, -ring}, {ring, -ring + step}, {ring - step, ring}, {-ring, ring - step}};
            const int x = centreX + offsets[side][0], z = centreZ + offsets[side][1];
            if (x < 0 || z < 0 || x >= width || z >= depth || mesh[static_cast<size_t>(z) * width + x] != kUnknown)
                continue;
            OnMesh(x, z);
            --budget;
        }
        if (along < count)
            return false;
    }
    return ring >= rings;
}

glm::vec2 WalkGrid::Centre(int x, int z) const {
    return origin + glm::vec2((static_cast<float>(x) + 0.5f) * kCell, (static_cast<float>(z) + 0.5f) * kCell);
}

bool WalkGrid::CellOf(const glm::vec2& p, int& x, int& z) const {
    x = static_cast<int>(std::floor((p.x - origin.x) / kCell));
    z = static_cast<int>(std::floor((p.y - origin.y) / kCell));
    return x >= 0 && z >= 0 && x < width && z < depth;
}

bool WalkGrid::Walkable(int x, int z) const {
    // Keep a cell's width from the edges, so that the way leaves room for the bot's margin from walls
    // and blocks and never leads through a gap too narrow to walk without scraping.
    if (x < 1 || z < 1 || x + 1 >= width || z + 1 >= depth)
        return false;
    uint8_t& w = walkable[static_cast<size_t>(z) * width + x];
    if (w == kUnknown) {
        bool all = true;
        for (int dz = -1; dz <= 1 && all; ++dz)
            for (int dx = -1; dx <= 1 && all; ++dx) all = OnMesh(x + dx, z + dz);
        w = all ? kOn : kOff;
    }
    return w == kOn;
}

bool WalkGrid::ClearLine(const glm::vec2& a, const glm::vec2& b) const {
    // A band as wide as the player, sampled finer than a cell, so that no corner slips between.
    const float length = glm::distance(a, b);
    if (length < 1e-4f)
        return true;
    const glm::vec2 side = glm::vec2(a.y - b.y, b.x - a.x) / length * (0.5f * kCell);
    const int steps = static_cast<int>(std::ceil(length / (0.25f * kCell)));
    for (int i = 1; i <= steps; ++i) {
        const glm::vec2 p = a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps));
        for (const glm::vec2& q : {p, p + side, p - side}) {
            int x = 0, z = 0;
            if (!CellOf(q, x, z) || !Walkable(x, z))
                return false;
        }
    }
    return true;
}

bool WalkGrid::Sees(const glm::vec2& a, const glm::vec2& b) const {
    // The ends may stand on the mesh's edge by a wall (an enemy, the player): only the way between
    // counts, on the cells the mesh covers.
    const float length = glm::distance(a, b);
    if (Empty() || length <= 2.0f * kSightEnds)
        return true;
    const int steps = static_cast<int>(std::ceil(length / (0.25f * kCell)));
    for (int i = 0; i <= steps; ++i) {
        const float along = length * static_cast<float>(i) / static_cast<float>(steps);
        if (along < kSightEnds || along > length - kSightEnds)
            continue;
        int x = 0, z = 0;
        const glm::vec2 p = a + (b - a) * (along / length);
        if (!CellOf(p, x, z) || !OnMesh(x, z))
            return false;
    }
    return true;
}

float WalkGrid::Room(const glm::vec2& from, const glm::vec2& dir, float most) const {
    if (Empty())
        return most;
    const float step = 0.25f * kCell;
    for (float along = step; along <= most; along += step) {
        int x = 0, z = 0;
        if (!CellOf(from + dir * along, x, z) || !Walkable(x, z))
            return along - step;
    }
    return most;
}

bool WalkGrid::Step(int x, int z, int dx, int dz) const {
    // Diagonals only between two walkable sides, so that the way never cuts a corner.
    return (dx || dz) && Walkable(x + dx, z + dz) && Walkable(x + dx, z) && Walkable(x, z + dz);
}

void WalkGrid::StartFlood(int goalX, int goalZ) {
    floodedX = goalX;
    floodedZ = goalZ;
    std::fill(distance.begin(), distance.end(), -1);
    queue.clear();
    queue.push_back(goalZ * width + goalX);
    head = 0;
    distance[static_cast<size_t>(queue[0])] = 0;
}

bool WalkGrid::FloodTo(int target) {
    // Breadth first: when a cell is reached, every cell nearer the goal has its distance already,
    // which is all the way down from it looks at.
    for (; distance[static_cast<size_t>(target)] < 0 && head < queue.size(); ++head) {
        const int cell = queue[head];
        const int cx = cell % width, cz = cell / width;
        // Step()'s looks, each cell of the nine looked at once.
        bool around[3][3];
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx) around[dz + 1][dx + 1] = Walkable(cx + dx, cz + dz);
        for (int dz = -1; dz <= 1; ++dz) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (!(dx || dz) || !around[dz + 1][dx + 1] || !around[1][dx + 1] || !around[dz + 1][1])
                    continue;
                int32_t& d = distance[static_cast<size_t>(cz + dz) * width + cx + dx];
                if (d < 0) {
                    d = distance[static_cast<size_t>(cell)] + 1;
                    queue.push_back((cz + dz) * width + cx + dx);
                }
            }
        }
    }
    return distance[static_cast<size_t>(target)] >= 0;
}

bool WalkGrid::NearestWalkable(int& x, int& z) const {
    // A goal by a wall or a block (an enemy, a coin) lies on the edge the grid keeps clear of: the
    // way leads to the closest walkable cell around it, never straight into the wall.
    for (int r = 0; r <= kGoalSearch; ++r) {
        for (int dz = -r; dz <= r; ++dz) {
            for (int dx = -r; dx <= r; ++dx) {
                if (std::max(std::abs(dx), std::abs(dz)) == r && Walkable(x + dx, z + dz)) {
                    x += dx;
                    z += dz;
                    return true;
                }
            }
        }
    }
    return false;
}

bool WalkGrid::NearestReached(int& x, int& z) const {
    // Standing against a wall puts the centre off the mesh's eroded edge: step onto the closest
    // cell around that the goal can be reached from.
    for (int r = 1; r <= 3; ++r) {
        int bestX = -1, bestZ = -1;
        int32_t best = -1;
        for (int dz = -r; dz <= r; ++dz) {
            for (int dx = -r; dx <= r; ++dx) {
                if (!Walkable(x + dx, z + dz))
                    continue;
                const int32_t d = distance[static_cast<size_t>(z + dz) * width + x + dx];
                if (d >= 0 && (best < 0 || d < best)) {
                    best = d;
                    bestX = x + dx;
                    bestZ = z + dz;
                }
            }
        }
        if (best >= 0) {
            x = bestX;
            z = bestZ;
            return true;
        }
    }
    return false;
}

glm::vec2 WalkGrid::Toward(const glm::vec2& from, const glm::vec2& goal) {
    const glm::vec2 straight = glm::length(goal - from) > 1e-4f ? glm::normalize(goal - from) : glm::vec2(0.0f);
    int gx = 0, gz = 0, x = 0, z = 0;
    if (Empty() || ClearLine(from, goal) || !CellOf(goal, gx, gz) || !CellOf(from, x, z) || !NearestWalkable(gx, gz))
        return straight;
    if (gx != floodedX || gz != floodedZ)
        StartFlood(gx, gz);
    // Not reached means flooded in full, which the search for a reached cell nearby needs.
    if (!FloodTo(z * width + x) && !NearestReached(x, z))
        return straight;
    // Down the distance field, as far as a straight walk reaches.
    glm::vec2 aim = Centre(x, z);
    for (int step = 0; step < 40; ++step) {
        int bestX = x, bestZ = z;
        int32_t best = distance[static_cast<size_t>(z) * width + x];
        for (int dz = -1; dz <= 1; ++dz) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (!Step(x, z, dx, dz))
                    continue;
                const int32_t d = distance[static_cast<size_t>(z + dz) * width + x + dx];
                if (d >= 0 && d < best) {
                    best = d;
                    bestX = x + dx;
                    bestZ = z + dz;
                }
            }
        }
        if (bestX == x && bestZ == z)
            break;
        x = bestX;
        z = bestZ;
        // The first step is always taken; further ones while they can be walked to straight.
        if (step > 0 && !ClearLine(from, Centre(x, z)))
            break;
        aim = Centre(x, z);
    }
    const glm::vec2 d = aim - from;
    return glm::length(d) > 1e-3f ? glm::normalize(d) : straight;
}
