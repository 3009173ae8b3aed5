/*
 * Keeps the tree of game objects and works out from it which objects are active and where they
 * stand in the world. An object sits in its parent's child list or, without a parent, among its
 * scene's roots; changes to either are reported to the engine, whose step order depends on them.
 * Transform setters write local values and take a new stamp, while world matrices and rotations
 * are cached and rebuilt on reading when a newer stamp appears on the way up the parents. A const
 * getter can therefore write to this object and its ancestors. Activation runs down the tree and
 * calls engine hooks, which may change the tree meanwhile.
 */
#include "platform/core/GameObject.hpp"

#include "platform/core/Component.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/MathUtil.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/TypeRegistry.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <immintrin.h>

#include <algorithm>
#include <cmath>

namespace platform {

// Only the tag index learns of the new object here; it is put into neither a child list nor the
// scene's roots.
GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {
    scene_->engine().tagIndex().add(*this);
}

// The components are still alive in this body, as members are destroyed after it, so the index can
// be handed each one for removal. The scene and its engine must still exist.
GameObject::~GameObject() {
    Engine& engine = scene_->engine();
    engine.tagIndex().remove(*this);
    for (const auto& c : components_) {
        engine.componentIndex().remove(*c);
    }
}

// Out-of-range layers are clamped, so 40 becomes 31 and -1 becomes 0. The write is counted without
// renewing stamp_, so cached matrices stay valid.
void GameObject::setLayer(int layer) {
    layer_ = std::clamp(layer, 0, 31);
    ++writeCount_;
}

void GameObject::setTag(std::string tag) {
    if (tag == tag_) {
        return;
    }
    TagIndex& index = scene_->engine().tagIndex();
    // The index must see the object under its old tag for the removal and under the new one for
    // the add, so tag_ changes between the two calls.
    index.remove(*this);
    tag_ = std::move(tag);
    index.add(*this);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    // Before the object is live, or once it is marked destroyed, only its own flag changes and no
    // hooks run from here.
    if (live_ && !destroyed_) {
        refreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
    }
}

// An unchanged result ends the descent, because the children's state depends on this object only
// through activeInHierarchy_.
void GameObject::refreshActiveInHierarchy(bool parentActive) {
    bool now = activeSelf_ && parentActive && live_;
    if (now == activeInHierarchy_) {
        return;
    }
    // Stored before the hooks run: a hook that calls SetActive re-enters this method and must
    // compare against the new state. If it turns the object off during activation, the inner call
    // stores false, and the loop below passes false on.
    activeInHierarchy_ = now;
    Engine& engine = scene_->engine();
    if (now) {
        engine.objectActivated(*this);
    } else {
        engine.objectDeactivated(*this);
    }
    // A hook may have changed the flag again; children follow what holds now.
    std::vector<GameObject*> kids = children_;
    // The loop runs over a copy since hooks may edit children_; a child moved elsewhere meanwhile
    // is skipped, as its new parent now decides its state.
    for (GameObject* c : kids) {
        if (c->parent_ == this) {
            c->refreshActiveInHierarchy(activeInHierarchy_);
        }
    }
}

// Leaves the object in no list at all, so the caller must put it under a parent or among the roots
// afterwards.
void GameObject::detachFromParent() {
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        parent_ = nullptr;
    } else {
        scene_->removeRoot(this);
    }
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    // Refusing the object itself and its descendants keeps the tree free of cycles, which would
    // make the walks up the parents endless.
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(*this))) {
        return;
    }
    // World values are read before detaching, because they are computed through the old parent.
    glm::vec3 worldPos = position();
    glm::quat worldRot = rotation();
    glm::vec3 worldScale = lossyScale();
    detachFromParent();
    Engine& engine = scene_->engine();
    if (parent) {
        if (&parent->scene() != scene_) {
            engine.moveToScene(*this, parent->scene());
        }
        parent_ = parent;
        parent->children_.push_back(this);
    } else {
        // The object becomes a root of the scene it is already in, so a child of a survivor stays
        // among the survivors.
        scene_->addRoot(this);
    }
    if (worldPositionStays) {
        if (parent_) {
            localPosition_ = parent_->InverseTransformPoint(worldPos);
            localRotation_ = glm::normalize(parent_->inverseRotation() * worldRot);
            glm::vec3 ps = parent_->lossyScale();
            // Divides the parent's scale out per axis: world scale 6 under a parent of scale 2
            // gives local 3. An axis where the parent's scale is 0 takes the world scale
            // undivided.
            localScale_ = {ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                           ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                           ps.z != 0 ? worldScale.z / ps.z : worldScale.z};
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = worldScale;
        }
    }
    // Needed even when the local values are kept: if this object's stamp were newer than the new
    // parent's, the version would not change and the matrix built under the old parent would still
    // pass as current.
    markTransformDirty();
    // The step orders are invalidated before activation hooks can run, so those hooks do not meet
    // an order that still counts as valid for the old tree.
    engine.hierarchyChanged();
    if (live_ && !destroyed_) {
        refreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
    }
}

int GameObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void GameObject::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // The object has already been taken out, so the index is its final place: in A, B, C, moving A
    // to 2 gives B, C, A, and 9 is clamped to the same result.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
    scene_->engine().hierarchyChanged();
}

// The walk starts at the object itself, so an object counts as its own child; SetParent's cycle
// check builds on this.
bool GameObject::IsChildOf(const GameObject& ancestor) const {
    for (const GameObject* o = this; o; o = o->parent_) {
        if (o == &ancestor) {
            return true;
        }
    }
    return false;
}

// Each path part is matched against direct children only, and an empty path gives the object
// itself. The first child of a name is final: with two children "a" of which only the second holds
// "b", "a/b" gives null.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty() && current) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const GameObject* c : current->children_) {
            if (c->name_ == part) {
                next = c;
                break;
            }
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(current);
}

GameObject* GameObject::root() {
    GameObject* o = this;
    while (o->parent_) {
        o = o->parent_;
    }
    return o;
}

// Descendants are not visited; they notice the newer stamp when their own version is next worked
// out.
void GameObject::markTransformDirty() {
    stamp_ = ++writeCount_;
}

void GameObject::setLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    markTransformDirty();
}

void GameObject::setLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    markTransformDirty();
}

void GameObject::setLocalScale(const glm::vec3& s) {
    localScale_ = s;
    markTransformDirty();
}

glm::vec3 GameObject::localEulerAngles() const {
    return eulerFromQuat(localRotation_);
}

void GameObject::setLocalEulerAngles(const glm::vec3& degrees) {
    setLocalRotation(quatFromEuler(degrees));
}

const glm::mat4& GameObject::localToWorld() const {
    // Up to date: a look along the parents' stamps, without touching their matrices.
    if (transformVersion() == worldVersion_) {
        return world_;
    }
    return refreshWorld();
}

const glm::mat4& GameObject::refreshWorld() const {
    // The parent's matrix is brought up to date first; its worldVersion_ is then its version.
    const glm::mat4* parentWorld = parent_ ? &parent_->refreshWorld() : nullptr;
    // The newer of the two wins: with an own stamp of 4 and a parent version of 9 the version is
    // 9, so a matrix cached at 4 is rebuilt.
    const std::uint64_t version =
        parent_ && parent_->worldVersion_ > stamp_ ? parent_->worldVersion_ : stamp_;
    if (version != worldVersion_) {
        // Scale applies first, then rotation, then translation, so the local position is not
        // affected by the object's own scale or rotation.
        glm::mat4 local = glm::translate(glm::mat4(1.f), localPosition_) *
                          glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1.f), localScale_);
        world_ = parentWorld ? *parentWorld * local : local;
        worldVersion_ = version;
    }
    return world_;
}

glm::mat4 GameObject::worldToLocal() const {
    // This call must come first, since it brings worldVersion_ up to date for the comparison
    // below.
    const glm::mat4& world = localToWorld();
    if (inverseVersion_ != worldVersion_) {
        inverseWorld_ = glm::inverse(world);
        inverseVersion_ = worldVersion_;
    }
    return inverseWorld_;
}

glm::vec3 GameObject::position() const {
    if (!parent_) {
        return localPosition_;
    }
    // One walk up the parents gives both this object's version and its parent's.
    const std::uint64_t parentVersion = parent_->transformVersion();
    if ((stamp_ > parentVersion ? stamp_ : parentVersion) == worldVersion_) {
        return glm::vec3(world_[3]);
    }
    // Most reads of a moved child want its position alone (the body chain reads each segment
    // it follows, the physics sync every collider). The last column of parent * local is the
    // parent's matrix applied to the local position, summed as the matrix product sums it;
    // the local matrix's last column is the position with any -0 turned to +0 (which adding
    // +0 does) and the rotation and scale play no part in it. That holds while the position is
    // finite and the rotation's matrix is too; anything else takes the whole matrix.
    const glm::vec3& p = localPosition_;
    const glm::quat& q = localRotation_;
    // A NaN or infinity in any coordinate makes the sum non-finite. The negated comparison also
    // sends a NaN rotation down the slow path.
    if (!std::isfinite(p.x + p.y + p.z) || !(glm::dot(q, q) < 1e30f)) {
        return glm::vec3(refreshWorld()[3]);
    }
    // Only the parent's matrix may be refreshed here; this object's own world_ and worldVersion_
    // stay as they were.
    const glm::mat4& parent =
        parentVersion == parent_->worldVersion_ ? parent_->world_ : parent_->refreshWorld();
    // The four lanes of each column at once: each lane is the product and the sums above.
    const __m128 x = _mm_mul_ps(_mm_loadu_ps(&parent[0].x), _mm_set1_ps(p.x + 0.f));
    const __m128 y = _mm_mul_ps(_mm_loadu_ps(&parent[1].x), _mm_set1_ps(p.y + 0.f));
    const __m128 z = _mm_mul_ps(_mm_loadu_ps(&parent[2].x), _mm_set1_ps(p.z + 0.f));
    // For a parent at x = 10 with scale 2 and a local x of 3, the first lane is 2 * 3 + 10 = 16.
    // The fourth lane is dropped.
    const __m128 column = _mm_add_ps(_mm_add_ps(_mm_add_ps(x, y), z), _mm_loadu_ps(&parent[3].x));
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, column);
    return {lanes[0], lanes[1], lanes[2]};
}

