#include "NavigationFixture.hpp"

#include "platform/core/Random.hpp"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using navtest::kFrame;

namespace {

// What an agent shows after a frame.
struct Sample {
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 velocity;
    float remaining;
    bool hasPath;
    bool pending;
    bool onMesh;
};

bool operator==(const Sample& a, const Sample& b) {
    return a.position == b.position && a.rotation == b.rotation && a.velocity == b.velocity &&
           a.remaining == b.remaining && a.hasPath == b.hasPath && a.pending == b.pending &&
           a.onMesh == b.onMesh;
}

// A level with a crowd driven the way crowd members drive their agents: each frame, every
// member heads for its own position (it stands) unless a moving "head" is within its run zone,
// when it heads away from it. A packed group, a loose one, a sparse row and a few walkers that
// cross the packed group, pass the row and go round the wall.
class CrowdRun {
public:
    using Disturbance = std::function<void(CrowdRun&, int frame)>;

    explicit CrowdRun(bool rest) : engine_(11) {
        nav_.setRestSettledAgents(rest);
        const navtest::LevelGeometry g = level();
        nav_.bake(g.vertices, g.indices);
        for (int i = 0; i < 9; ++i) { // shoulder to shoulder: they push each other apart
            members.push_back(spawn({-6.f + 0.45f * static_cast<float>(i % 3), 0.f,
                                     -6.f + 0.45f * static_cast<float>(i / 3)}));
        }
        for (int i = 0; i < 16; ++i) { // a loose group, in the head's way
            members.push_back(spawn({-8.f + 0.75f * static_cast<float>(i % 4), 0.f,
                                     2.f + 0.75f * static_cast<float>(i / 4)}));
        }
        for (int i = 0; i < 10; ++i) {
            members.push_back(spawn({-8.f + 1.5f * static_cast<float>(i), 0.f, 8.5f}));
        }
        for (int i = 0; i < 8; ++i) {
            walkers.push_back(spawn(
                {platform::Random::Range(-9.f, -7.f), 0.f, platform::Random::Range(-9.f, 9.f)}));
        }
        // These two push their way rather than steer round.
        walkers[0]->avoidanceQuality = 0;
        walkers[1]->avoidanceQuality = 0;
    }

    // The walled floor, with pillars beyond the wall: paths there run over many polygons, and
    // the crowd's straightening of paths changes where agents walk.
    static navtest::LevelGeometry level() {
        navtest::LevelGeometry g = navtest::walledFloor();
        for (int i = 0; i < 12; ++i) {
            const float x = 2.5f + 2.f * static_cast<float>(i % 3);
            const float z = -7.5f + 4.f * static_cast<float>(i / 3) + (i % 2 ? 1.f : 0.f);
            g.box({x, 0.f, z}, {x + 0.7f, 2.f, z + 0.7f});
        }
        return g;
    }

    platform::NavMeshAgent* spawn(const glm::vec3& at) {
        platform::GameObject& o = engine_.activeScene().CreateObject("a");
        o.setPosition(at);
        auto& agent = o.AddComponent<platform::NavMeshAgent>();
        agent.radius = 0.25f;
        agent.speed = 1.5f;
        agent.acceleration = 30.f;
        return &agent;
    }

    // The head loops through the level; the walkers get new goals now and then.
    void frame(int f, float dt) {
        const float t = static_cast<float>(f) * kFrame;
        head_ = {-6.f + 7.f * std::sin(t * 0.4f), 0.f, 1.f + 8.f * std::sin(t * 0.23f)};
        for (platform::NavMeshAgent* m : members) {
            if (!m->enabled()) {
                continue;
            }
            const glm::vec3 own = m->gameObject().position();
            if (navtest::flatDistance(own, head_) < 2.f) {
                m->speed = 1.5f;
                m->SetDestination(own + (own - head_));
            } else {
                m->SetDestination(own);
            }
        }
        if (f % 150 == 0) {
            const bool out = f % 300 == 0;
            walkers[0]->SetDestination({out ? -4.f : -7.f, 0.f, -5.5f}); // through the packed group
            walkers[1]->SetDestination({out ? 4.f : -8.f, 0.f, 8.5f});   // along the row
        }
        // The others go round the wall to the pillars and back, past the groups and the row.
        for (std::size_t w = 2; w < walkers.size(); ++w) {
            if (f % 97 == static_cast<int>(w) * 11) {
                const float side = walkers[w]->gameObject().position().x < 0.f ? 9.f : -6.f;
                walkers[w]->SetDestination({side, 0.f, platform::Random::Range(-9.f, 9.f)});
            }
        }
        if (disturbance) {
            disturbance(*this, f);
        }
        engine_.step(dt);
        mostResting = std::max(mostResting, nav_.restingAgentCount());
        if (f > 120) {
            fewestResting = std::min(fewestResting, nav_.restingAgentCount());
        }
        for (const auto* list : {&members, &walkers}) {
            for (const platform::NavMeshAgent* a : *list) {
                const platform::GameObject& o = a->gameObject();
                trace.push_back({o.position(), o.rotation(), a->velocity(), a->remainingDistance(),
                                 a->hasPath(), a->pathPending(), a->isOnNavMesh()});
            }
        }
    }

    // Twenty seconds, with a stretch of long frames (several crowd steps each) and a pause.
    void run() {
        for (int f = 0; f < 1200; ++f) {
            frame(f, f >= 600 && f < 620 ? 0.12f : f >= 700 && f < 710 ? 0.f : kFrame);
        }
    }

