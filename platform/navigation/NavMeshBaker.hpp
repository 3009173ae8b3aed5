#pragma once

#include <glm/vec3.hpp>

#include <vector>

namespace platform {

// Turns walkable level geometry (a soup of world-space triangles) into the tiles of a
// navigation mesh. Kept apart from NavigationWorld so the voxel pipeline can be measured and
// tested on its own, and so nothing outside this folder sees the navigation library.
//
// The level is cut into square tiles that are baked independently, on several threads when
// the machine has them; each tile depends on the input alone, so the result is the same
// whatever the number of threads.
class NavMeshBaker {
public:
    // Tuned for the game's people: about 0.3 to 0.5 units wide, 1.8 tall, on levels of up to
    // a few hundred units a side.
    struct Settings {
        float cellSize = 0.2f;
        float cellHeight = 0.1f;
        // The mesh keeps this far from walls and edges; wider agents get closer to them.
        float agentRadius = 0.3f;
        float agentHeight = 1.8f;
        float agentMaxClimb = 0.4f;
        float agentMaxSlope = 45.f; // degrees
        // Islands smaller than this (square units) are dropped; stray bits of floor otherwise
        // become unreachable traps for agents placed on them.
        float minRegionArea = 1.f;
        float edgeMaxLength = 12.f;
        float edgeMaxError = 1.3f;        // cells
        float detailSampleDistance = 6.f; // cells
        float detailSampleMaxError = 1.f; // cell heights
        int tileCells = 128;              // cells along a tile's side
        // Guards memory and time against a runaway ground collider: beyond this many cells a
        // side the cells grow instead.
        int maxCellsPerSide = 3072;
        int threads = 0; // 0: as many as the machine has, up to 8
    };

    struct Tile {
        int x = 0, z = 0; // place in the grid of tiles
        int polygons = 0;
        std::vector<unsigned char> data;
    };

    struct Result {
        std::vector<Tile> tiles; // only tiles with something walkable, in grid order
        glm::vec3 origin{0.f};   // corner of tile (0, 0)
        float tileSize = 0.f;    // world units along a tile's side
        int tilesX = 0, tilesZ = 0;
        int polygons = 0;
        int maxTilePolygons = 0;
        float cellSize = 0.f; // as used (larger than asked when the level was too big)
        bool empty() const { return tiles.empty(); }
        std::size_t bytes() const;
    };

    // Triangles are indices into `vertices`, three at a time. A face is walkable when it is
    // flat enough, whichever way it is wound, so open planes work as well as closed solids.
    // Triangles with an index out of range or a vertex that is not finite are skipped. Space
    // enclosed inside a hollow shape tall enough to stand in bakes as an island that nothing
    // outside can reach.
    static Result bake(const std::vector<glm::vec3>& vertices, const std::vector<int>& indices,
                       const Settings& settings);
};

} // namespace platform
