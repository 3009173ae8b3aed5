#include "NavigationFixture.hpp"

using navtest::kFrame;
using navtest::NavigationFixture;

namespace {

TEST_F(NavigationFixture, BakedFloorKeepsClearOfTheWallAndTheEdge) {
    ASSERT_TRUE(bake(navtest::walledFloor()));
    EXPECT_TRUE(nav.hasMesh());
    EXPECT_GT(nav.polygonCount(), 0);
    glm::vec3 hit;
    EXPECT_TRUE(nav.samplePosition({5.f, 0.5f, 5.f}, 1.f, hit));
    EXPECT_NEAR(hit.y, 0.f, 0.01f);
    // The top of the wall is flat, so walkable, but only from up there.
    EXPECT_TRUE(nav.samplePosition({0.f, 3.2f, 3.f}, 0.5f, hit));
    EXPECT_NEAR(hit.y, 3.f, 0.01f);
    // The floor keeps the bake radius away from the wall and the outer edge.
    EXPECT_FALSE(nav.samplePosition({-1.1f, 0.f, 0.f}, 0.05f, hit));
    EXPECT_FALSE(nav.samplePosition({9.9f, 0.f, 0.f}, 0.05f, hit));
    EXPECT_TRUE(nav.samplePosition({-1.6f, 0.f, 0.f}, 0.05f, hit));
}

TEST_F(NavigationFixture, NothingWalkableBakesAnEmptyMeshAndAgentsStandStill) {
    platform::NavMeshAgent& agent = spawn({1.f, 0.f, 1.f});
    navtest::LevelGeometry wall; // a thin upright slab: no face to stand on
    wall.box({0.f, 0.f, 0.f}, {0.1f, 5.f, 5.f});
    // Bad input is dropped, not trusted: indices out of range and a broken triangle.
    wall.indices.insert(wall.indices.end(), {0, 1, 999, 2, 3});
    for (const navtest::LevelGeometry& g : {navtest::LevelGeometry{}, wall}) {
        EXPECT_FALSE(bake(g));
        EXPECT_FALSE(nav.hasMesh());
        EXPECT_EQ(nav.polygonCount(), 0);
        EXPECT_TRUE(agent.SetDestination({5.f, 0.f, 5.f}));
        engine.run(1.f, kFrame);
        EXPECT_EQ(at(agent), glm::vec3(1.f, 0.f, 1.f));
        EXPECT_FALSE(agent.isOnNavMesh());
        EXPECT_EQ(agent.velocity(), glm::vec3(0.f));
    }
    EXPECT_FALSE(nav.rebake());
}

TEST_F(NavigationFixture, RebakePlacesAgentsAgainAndKeepsTheirDestinations) {
    ASSERT_TRUE(bake(navtest::walledFloor()));
    platform::NavMeshAgent& agent = spawn({-6.f, 0.f, 8.f});
    agent.SetDestination({6.f, 0.f, 8.f});
    engine.run(0.5f, kFrame);
    const glm::vec3 before = at(agent);
    navtest::LevelGeometry g = navtest::walledFloor();
    nav.setGeometrySource([g](std::vector<glm::vec3>& v, std::vector<int>& i) {
        v = g.vertices;
        i = g.indices;
    });
    ASSERT_TRUE(nav.rebake());
    EXPECT_LT(glm::distance(at(agent), before), 0.05f);
    settle(agent, 10.f);
    EXPECT_LT(navtest::flatDistance(at(agent), {6.f, 0.f, 8.f}), 0.05f);
}

// A destination lands on the walkable point nearest it (above, below, beside or far off the
// mesh), and asking for the same point again after the level was baked anew lands on the new
// mesh.
TEST_F(NavigationFixture, DestinationsLandOnTheNearestWalkablePointOfTheMeshOfTheDay) {
    ASSERT_TRUE(bake(navtest::walledFloor()));
    platform::NavMeshAgent& agent = spawn({-6.f, 0.f, 8.f});
    engine.step(kFrame);
    struct Case {
        glm::vec3 asked;
        glm::vec3 lands;
    };
    // The floor's walkable part ends 0.3 (the bake radius) inside its edge and beside the wall.
    const Case cases[] = {
        {{5.f, 0.3f, 5.f}, {5.f, 0.f, 5.f}},     // just above the floor
        {{5.f, -0.6f, 5.f}, {5.f, 0.f, 5.f}},    // a little below it
        {{5.f, 2.5f, 5.f}, {5.f, 0.f, 5.f}},     // well above
        {{9.9f, 0.f, 5.f}, {9.7f, 0.f, 5.f}},    // just past the walkable edge
        {{16.f, 0.f, 5.f}, {9.7f, 0.f, 5.f}},    // far past the level
        {{0.f, 3.3f, 3.f}, {0.f, 3.f, 3.f}},     // over the top of the wall
        {{-1.2f, 0.5f, 0.f}, {-1.3f, 0.f, 0.f}}, // against the wall's side
        {{-1.6f, 2.8f, 0.f}, {-0.7f, 3.f, 0.f}}, // high beside the wall: its top is nearer
        {{5.f, 0.f, 40.f}, {5.f, 0.f, 9.7f}},    // far beyond, past the wide searches
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.asked.x << " " << c.asked.y << " " << c.asked.z);
        ASSERT_TRUE(agent.SetDestination(c.asked));
        EXPECT_LT(glm::distance(agent.destination(), c.lands), 0.25f);
        ASSERT_TRUE(agent.SetDestination(c.asked)); // the same again
        EXPECT_LT(glm::distance(agent.destination(), c.lands), 0.25f);
    }
    // Asked again and again for a point that moves, as a fleeing member asks, far off the mesh
    // and back onto it.
    for (int i = 0; i <= 60; ++i) {
        const float x = 4.f + static_cast<float>(i < 30 ? i : 60 - i);
        const float z = 2.f + 0.15f * static_cast<float>(i);
        SCOPED_TRACE(testing::Message() << x << " " << z);
        ASSERT_TRUE(agent.SetDestination({x, 0.2f, z}));
        EXPECT_LT(glm::distance(agent.destination(), {std::min(x, 9.7f), 0.f, std::min(z, 9.7f)}),
                  0.25f);
    }
    ASSERT_TRUE(agent.SetDestination({9.9f, 0.f, 5.f}));
    navtest::LevelGeometry shorter;
    shorter.ground(-10.f, -10.f, 3.f, 10.f);
    ASSERT_TRUE(bake(shorter));
    ASSERT_TRUE(agent.SetDestination({9.9f, 0.f, 5.f}));
    EXPECT_LT(glm::distance(agent.destination(), {2.7f, 0.f, 5.f}), 0.25f);
}

} // namespace

namespace {

// Tiles are baked on several threads; each must depend on the level alone.
TEST(NavMeshBaker, SameTilesWhateverTheNumberOfThreads) {
    navtest::LevelGeometry g;
    g.ground(-30.f, -30.f, 30.f, 30.f).box({-20.f, 0.f, -3.f}, {20.f, 2.f, 3.f});
    platform::NavMeshBaker::Settings one;
    one.threads = 1;
    platform::NavMeshBaker::Settings many;
    many.threads = 4;
    const auto a = platform::NavMeshBaker::bake(g.vertices, g.indices, one);
    const auto b = platform::NavMeshBaker::bake(g.vertices, g.indices, many);
    ASSERT_EQ(a.tiles.size(), 9u);
    ASSERT_EQ(b.tiles.size(), a.tiles.size());
    for (std::size_t i = 0; i < a.tiles.size(); ++i) {
        EXPECT_EQ(a.tiles[i].data, b.tiles[i].data) << "tile " << i;
    }
}

} // namespace
