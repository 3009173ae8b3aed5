#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Engine;
class GameObject;

// The objects of one loaded scene (or the engine's own holder of objects that survive scene
// changes). Owns its objects; top-level objects and children keep their order.
class Scene {
public:
    Scene(Engine& engine, int buildIndex, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    int buildIndex() const { return buildIndex_; }
    const std::string& name() const { return name_; }
    Engine& engine() const { return *engine_; }

    // Creates an object under `parent` (or at the top level). Outside a build, the object is
    // live at once: components added to it get their creation and activation hooks right away.
    // A parent in another scene makes the object part of that scene. While the scene is being
    // dropped, new objects in it stay inert (no hooks) and go with it.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);

    // While building, objects are created without hooks; EndBuild activates everything made
    // since BeginBuild, top level in order, depth first. Builds nest.
    void BeginBuild();
    void EndBuild();
    bool building() const { return buildDepth_ > 0; }

    const std::vector<GameObject*>& roots() const { return roots_; }
    std::size_t objectCount() const { return objects_.size() - holes_; }
    // Finds a top-level object by name, or a path from it ("Canvas/Panel/Label").
    GameObject* Find(std::string_view path) const;

private:
    friend class Engine;
    friend class GameObject;

    void addRoot(GameObject* object);
    void removeRoot(GameObject* object);
    // Takes an object out of the scene's ownership (null when the scene does not own it).
    std::unique_ptr<GameObject> release(GameObject* object);
    void adopt(std::unique_ptr<GameObject> object);
    // Closes up the places of released objects once they are half of the list.
    void closeHoles();

    Engine* engine_;
    int buildIndex_;
    std::string name_;
    int buildDepth_ = 0;
    bool closing_ = false; // being dropped: nothing new in it comes to life
    // In the order made (or adopted). A released object leaves an empty place, so that taking
    // one out costs the same however many the scene holds; each object knows its place.
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::size_t holes_ = 0;
    std::vector<GameObject*> roots_;
    std::vector<GameObject*> built_; // made during the current build
};

// Builds objects inside a scope without hooks and activates them when the scope ends.
class SceneBuild {
public:
    explicit SceneBuild(Scene& scene) : scene_(scene) { scene_.BeginBuild(); }
    ~SceneBuild() { scene_.EndBuild(); }
    SceneBuild(const SceneBuild&) = delete;
    SceneBuild& operator=(const SceneBuild&) = delete;

private:
    Scene& scene_;
};

} // namespace platform