    platform::Engine engine_;
    platform::NavigationWorld& nav_ =
        engine_.addSubsystem(std::make_unique<platform::NavigationWorld>());
    std::vector<platform::NavMeshAgent*> members;
    std::vector<platform::NavMeshAgent*> walkers;
    Disturbance disturbance;
    std::vector<Sample> trace;
    int mostResting = 0;
    int fewestResting = 1 << 30;

private:
    glm::vec3 head_{0.f};
};

struct Outcome {
    std::vector<Sample> trace;
    std::size_t perFrame = 0;
    int mostResting = 0;
    int fewestResting = 0;
};

// One engine at a time: the static random draws come from the running engine.
Outcome runCrowd(bool rest, const CrowdRun::Disturbance& disturbance = {}) {
    CrowdRun run(rest);
    run.disturbance = disturbance;
    run.run();
    return {std::move(run.trace), run.members.size() + run.walkers.size(), run.mostResting,
            run.fewestResting};
}

void expectSameRun(const Outcome& resting, const Outcome& stepped) {
    ASSERT_EQ(resting.trace.size(), stepped.trace.size());
    for (std::size_t i = 0; i < resting.trace.size(); ++i) {
        ASSERT_TRUE(resting.trace[i] == stepped.trace[i])
            << "frame " << i / resting.perFrame << ", agent " << i % resting.perFrame;
    }
}

// Members standing still are left out of the crowd's steps, yet every agent, resting or not,
// moves and shows exactly what it does when every agent is stepped: the walkers that brush
// past them, the group they push into, the paths straightened in turn.
TEST(RestingAgents, CrowdMovesExactlyAsWhenEveryAgentIsStepped) {
    const Outcome resting = runCrowd(true);
    const Outcome stepped = runCrowd(false);
    expectSameRun(resting, stepped);
    EXPECT_EQ(stepped.mostResting, 0);
    // Most of the crowd rested at times, and the head and walkers woke some of it.
    EXPECT_GE(resting.mostResting, 20);
    EXPECT_LT(resting.fewestResting, resting.mostResting);
}

struct Disturb {
    const char* name;
    CrowdRun::Disturbance apply;
};

class RestingAgentDisturbed : public ::testing::TestWithParam<Disturb> {};

// Whatever game code does to a resting member (a member of the sparse row, well away from the
// head), it answers as an agent that took every step.
TEST_P(RestingAgentDisturbed, AnswersAsIfItHadBeenStepped) {
    const Outcome resting = runCrowd(true, GetParam().apply);
    const Outcome stepped = runCrowd(false, GetParam().apply);
    expectSameRun(resting, stepped);
    EXPECT_GE(resting.mostResting, 20);
}

platform::NavMeshAgent& rowMember(CrowdRun& run) {
    return *run.members[9 + 16 + 9]; // the far end of the row, at x = 5.5
}

INSTANTIATE_TEST_SUITE_P(
    Calls, RestingAgentDisturbed,
    ::testing::Values(Disturb{"Destination",
                              [](CrowdRun& r, int f) {
                                  if (f >= 400 && f < 460) {
                                      rowMember(r).SetDestination({6.f, 0.f, 4.f});
                                  }
                              }},
                      Disturb{"Warp",
                              [](CrowdRun& r, int f) {
                                  if (f == 400) {
                                      rowMember(r).Warp({7.f, 0.f, 3.f});
                                  }
                              }},
                      Disturb{"MovedByGameCode",
                              [](CrowdRun& r, int f) {
                                  if (f == 400 || f == 500) { // a nudge, then a jump
                                      platform::GameObject& o = rowMember(r).gameObject();
                                      o.setPosition(o.position() +
                                                    glm::vec3(f == 400 ? 0.2f : 3.f, 0.f, -1.f));
                                  }
                              }},
                      Disturb{"StoppedAndGoing",
                              [](CrowdRun& r, int f) {
                                  if (f == 400) {
                                      rowMember(r).isStopped = true;
                                      rowMember(r).SetDestination({6.f, 0.f, 4.f});
                                  } else if (f == 460) {
                                      rowMember(r).isStopped = false;
                                  }
                              }},
                      Disturb{"WiderAndFaster",
                              [](CrowdRun& r, int f) {
                                  if (f == 400) {
                                      rowMember(r).radius = 0.4f;
                                      rowMember(r).acceleration = 8.f;
                                      rowMember(r).avoidanceQuality = 3;
                                  } else if (f == 450) {
                                      rowMember(r).radius =
                                          0.8f; // wider than the crowd was made for
                                  }
                              }},
                      Disturb{"PathResetAndSwitchedOff",
                              [](CrowdRun& r, int f) {
                                  if (f == 400) {
                                      rowMember(r).ResetPath();
                                  } else if (f == 450) {
                                      rowMember(r).setEnabled(false);
                                  } else if (f == 480) {
                                      rowMember(r).setEnabled(true);
                                  }
                              }},
                      Disturb{"MeshBakedAgain",
                              [](CrowdRun& r, int f) {
                                  if (f == 400) {
                                      const navtest::LevelGeometry g = navtest::walledFloor();
                                      r.nav_.bake(g.vertices, g.indices);
                                  }
                              }}),
    [](const ::testing::TestParamInfo<Disturb>& info) { return std::string(info.param.name); });

} // namespace
