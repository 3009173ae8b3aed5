/*
 * Runs the cache against the plain baker and expects the same mesh field for field, whatever state
 * the kept file is in. The first cached bake writes one file, which is then left alone, altered,
 * shortened and emptied in turn, and after each the cache must give the direct result and leave a
 * file of the old length. New ground or settings must add files instead of replacing the first.
 * The cache folder is a static setting, so the fixture points it at a scratch folder and clears it
 * again afterwards.
 */
#include "platform/navigation/NavMeshCache.hpp"
#include "platform/navigation/NavMeshBaker.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::NavMeshBaker;
using platform::NavMeshCache;

struct Ground {
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;
};

// A flat square floor with a raised block on it.
Ground floorWithBlock(float side) {
    Ground g;
    g.vertices = {{0, 0, 0}, {side, 0, 0}, {side, 0, side}, {0, 0, side},
                  {4, 1, 4}, {6, 1, 4},    {6, 1, 6},       {4, 1, 6}};
    // Both quads are wound so that their normals point up: for 0, 2, 1 the cross product of the
    // edges gives (0, side², 0). The block is only its top face at y = 1; it has no sides.
    g.indices = {0, 2, 1, 0, 3, 2, 4, 6, 5, 4, 7, 6};
    return g;
}

void expectSame(const NavMeshBaker::Result& a, const NavMeshBaker::Result& b) {
    // A fatal check, since the loop indexes both tile lists by the size of the first. It leaves
    // only this helper, not the calling test.
    ASSERT_EQ(a.tiles.size(), b.tiles.size());
    for (std::size_t i = 0; i < a.tiles.size(); ++i) {
        EXPECT_EQ(a.tiles[i].x, b.tiles[i].x);
        EXPECT_EQ(a.tiles[i].z, b.tiles[i].z);
        EXPECT_EQ(a.tiles[i].polygons, b.tiles[i].polygons);
        EXPECT_EQ(a.tiles[i].data, b.tiles[i].data);
    }
    EXPECT_EQ(a.origin, b.origin);
    EXPECT_EQ(a.tileSize, b.tileSize);
    EXPECT_EQ(a.tilesX, b.tilesX);
    EXPECT_EQ(a.tilesZ, b.tilesZ);
    EXPECT_EQ(a.polygons, b.polygons);
    EXPECT_EQ(a.maxTilePolygons, b.maxTilePolygons);
    EXPECT_EQ(a.cellSize, b.cellSize);
}

class NavMeshCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder =
            fs::temp_directory_path() /
            ("coil-navcache-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        fs::remove_all(folder);
        NavMeshCache::setFolder(folder);
    }
    void TearDown() override {
        // Unset before the folder is removed, so that later tests in the same process don't keep
        // meshes there.
        NavMeshCache::setFolder({});
        fs::remove_all(folder);
    }
    std::vector<fs::path> files() const {
        std::vector<fs::path> out;
        std::error_code ec;
        // With the error code, a folder that doesn't exist yet gives an empty list instead of an
        // exception.
        for (const auto& e : fs::directory_iterator(folder, ec)) {
            out.push_back(e.path());
        }
        return out;
    }
    fs::path folder;
};

// A kept mesh is the bake itself; a damaged, shortened or foreign file is baked afresh and
// put right, and other input is kept apart.
TEST_F(NavMeshCacheTest, KeptMeshesAreTheBakeWhateverHappenedToTheFile) {
    NavMeshBaker::Settings settings;
    const Ground ground = floorWithBlock(20.f);
    const NavMeshBaker::Result direct =
        NavMeshBaker::bake(ground.vertices, ground.indices, settings);
    ASSERT_FALSE(direct.empty());

    expectSame(NavMeshCache::bake(ground.vertices, ground.indices, settings), direct);
    ASSERT_EQ(files().size(), 1u);
    const fs::path kept = files()[0];
    const auto size = fs::file_size(kept);

    enum class Harm { None, FlipByte, CutShort, Empty };
    // None has to come first, while the file is still the one the first bake wrote. Each later
    // round starts from a whole file because the round before had it rewritten.
    for (Harm harm : {Harm::None, Harm::FlipByte, Harm::CutShort, Harm::Empty}) {
        SCOPED_TRACE(static_cast<int>(harm));
        if (harm == Harm::FlipByte) {
            std::fstream f(kept, std::ios::in | std::ios::out | std::ios::binary);
            // Overwrites one byte in the middle without changing the length, so only the content
            // can tell that the file was altered.
            f.seekp(static_cast<std::streamoff>(size / 2));
            f.put('\x5a');
        } else if (harm == Harm::CutShort) {
            fs::resize_file(kept, size - 5);
        } else if (harm == Harm::Empty) {
            fs::resize_file(kept, 0);
        }
        // Read after the harm is done, so that in the None round only a write by the cache could
        // change it.
        const auto before = fs::last_write_time(kept);
        expectSame(NavMeshCache::bake(ground.vertices, ground.indices, settings), direct);
        EXPECT_EQ(fs::file_size(kept), size); // written again whole
        if (harm == Harm::None) {
            EXPECT_EQ(fs::last_write_time(kept), before); // read, not baked again
        }
        EXPECT_EQ(files().size(), 1u);
    }

    // Other ground, other settings: each its own mesh.
    const Ground wider = floorWithBlock(30.f);
    expectSame(NavMeshCache::bake(wider.vertices, wider.indices, settings),
               NavMeshBaker::bake(wider.vertices, wider.indices, settings));
    NavMeshBaker::Settings wideAgents = settings;
    wideAgents.agentRadius = 0.6f;
    expectSame(NavMeshCache::bake(ground.vertices, ground.indices, wideAgents),
               NavMeshBaker::bake(ground.vertices, ground.indices, wideAgents));
    // One file each for the first mesh, the wider ground and the wider agents.
    EXPECT_EQ(files().size(), 3u);

    // Without a folder nothing is kept.
    NavMeshCache::setFolder({});
    fs::remove_all(folder);
    expectSame(NavMeshCache::bake(ground.vertices, ground.indices, settings), direct);
    EXPECT_FALSE(fs::exists(folder));
}

} // namespace
