/*
 * Keeps a scene's owning list in step with its hierarchy as objects are made, released and
 * adopted. objects_ holds ownership and each object's sceneSlot_ is its index there, while roots_
 * and built_ hold plain pointers. Objects made during a build wait in built_ until the outermost
 * EndBuild passes them to the engine.
 */
#include "platform/core/Scene.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"

#include <algorithm>

namespace platform {

Scene::Scene(Engine& engine, int buildIndex, std::string name)
    : engine_(&engine), buildIndex_(buildIndex), name_(std::move(name)) {}

Scene::~Scene() {
    // Most recently created first; objects do not touch their relatives while being deleted.
    while (!objects_.empty()) {
        objects_.pop_back();
    }
}

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
    if (parent && &parent->scene() != this) {
        return parent->scene().CreateObject(std::move(name), parent);
    }
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = object.get();
    raw->sceneSlot_ = objects_.size();
    objects_.push_back(std::move(object));
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(raw);
    } else {
        roots_.push_back(raw);
    }
    if (building()) {
        built_.push_back(raw);
    } else if (!closing_ && (!parent || parent->live_)) {
        raw->live_ = true;
        raw->activeInHierarchy_ =
            raw->activeSelf_ && (!raw->parent_ || raw->parent_->activeInHierarchy_);
    }
    engine_->objectCreated(*raw);
    return *raw;
}

void Scene::BeginBuild() {
    ++buildDepth_;
}

void Scene::EndBuild() {
    if (buildDepth_ == 0 || --buildDepth_ > 0) {
        return;
    }
    std::vector<GameObject*> built;
    // Emptied before activation, so a build begun while that runs collects into a fresh list.
    built.swap(built_);
    engine_->activateBuilt(built);
}

GameObject* Scene::Find(std::string_view path) const {
    std::size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (GameObject* r : roots_) {
        if (r->name() == first) {
            // The first root of that name decides: a later one with the same name is not tried,
            // even if the rest of the path fails here.
            return slash == std::string_view::npos ? r : r->Find(path.substr(slash + 1));
        }
    }
    return nullptr;
}

void Scene::addRoot(GameObject* object) {
    roots_.push_back(object);
    engine_->structureChanged();
}

void Scene::removeRoot(GameObject* object) {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), object), roots_.end());
    engine_->structureChanged();
}

std::unique_ptr<GameObject> Scene::release(GameObject* object) {
    const std::size_t slot = object->sceneSlot_;
    // The slot alone is not proof of ownership, since an object of another scene can carry the
    // same number.
    if (slot >= objects_.size() || objects_[slot].get() != object) {
        return nullptr;
    }
    std::unique_ptr<GameObject> out = std::move(objects_[slot]);
    ++holes_;
    return out;
}

void Scene::adopt(std::unique_ptr<GameObject> object) {
    // Only this object's own scene and slot change here; roots_ and its children are left as they
    // were.
    object->scene_ = this;
    object->sceneSlot_ = objects_.size();
    objects_.push_back(std::move(object));
}

void Scene::closeHoles() {
    // Compacts only above half: with 10 places, 5 holes stay and 6 are closed up. The survivors
    // then need new slots, because release looks them up by index.
    if (holes_ * 2 <= objects_.size()) {
        return;
    }
    std::erase(objects_, nullptr);
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        objects_[i]->sceneSlot_ = i;
    }
    holes_ = 0;
}

} // namespace platform
