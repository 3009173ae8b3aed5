/*
 * Builds a fixed scene in code, from sun and ground through shapes, a chain of spheres, people,
 * particles and sprites to the camera. Meshes go through one helper that creates the object,
 * places it and gives it a renderer, while materials and sprites come from caches keyed by name
 * that outlive any scene. Movement is left to motion components, set up here and run later by the
 * scene. The camera is built last because its rig needs pointers to objects made earlier.
 */
#include "tests/render/RenderDemo.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/MathUtil.hpp"
#include "platform/core/Scene.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Light.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/MultiTargetCamera.hpp"
#include "platform/render/OffScreenIndicator.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "platform/render/SkinnedMeshRenderer.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "tests/render/DemoMotion.hpp"

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace rendertest {

using namespace platform;

namespace {

// The demo's assets, shared by every demo scene built in this process.
Material* demoMaterial(const std::string& name, Color color) {
    // The lock covers both lookup and creation, so two threads asking for the same name get one
    // material. The statics keep it alive after a scene that points to it is gone.
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<Material>> materials;
    std::lock_guard lock(mutex);
    // The index operator inserts an empty pointer for a new name, which the test below then fills.
    // The colour counts only on that first call: asking again for "Skin" with another colour
    // returns the first material unchanged.
    auto& slot = materials[name];
    if (!slot) {
        slot = std::make_unique<Material>(name, color);
        slot->SetFloat("_Glossiness", 0.45f);
    }
    return slot.get();
}

// Works like demoMaterial: the first call for a name fixes shape and colour, and later calls
// return that same sprite whatever they pass.
Sprite* demoSprite(const std::string& name, Sprite::Shape shape, Color color) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<Sprite>> sprites;
    std::lock_guard lock(mutex);
    auto& slot = sprites[name];
    if (!slot) {
        slot = std::make_unique<Sprite>(name, shape, color);
    }
    return slot.get();
}

// Position and scale are local, so with a parent they are relative to it. R picks the renderer
// type and must have `mesh` and `materials` members; the material is held by pointer and has to
// outlive the object, which the caches above ensure.
template <class R = MeshRenderer>
GameObject& solid(Scene& scene, const std::string& name, const char* mesh, glm::vec3 position,
                  glm::vec3 scale, Material* material, GameObject* parent = nullptr) {
    GameObject& o = scene.CreateObject(name, parent);
    o.setLocalPosition(position);
    o.setLocalScale(scale);
    auto& r = o.AddComponent<R>();
    r.mesh = mesh;
    r.materials = {material};
    return o;
}

} // namespace