glm::quat GameObject::rotation() const {
    if (!parent_) {
        return localRotation_;
    }
    if (transformVersion() == rotationVersion_) {
        return worldRotation_;
    }
    return refreshRotation();
}

const glm::quat& GameObject::refreshRotation() const {
    if (!parent_) {
        return localRotation_;
    }
    // The parent's rotation is brought up to date first; its version is then its stamp (at the
    // top) or its rotationVersion_.
    const glm::quat& parentRotation = parent_->refreshRotation();
    // A top-level object returns its local rotation without caching it, so its rotationVersion_ is
    // not kept current and its stamp is used instead.
    const std::uint64_t parentVersion =
        parent_->parent_ ? parent_->rotationVersion_ : parent_->stamp_;
    const std::uint64_t version = parentVersion > stamp_ ? parentVersion : stamp_;
    if (version != rotationVersion_) {
        // Normalizing at each level keeps rounding errors from growing down a deep chain.
        worldRotation_ = glm::normalize(parentRotation * localRotation_);
        rotationVersion_ = version;
    }
    return worldRotation_;
}

const glm::quat& GameObject::inverseRotation() const {
    const std::uint64_t version = transformVersion();
    if (version != inverseRotationVersion_) {
        inverseRotation_ = glm::inverse(rotation());
        inverseRotationVersion_ = version;
    }
    return inverseRotation_;
}

// A per-axis product up to the top, computed anew on each call. It ignores rotation, so skew from
// a rotated child under an unevenly scaled parent does not show.
glm::vec3 GameObject::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void GameObject::setPosition(const glm::vec3& p) {
    // Undoes the parent's matrix: world x = 16 under a parent at 10 with scale 2 is stored as 3.
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    markTransformDirty();
}

void GameObject::setRotation(const glm::quat& q) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    localRotation_ = glm::normalize(parent_ ? parent_->inverseRotation() * q : glm::normalize(q));
    markTransformDirty();
}

glm::vec3 GameObject::eulerAngles() const {
    return eulerFromQuat(rotation());
}

void GameObject::setEulerAngles(const glm::vec3& degrees) {
    setRotation(quatFromEuler(degrees));
}

// Both conversions depend on the parent alone, so one stamp covers the two writes.
void GameObject::setPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    localRotation_ = glm::normalize(parent_ ? parent_->inverseRotation() * q : glm::normalize(q));
    markTransformDirty();
}

glm::vec3 GameObject::forward() const {
    return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 GameObject::right() const {
    return rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 GameObject::up() const {
    return rotation() * glm::vec3(0, 1, 0);
}

glm::vec3 GameObject::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorld() * glm::vec4(local, 1.f));
}

glm::vec3 GameObject::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocal() * glm::vec4(world, 1.f));
}

// Uses rotation only, so unlike TransformPoint the result ignores scale and position and keeps its
// length.
glm::vec3 GameObject::TransformDirection(const glm::vec3& local) const {
    return rotation() * local;
}

glm::vec3 GameObject::InverseTransformDirection(const glm::vec3& world) const {
    return inverseRotation() * world;
}

void GameObject::Rotate(const glm::vec3& eulerDegrees) {
    // Multiplying on the right turns the object about its own axes, not its parent's.
    setLocalRotation(localRotation_ * quatFromEuler(eulerDegrees));
}

void GameObject::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 dir = target - position();
    // A target within about 1e-6 units gives no usable direction, so the rotation is left alone.
    if (glm::dot(dir, dir) > 1e-12f) {
        setRotation(lookRotation(dir, worldUp));
    }
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component) {
    // Taken before the move; the component itself stays at the same address when its ownership
    // passes on.
    Component& ref = *component;
    attach(std::move(component), std::nullopt);
    return ref;
}

// The component's fields are filled in before the index and the engine are told of it, as both
// receive the finished component.
void GameObject::attach(std::unique_ptr<Component> component, std::optional<unsigned> stepHooks) {
    Component* c = component.get();
    c->gameObject_ = this;
    // typeid on the dereferenced pointer gives the dynamic class, so a component passed as its
    // base is looked up under its real type.
    c->typeInfo_ = TypeRegistry::instance().find(std::type_index(typeid(*c)));
    // Hooks given by the caller win, then those of the registered type; an unregistered type gets
    // all step hooks.
    c->stepHooks_ = stepHooks ? *stepHooks : c->typeInfo_ ? c->typeInfo_->stepHooks : kAllStepHooks;
    // A component added to an object already marked for removal shares its fate from the start.
    c->doomed_ = destroyed_;
    components_.push_back(std::move(component));
    scene_->engine().componentIndex().add(*c);
    scene_->engine().componentAttached(*c);
}

bool GameObject::surviveSceneChange() const {
    return &scene_->engine().survivorScene() == scene_;
}

} // namespace platform
