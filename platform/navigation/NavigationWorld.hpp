#pragma once

#include "platform/core/Subsystem.hpp"
#include "platform/navigation/NavMeshBaker.hpp"

#include <glm/vec3.hpp>

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class NavMeshAgent;

// The navigation mesh of the loaded level and the crowd of agents walking on it.
//
// The mesh is baked when a scene has been loaded, from the static ground geometry of the
// level: enabled colliders on the ground layers whose objects have no rigid body, or only a
// kinematic one. Which layers are ground is the game's setting (setGroundLayers). A level without
// such ground gets an empty mesh, on which agents stand still. Every frame, update() moves the
// agents by the frame time (nothing moves at time scale 0) and writes their positions into their
// objects.
//
// Same scene, same inputs, same order of calls: same positions, frame after frame.
class NavigationWorld : public Subsystem {
public:
    using Settings = NavMeshBaker::Settings;
    // Fills the triangles to bake from, in world space.
    using GeometrySource =
        std::function<void(std::vector<glm::vec3>& vertices, std::vector<int>& indices)>;

    explicit NavigationWorld(Settings settings = {});
    ~NavigationWorld() override;
    NavigationWorld(const NavigationWorld&) = delete;
    NavigationWorld& operator=(const NavigationWorld&) = delete;

    // Replaces the mesh with one baked from these triangles (see NavMeshBaker::bake) and
    // places every enabled agent again where its object stands, keeping its destination.
    // False when nothing walkable came out of them (the mesh is then empty).
    bool bake(const std::vector<glm::vec3>& vertices, const std::vector<int>& indices);
    // Gathers the level's ground again and bakes it.
    bool rebake();
    // Drops the mesh; agents wait for the next one.
    void clear();
    // Where rebake() and scene loads take their triangles from; the default reads the ground
    // colliders of the running engine.
    void setGeometrySource(GeometrySource source);
    // The layers whose colliders are ground, as a mask (bit n for layer n); every layer until
    // set. Takes effect at the next bake.
    void setGroundLayers(int mask) { groundLayers_ = mask; }
    int groundLayers() const { return groundLayers_; }

    bool hasMesh() const;
    int polygonCount() const;
    const Settings& settings() const { return settings_; }
    // The point of the mesh nearest `point`, if one lies within `maxDistance`.
    bool samplePosition(const glm::vec3& point, float maxDistance, glm::vec3& hit) const;

    // Enabled agents, and how many the crowd can hold before it grows.
    int agentCount() const;
    int crowdCapacity() const;
    // Agents that stand exactly still with nobody near enough to push them are left out of the
    // crowd's steps until something changes (see RestingAgents); they move and show exactly
    // what they would otherwise. On unless switched off.
    void setRestSettledAgents(bool rest);
    bool restsSettledAgents() const;
    // Agents left out of the last frame's steps.
    int restingAgentCount() const;

    void update(float deltaTime) override;
    void sceneUnloading(Scene& scene) override;
    void sceneLoaded(Scene& scene) override;

private:
    friend class NavMeshAgent;
    struct Impl;

    void add(NavMeshAgent& agent);
    void remove(NavMeshAgent& agent);
    bool setDestination(NavMeshAgent& agent, const glm::vec3& target);
    void resetPath(NavMeshAgent& agent);
    bool warp(NavMeshAgent& agent, const glm::vec3& position);

    Settings settings_;
    int groundLayers_ = ~0;
    GeometrySource source_;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
