/*
 * Keeps the material slots of a drawable primitive and answers what drawing needs: shape,
 * material, colour and matrix. The component joins the engine's RenderSystem when enabled and
 * leaves it when disabled. Material lookups go through one bounds-checked slot read, so a missing
 * slot gives null and the colour then falls back to white. Slots hold plain pointers; only the
 * copies made on request are owned by the renderer.
 */
#include "platform/render/Renderer.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/render/RenderSystem.hpp"

#include <array>
#include <utility>

namespace platform {

namespace {
constexpr std::array<std::pair<PrimitiveMesh, const char*>, 7> kMeshNames{{
    {PrimitiveMesh::Box, "box"},
    {PrimitiveMesh::Sphere, "sphere"},
    {PrimitiveMesh::Capsule, "capsule"},
    {PrimitiveMesh::Cylinder, "cylinder"},
    {PrimitiveMesh::Plane, "plane"},
    {PrimitiveMesh::Quad, "quad"},
    {PrimitiveMesh::Cone, "cone"},
}};
} // namespace

void Renderer::Reflect(TypeBuilder<Renderer>& t) {
    t.field("mesh", &Renderer::mesh)
        .field("materials", &Renderer::materials)
        .field("materialIndex", &Renderer::materialIndex)
        .field("castShadow", &Renderer::castShadow)
        .field("materialSource", &Renderer::materialSource);
}

Material* Renderer::sharedMaterial(std::size_t index) const {
    return index < materials.size() ? materials[index] : nullptr;
}

// Slots skipped while growing stay null: writing index 2 into an empty list gives two null slots,
// then the material.
void Renderer::setSharedMaterial(Material* m, std::size_t index) {
    if (index >= materials.size()) {
        materials.resize(index + 1, nullptr);
    }
    materials[index] = m;
}

Material* Renderer::material(std::size_t index) {
    Material* current = sharedMaterial(index);
    // A slot that already holds one of this renderer's copies is returned as it is, so repeated
    // calls do not clone again.
    for (const auto& own : instances_) {
        if (own.get() == current) {
            return current;
        }
    }
    std::unique_ptr<Material> copy =
        current ? current->clone() : std::make_unique<Material>("Default (Instance)");
    Material* raw = copy.get();
    // The copy is kept even after its slot is given another material, so a pointer handed out
    // earlier stays valid.
    instances_.push_back(std::move(copy));
    setSharedMaterial(raw, index);
    return raw;
}

const Material* Renderer::drawMaterial() const {
    // One hop only: a source that itself follows another is drawn with its own materials.
    if (const Renderer* source = materialSource.get(); source && source != this) {
        return source->ownDrawMaterial();
    }
    return ownDrawMaterial();
}

// With one material, a materialIndex of 2 finds no slot and falls back to slot 0. The sign test
// keeps -1 from becoming a huge unsigned index.
const Material* Renderer::ownDrawMaterial() const {
    if (materialIndex >= 0) {
        if (const Material* m = sharedMaterial(static_cast<std::size_t>(materialIndex))) {
            return m;
        }
    }
    return sharedMaterial(0);
}

Color Renderer::drawColor() const {
    const Material* m = drawMaterial();
    return m ? m->color() : Color::white();
}

bool Renderer::parseMesh(std::string_view text, PrimitiveMesh& out) {
    for (const auto& [kind, name] : kMeshNames) {
        if (text == name) {
            out = kind;
            return true;
        }
    }
    return false;
}

PrimitiveMesh Renderer::primitive() const {
    // parseMesh leaves its output alone on an unknown name, so such a mesh yields Box.
    PrimitiveMesh kind = PrimitiveMesh::Box;
    parseMesh(mesh, kind);
    return kind;
}

glm::mat4 Renderer::drawMatrix() const {
    return gameObject().localToWorld();
}

void Renderer::OnEnable() {
    if (auto* rs = gameObject().scene().engine().subsystem<RenderSystem>()) {
        rs->add(*this);
    }
}

void Renderer::OnDisable() {
    if (auto* rs = gameObject().scene().engine().subsystem<RenderSystem>()) {
        rs->remove(*this);
    }
}

} // namespace platform
