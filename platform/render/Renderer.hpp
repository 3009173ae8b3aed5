#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/render/Material.hpp"

#include <glm/mat4x4.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The simple solids every renderer draws, each centred on its object and one unit across
// (the plane is ten units square and faces up; the quad faces -z, towards a camera behind it;
// the capsule and cylinder are two units tall).
enum class PrimitiveMesh { Box, Sphere, Capsule, Cylinder, Plane, Quad, Cone };

// What the mesh renderers share: a primitive, a list of materials and the shadow flag. The
// component's enabled flag is its visibility. `materials` point at shared assets until
// material() is asked for, which gives this renderer its own copy of that slot, so recolouring
// one object leaves every other object with the same material alone.
class Renderer : public Component {
public:
    std::string mesh = "box"; // "box", "sphere", "capsule", "cylinder", "plane", "quad", "cone"
    std::vector<Material*> materials;
    // The slot whose colour the surface shows (a primitive has a single surface).
    int materialIndex = 0;
    bool castShadow = true;
    // When set, the surface is drawn with that renderer's material instead of its own, so many
    // pieces (a chain of body segments) take one look that code changes in one place.
    Ref<Renderer> materialSource;

    static void Reflect(TypeBuilder<Renderer>& t);

    Material* sharedMaterial() const { return sharedMaterial(0); }
    Material* sharedMaterial(std::size_t index) const;
    // Puts a shared material in slot 0 (or `index`), growing the list when needed.
    void setSharedMaterial(Material* material, std::size_t index = 0);
    void setMaterial(Material* m, std::size_t index = 0) { setSharedMaterial(m, index); }
    void setMaterials(std::vector<Material*> list) { materials = std::move(list); }
    // This renderer's own copy of a slot, made on first use; an empty slot gets a new white
    // material. The copy lives as long as the renderer.
    Material* material(std::size_t index = 0);

    // The colour the surface is drawn with.
    Color drawColor() const;
    const Material* drawMaterial() const;
    bool isVisible() const { return isActiveAndEnabled(); }

    PrimitiveMesh primitive() const;
    static bool parseMesh(std::string_view text, PrimitiveMesh& out);

    // Object to world for drawing; skinned meshes add their blend-shape deformation.
    virtual glm::mat4 drawMatrix() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    const Material* ownDrawMaterial() const;

    std::vector<std::unique_ptr<Material>> instances_;
};

} // namespace platform