void buildRenderDemo(Scene& scene) {
    GameObject& sun = scene.CreateObject("Sun");
    sun.setRotation(quatFromEuler({52.f, -35.f, 0.f}));
    sun.AddComponent<Light>();

    auto& ground = solid(scene, "Ground", "plane", {0, 0, 18}, {4, 1, 6},
                         demoMaterial("Grass", {0.49f, 0.80f, 0.38f}));
    ground.GetComponent<MeshRenderer>()->castShadow = false;
    // The centre height of 0.02 is half the height scale of 0.04, which puts the slab on the
    // ground instead of half sunk in it.
    auto& path = solid(scene, "Path", "box", {0, 0.02f, 18}, {7, 0.04f, 56},
                       demoMaterial("Sand", {0.98f, 0.87f, 0.62f}));
    path.GetComponent<MeshRenderer>()->castShadow = false;

    // One of every primitive, side by side.
    struct Shape {
        const char* mesh;
        const char* name;
        Color color;
        float y;
    };
    const Shape shapes[] = {
        {"box", "Cherry", {0.95f, 0.28f, 0.30f}, 0.5f},
        {"sphere", "Lemon", {1.00f, 0.84f, 0.18f}, 0.5f},
        {"capsule", "Sea", {0.22f, 0.56f, 0.96f}, 1.0f},
        {"cylinder", "Grape", {0.62f, 0.40f, 0.92f}, 1.0f},
        {"cone", "Tangerine", {1.00f, 0.55f, 0.16f}, 0.5f},
        {"quad", "Bubblegum", {1.00f, 0.45f, 0.72f}, 0.6f},
    };
    // Six shapes two units apart run from x = -5 to x = 5, so the row is centred on x = 0. A
    // seventh entry would need another start value to stay centred.
    float x = -5.f;
    for (const Shape& s : shapes) {
        GameObject& o = solid(scene, s.name, s.mesh, {x, s.y, 9}, {1.2f, 1.2f, 1.2f},
                              demoMaterial(s.name, s.color));
        // The flat quad gets no motion and keeps the facing it was created with; the other five
        // turn about the y axis.
        if (std::string(s.mesh) != "quad") {
            auto& motion = o.AddComponent<DemoMotion>();
            motion.spin = {0.f, 40.f, 0.f};
        }
        x += 2.f;
    }

    // A see-through block and a squeezed giant.
    solid(scene, "Glass", "box", {-4.5f, 1.f, 15}, {2, 2, 2},
          demoMaterial("Glass", {0.45f, 0.90f, 1.00f, 0.45f}));
    GameObject& giant =
        solid<SkinnedMeshRenderer>(scene, "Giant", "capsule", {3.5f, 2.f, 17}, {2, 2, 2},
                                   demoMaterial("Giant", {0.93f, 0.52f, 0.70f}));
    // Sets the starting weight of blend shape 0; the motion added below has a pulse of its own for
    // the blend.
    giant.GetComponent<SkinnedMeshRenderer>()->SetBlendShapeWeight(0, 40.f);
    auto& squeeze = giant.AddComponent<DemoMotion>();
    squeeze.spin = {0.f, 0.f, 0.f};
    squeeze.blendPulse = 90.f;
    squeeze.period = 2.5f;

    // A snake-like chain, head first.
    GameObject& head = solid(scene, "Head", "sphere", {0, 0.7f, 3}, {1.4f, 1.4f, 1.4f},
                             demoMaterial("SnakeHead", {0.20f, 0.78f, 0.36f}));
    head.setTag("Head");
    auto& sway = head.AddComponent<DemoMotion>();
    sway.spin = {0.f, 0.f, 0.f};
    sway.sweep = 2.5f;
    sway.period = 4.f;
    // Each step goes 0.9 further back and 0.04 smaller: segment 1 is at z = 2.1 with size 1.21,
    // segment 12 at z = -7.8 with size 0.77. The sine bends the chain sideways by at most 1.6, and
    // the centre height of half the size lets thinner segments sit lower. Odd segments take the
    // body colour, even ones the stripe.
    for (int i = 1; i <= 12; ++i) {
        float z = 3.f - static_cast<float>(i) * 0.9f;
        float px = std::sin(static_cast<float>(i) * 0.55f) * 1.6f;
        float size = 1.25f - static_cast<float>(i) * 0.04f;
        Material* m = i % 2 ? demoMaterial("SnakeBody", {0.30f, 0.86f, 0.42f})
                            : demoMaterial("SnakeStripe", {0.98f, 0.92f, 0.30f});
        GameObject& seg = solid(scene, "Segment" + std::to_string(i), "sphere",
                                {px, size * 0.5f, z}, {size, size, size}, m);
        seg.setTag("Body");
    }

    // People to chase.
    const Color people[] = {{0.98f, 0.40f, 0.36f}, {0.36f, 0.62f, 0.98f}, {0.98f, 0.76f, 0.26f},
                            {0.70f, 0.44f, 0.95f}, {0.35f, 0.85f, 0.80f}, {1.00f, 0.58f, 0.82f}};
    GameObject* lastPerson = nullptr;
    // Integer division by 6 gives the row and the remainder the column. Person 7 is in row 1,
    // column 1: x = -5.5 + 2.2 = -3.3 and z = 22 + 3 + 0.7 = 25.7, and it shares the material
    // "Person1" with person 1.
    for (int i = 0; i < 12; ++i) {
        float px = -5.5f + static_cast<float>(i % 6) * 2.2f;
        float pz = 22.f + static_cast<float>(i / 6) * 3.f + static_cast<float>(i % 3) * 0.7f;
        GameObject& person = solid(scene, "Person" + std::to_string(i), "capsule", {px, 0.75f, pz},
                                   {0.6f, 0.75f, 0.6f},
                                   demoMaterial("Person" + std::to_string(i % 6), people[i % 6]));
        // As a child, the face follows the hop and takes on the body's scale: 0.95 * 0.75 puts it
        // about 0.71 above the body's centre, and its width becomes 0.9 * 0.6 = 0.54.
        solid(scene, "Face", "sphere", {0.f, 0.95f, 0.f}, {0.9f, 0.7f, 0.9f},
              demoMaterial("Skin", {1.0f, 0.85f, 0.70f}), &person);
        auto& hop = person.AddComponent<DemoMotion>();
        hop.spin = {0.f, 0.f, 0.f};
        hop.bobHeight = 0.5f;
        // Periods cycle through 1.2, 1.3, 1.4 and 1.5, so neighbours do not hop in step.
        hop.period = 1.2f + 0.1f * static_cast<float>(i % 4);
        lastPerson = &person;
    }

    // Effects.
    GameObject& fountain = scene.CreateObject("Fountain");
    fountain.setLocalPosition({-5.f, 0.2f, 19.f});
    auto& jet = fountain.AddComponent<ParticleSystem>();
    jet.loop = true;
    jet.duration = 2.f;
    // With no burst the jet lives on its steady rate alone: 60 a second for 1.4 seconds each keeps
    // about 84 particles in the air.
    jet.burstCount = 0;
    jet.emissionRate = 60.f;
    jet.startSpeed = 7.f;
    jet.spreadAngle = 14.f;
    jet.startLifetime = 1.4f;
    jet.startSize = 0.5f;
    jet.startColor = {0.55f, 0.90f, 1.0f, 1.f};

    GameObject& confetti = scene.CreateObject("Confetti");
    confetti.setLocalPosition({5.f, 3.5f, 20.f});
    auto& burst = confetti.AddComponent<ParticleSystem>();
    burst.loop = true;
    burst.duration = 1.5f;
    burst.burstCount = 90;
    burst.startSpeed = 6.f;
    // Shorter than the 1.5 second loop, so one burst has died out before the next begins.
    burst.startLifetime = 1.3f;
    burst.startSize = 0.6f;
    burst.gravityModifier = 0.6f;
    burst.startColor = {1.0f, 0.35f, 0.75f, 1.f};

    GameObject& star = scene.CreateObject("Star");
    star.setLocalPosition({0.f, 4.5f, 13.f});
    auto& starSprite = star.AddComponent<SpriteRenderer>();
    starSprite.sprite = demoSprite("Star", Sprite::Shape::Star, {1.f, 0.85f, 0.15f});
    starSprite.size = {2.2f, 2.2f};
    star.AddComponent<DemoMotion>().bobHeight = 0.6f;
    GameObject& heart = scene.CreateObject("Heart");
    heart.setLocalPosition({3.f, 3.2f, 4.f});
    auto& heartSprite = heart.AddComponent<SpriteRenderer>();
    heartSprite.sprite = demoSprite("Heart", Sprite::Shape::Heart, {1.f, 0.3f, 0.42f});
    heartSprite.size = {1.4f, 1.4f};

    // The finish, far off: the HUD points at it.
    GameObject& finish = solid(scene, "Finish", "cylinder", {24.f, 2.f, 70.f}, {1.5f, 2.f, 1.5f},
                               demoMaterial("Gold", {1.0f, 0.80f, 0.20f}));
    finish.setTag("LevelFinish");
    finish.AddComponent<OffScreenIndicator>();

    GameObject& camera = scene.CreateObject("Main Camera");
    camera.setTag(Camera::kMainCameraTag);
    auto& cam = camera.AddComponent<Camera>();
    cam.fieldOfView = 55.f;
    auto& rig = camera.AddComponent<MultiTargetCamera>();
    rig.pitch = 42.f;
    rig.SetMargins(7.f, 7.f, 5.f, 4.f);
    // The rig gets the head, the giant and the last person made, number 11 in the far row, which
    // spans the scene from front to back. Snap comes after pitch, margins and targets because it
    // works from them.
    rig.SetTargets(std::vector<GameObject*>{&head, &giant, lastPerson});
    rig.Snap();
}

} // namespace rendertest
