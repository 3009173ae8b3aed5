/*
 * Bakes triangles into Detour tiles in three steps. The calling thread first drops unsound
 * triangles, fixes one voxel grid for the whole level and lists for each tile the triangles that
 * reach it. Worker threads then take tile numbers from a shared counter and run the Recast stages
 * on each tile, reading the shared level data and writing only to their own slot. After all
 * threads have joined, the filled slots are collected in grid order. The shared data must be
 * complete before the first thread starts, since nothing locks it.
 */
#include "platform/navigation/NavMeshBaker.hpp"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

namespace platform {

namespace {

// Recast objects have to go back through Recast's own free functions. Holding them in unique_ptr
// with these deleters lets bakeTile return early at any stage without leaking the earlier ones.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Polygon flags and areas as the agents' query filter expects them.
constexpr unsigned short kWalkableFlag = 1;
// Equal to Recast's null area, so once bakeTile has remapped the polygons it is the flag, not the
// area, that marks one as walkable.
constexpr unsigned char kGroundArea = 0;
// Limits only the automatic choice; a thread count given in the settings is bounded by the number
// of tiles instead.
constexpr int kMaxThreads = 8;

// A single infinite coordinate would stretch the level's bounds, and the grid with them, without
// limit.
bool finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// What every tile shares: the input, its walkable flags, and which triangles touch each tile.
struct Level {
    // Borrowed from the caller of bake, like settings below; both stay valid because bake joins
    // its threads before it returns.
    const std::vector<glm::vec3>* vertices = nullptr;
    std::vector<int> tris;
    // One entry per triangle, so a third as long as tris; the two must stay in step.
    std::vector<unsigned char> areas;
    std::vector<std::vector<int>> tileTris; // per tile, indices of triangles (not of vertices)
    rcConfig cfg;                           // of one tile, border included; bounds of the level
    int tilesX = 0, tilesZ = 0;
    float tileSize = 0.f;
    const NavMeshBaker::Settings* settings = nullptr;
};

// Returns a tile without data when nothing in it is walkable and equally when a stage fails; bake
// leaves out both kinds, so a failed tile becomes a hole in the mesh and not an error.
NavMeshBaker::Tile bakeTile(const Level& level, int tx, int tz) {
    NavMeshBaker::Tile out;
    out.x = tx;
    out.z = tz;
    const std::vector<int>& mine = level.tileTris[static_cast<std::size_t>(tz * level.tilesX + tx)];
    if (mine.empty()) {
        return out;
    }
    rcConfig cfg = level.cfg;
    // With the default settings a tile is 128 cells of 0.2, or 25.6 units, and the border is 5
    // cells, or 1 unit. Tile 1 therefore voxelises from 24.6 to 52.2 units past the level's
    // corner. The vertical bounds stay those of the level, so heights are rounded alike in all
    // tiles and their edges meet.
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmin[0] = level.cfg.bmin[0] + static_cast<float>(tx) * level.tileSize - border;
    cfg.bmin[2] = level.cfg.bmin[2] + static_cast<float>(tz) * level.tileSize - border;
    cfg.bmax[0] = level.cfg.bmin[0] + static_cast<float>(tx + 1) * level.tileSize + border;
    cfg.bmax[2] = level.cfg.bmin[2] + static_cast<float>(tz + 1) * level.tileSize + border;

    std::vector<int> tris;
    std::vector<unsigned char> areas;
    tris.reserve(mine.size() * 3);
    areas.reserve(mine.size());
    // Only the index triples are copied; they still point into the level's full vertex list, which
    // is why the rasteriser gets all vertices.
    for (int t : mine) {
        tris.insert(tris.end(), level.tris.begin() + t * 3, level.tris.begin() + t * 3 + 3);
        areas.push_back(level.areas[static_cast<std::size_t>(t)]);
    }

    // Logging and timers are off, and each call has its own context, so threads share none.
    rcContext ctx(false);
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch)) {
        return out;
    }
    const std::vector<glm::vec3>& vertices = *level.vertices;
    if (!rcRasterizeTriangles(&ctx, &vertices[0].x, static_cast<int>(vertices.size()), tris.data(),
                              areas.data(), static_cast<int>(areas.size()), *solid,
                              cfg.walkableClimb)) {
        return out;
    }
    // No ledge filter: a drop already cuts the links between cells, so the erosion below
    // keeps agents off the rim all the same, for a sixth of the time.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    // Has to follow the filter above, which can turn low obstacles walkable: those spans need the
    // head room test too.
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        return out;
    }
    // The compact field now holds what the later stages need. Freeing the voxels here lowers peak
    // memory, which counts when several tiles bake at once.
    solid.reset();
    if (chf->spanCount == 0 || !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
        return out;
    }
    // Layer partitioning: close to watershed quality (no long slivers that make agents zig-zag)
    // at a fraction of its cost on big flat levels.
    if (!rcBuildLayerRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea)) {
        return out;
    }
    std::unique_ptr<rcContourSet, ContoursDeleter> cset(rcAllocContourSet());
    // The flag applies maxEdgeLen to edges along walls only; edges shared with a neighbouring
    // region are not split for length.
    if (!cset ||
        !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset,
                         RC_CONTOUR_TESS_WALL_EDGES) ||
        cset->nconts == 0) {
        return out;
    }
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
    // Detour keeps vertex indices in 16 bits and refuses a tile with 0xffff vertices or more.
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh) ||
        pmesh->npolys == 0 || pmesh->nverts >= 0xffff) {
        return out;
    }
    // Samples heights from the compact field, so chf can be released only after this call.
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                         cfg.detailSampleMaxError, *dmesh)) {
        return out;
    }
    chf.reset();
    cset.reset();

    // Turns Recast's area number into the one used by the query filter and sets the flag. A
    // polygon left with flag 0 fails a filter that asks for the walkable flag.
    for (int i = 0; i < pmesh->npolys; ++i) {
        if (pmesh->areas[i] == RC_WALKABLE_AREA) {
            pmesh->areas[i] = kGroundArea;
            pmesh->flags[i] = kWalkableFlag;
        } else {
            pmesh->flags[i] = 0;
        }
    }
    const NavMeshBaker::Settings& s = *level.settings;
    dtNavMeshCreateParams params;
    // The fields not set below, such as the off-mesh connections, must read as zero or null.
    std::memset(&params, 0, sizeof(params));
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // These three are in world units, unlike the fields of the same names in cfg, which count
    // cells.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    params.tileX = tx;
    // Detour calls the second axis of its tile grid y; here that is the world's z.
    params.tileY = tz;
    params.tileLayer = 0;
    // Recast has already taken the border off these bounds, so they are the tile's own square and
    // neighbouring tiles line up.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    // The block comes from Detour's allocator. Copying it into the vector and releasing it with
    // dtFree keeps library memory out of the result.
    if (!dtCreateNavMeshData(&params, &data, &size) || !data) {
        return out;
    }
    out.data.assign(data, data + size);
    dtFree(data);
    out.polygons = pmesh->npolys;
    return out;
}

} // namespace

std::size_t NavMeshBaker::Result::bytes() const {
    std::size_t n = 0;
    for (const Tile& t : tiles) {
        n += t.data.size();
    }
    return n;
}

// Without one sound triangle the result keeps its defaults, with a cell size and tile counts of 0.
// With triangles but nothing walkable, the grid is described but the tile list is empty.
NavMeshBaker::Result NavMeshBaker::bake(const std::vector<glm::vec3>& vertices,
                                        const std::vector<int>& indices, const Settings& settings) {
    Result result;
    Level level;
    level.vertices = &vertices;
    level.settings = &settings;

    // Keep only sound triangles; the pipeline trusts its input completely.
    const int vertexCount = static_cast<int>(vertices.size());
    level.tris.reserve(indices.size());
    // One or two indices left over at the end are ignored: 7 indices give two triangles.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // The range test must come first, because the finite test below already reads the
        // vertices.
        if (a < 0 || b < 0 || c < 0 || a >= vertexCount || b >= vertexCount || c >= vertexCount) {
            continue;
        }
        if (!finite(vertices[a]) || !finite(vertices[b]) || !finite(vertices[c])) {
            continue;
        }
        level.tris.insert(level.tris.end(), {a, b, c});
    }
    const int triCount = static_cast<int>(level.tris.size() / 3);
    if (triCount == 0) {
        return result;
    }

    // Bounds of the triangles in use only, so far-away unused vertices do not grow the grid.
    float bmin[3] = {INFINITY, INFINITY, INFINITY};
    float bmax[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (int index : level.tris) {
        const glm::vec3& v = vertices[index];
        for (int k = 0; k < 3; ++k) {
            bmin[k] = std::min(bmin[k], v[k]);
            bmax[k] = std::max(bmax[k], v[k]);
        }
    }
    // Head room above the highest floor, so spans on top keep their clearance.
    bmax[1] += settings.agentHeight;
    // Voxel tops are rounded up to whole cell heights from the bottom of the grid; starting
    // the grid just above a whole multiple of the cell height keeps floors at round heights
    // (0, 0.5, 1...) where they are instead of up to a cell above them.
    const float ch = std::max(settings.cellHeight, 0.01f);
    // For a lowest point at 0 and cells of 0.1 the grid starts at -0.099. The floor then lies 0.99
    // cells up, rounds to 1 and ends at 0.001. Starting at exactly -0.1, a tiny rounding error
    // could push it to 2 cells.
    bmin[1] = std::floor(bmin[1] / ch) * ch - ch + 0.01f * ch;

    rcConfig& cfg = level.cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = std::max(settings.cellSize, 0.01f);
    cfg.ch = ch;
    const float longest = std::max(bmax[0] - bmin[0], bmax[2] - bmin[2]);
    // A level 1000 units long would need 5000 cells of 0.2; with the limit of 3072 the cells grow
    // to about 0.33. This must be settled before the lines below convert distances into cells.
    if (longest / cfg.cs > static_cast<float>(settings.maxCellsPerSide)) {
        cfg.cs = longest / static_cast<float>(settings.maxCellsPerSide);
    }
    result.cellSize = cfg.cs;
    cfg.walkableSlopeAngle = settings.agentMaxSlope;
    // Height and radius round up and climb rounds down, so the grid is never more generous than
    // the settings. A radius of 0.3 on cells of 0.2 becomes 2 cells, which keeps 0.4 units clear.
    cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(settings.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(settings.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = settings.edgeMaxError;
    // An area, hence divided by the cell size twice: 1 square unit is about 25 cells of 0.2.
    cfg.minRegionArea = static_cast<int>(settings.minRegionArea / (cfg.cs * cfg.cs));
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = settings.detailSampleDistance * cfg.cs;
    cfg.detailSampleMaxError = settings.detailSampleMaxError * cfg.ch;
    cfg.tileSize = std::max(settings.tileCells, 16);
    // Room around each tile for the erosion and the region filter to see their neighbours.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.width;
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);

    int gridW = 0, gridH = 0;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &gridW, &gridH);
    level.tileSize = static_cast<float>(cfg.tileSize) * cfg.cs;
    // Rounds up so that a partly filled last tile counts: 300 cells in tiles of 128 make 3. The
    // minimum of 1 also keeps the clamps below valid.
    level.tilesX = std::max(1, (gridW + cfg.tileSize - 1) / cfg.tileSize);
    level.tilesZ = std::max(1, (gridH + cfg.tileSize - 1) / cfg.tileSize);

    // Walkable by slope, whichever way the face is wound: the top of a closed solid wins over
    // its bottom anyway, since only the top of a solid span is ever stood on.
    level.areas.assign(static_cast<std::size_t>(triCount), RC_NULL_AREA);
    // Compares cosines instead of angles: the flatter the face, the closer its ratio is to 1. At
    // 45 degrees the limit is about 0.707, and a face exactly on it does not pass.
    const float minUp = std::cos(cfg.walkableSlopeAngle / 180.f * RC_PI);
    const float reach = static_cast<float>(cfg.borderSize) * cfg.cs;
    level.tileTris.resize(static_cast<std::size_t>(level.tilesX * level.tilesZ));
    for (int t = 0; t < triCount; ++t) {
        const glm::vec3& a = vertices[level.tris[t * 3]];
        const glm::vec3& b = vertices[level.tris[t * 3 + 1]];
        const glm::vec3& c = vertices[level.tris[t * 3 + 2]];
        const glm::vec3 e0 = b - a, e1 = c - a;
        const glm::vec3 n{e0.y * e1.z - e0.z * e1.y, e0.z * e1.x - e0.x * e1.z,
                          e0.x * e1.y - e0.y * e1.x};
        const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        // A triangle without area has length 0 and stays unwalkable, which also avoids the
        // division. Unwalkable triangles still go to their tiles, since walls must block the
        // floor.
        if (len > 0.f && std::fabs(n.y) / len > minUp) {
            level.areas[static_cast<std::size_t>(t)] = RC_WALKABLE_AREA;
        }
        // Every tile whose bordered square the triangle's box touches.
        const float x0 = std::min({a.x, b.x, c.x}) - reach - bmin[0];
        const float x1 = std::max({a.x, b.x, c.x}) + reach - bmin[0];
        const float z0 = std::min({a.z, b.z, c.z}) - reach - bmin[2];
        const float z1 = std::max({a.z, b.z, c.z}) + reach - bmin[2];
        const int tx0 =
            std::clamp(static_cast<int>(std::floor(x0 / level.tileSize)), 0, level.tilesX - 1);
        const int tx1 =
            std::clamp(static_cast<int>(std::floor(x1 / level.tileSize)), 0, level.tilesX - 1);
        const int tz0 =
            std::clamp(static_cast<int>(std::floor(z0 / level.tileSize)), 0, level.tilesZ - 1);
        const int tz1 =
            std::clamp(static_cast<int>(std::floor(z1 / level.tileSize)), 0, level.tilesZ - 1);
        for (int tz = tz0; tz <= tz1; ++tz) {
            for (int tx = tx0; tx <= tx1; ++tx) {
                level.tileTris[static_cast<std::size_t>(tz * level.tilesX + tx)].push_back(t);
            }
        }
    }

    const int tileCount = level.tilesX * level.tilesZ;
    // Sized before the threads start, so no slot moves while another thread writes.
    std::vector<Tile> baked(static_cast<std::size_t>(tileCount));
    std::atomic<int> next{0};
    auto work = [&] {
        // Each increment hands out a different tile, so none is baked twice, and a thread with
        // quick tiles simply takes more of them.
        for (int i = next++; i < tileCount; i = next++) {
            baked[static_cast<std::size_t>(i)] =
                bakeTile(level, i % level.tilesX, i / level.tilesX);
        }
    };
    // The hardware count may be 0 when unknown; the clamp then leaves one thread.
    int threads =
        settings.threads > 0
            ? settings.threads
            : std::min<int>(kMaxThreads, static_cast<int>(std::thread::hardware_concurrency()));
    threads = std::clamp(threads, 1, tileCount);
    std::vector<std::thread> pool;
    // Counts from 1 because the calling thread works as well; with a single thread none is
    // started.
    for (int i = 1; i < threads; ++i) {
        pool.emplace_back(work);
    }
    work();
    // The workers hold references to locals of this function, and baked may be read only once they
    // have finished.
    for (std::thread& t : pool) {
        t.join();
    }

    result.origin = {bmin[0], bmin[1], bmin[2]};
    result.tileSize = level.tileSize;
    result.tilesX = level.tilesX;
    result.tilesZ = level.tilesZ;
    // Slots are indexed by tile, not by finishing order, so the list comes out the same on every
    // run.
    for (Tile& t : baked) {
        if (t.data.empty()) {
            continue;
        }
        result.polygons += t.polygons;
        result.maxTilePolygons = std::max(result.maxTilePolygons, t.polygons);
        result.tiles.push_back(std::move(t));
    }
    return result;
}

} // namespace platform
