/*
 * Turns a list of blend-shape weights into a scale that is multiplied onto the matrix of the base
 * renderer. No vertices are moved: the whole deformation is that one scale.
 */
#include "platform/render/SkinnedMeshRenderer.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/TypeRegistry.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace platform {

COIL_REGISTER_COMPONENT(SkinnedMeshRenderer)

void SkinnedMeshRenderer::Reflect(TypeBuilder<SkinnedMeshRenderer>& t) {
    t.inherit<Renderer>().field("blendShapeWeights", &SkinnedMeshRenderer::blendShapeWeights);
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    if (index < 0 || index >= kMaxBlendShapes) {
        return;
    }
    // The list grows only as far as the highest index set, with zeros between: setting index 3 on
    // an empty list gives four entries.
    if (static_cast<std::size_t>(index) >= blendShapeWeights.size()) {
        blendShapeWeights.resize(static_cast<std::size_t>(index) + 1, 0.f);
    }
    blendShapeWeights[static_cast<std::size_t>(index)] = weight;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= blendShapeWeights.size()) {
        return 0.f;
    }
    return blendShapeWeights[static_cast<std::size_t>(index)];
}

// Factors multiply, so the order of shapes does not matter. Weight 50 on shape 0 gives (0.8,
// 1.075, 0.8); adding weight 100 on shape 1 multiplies each by 1.3, giving (1.04, 1.3975, 1.04).
glm::vec3 SkinnedMeshRenderer::deformation() const {
    glm::vec3 scale{1.f};
    for (std::size_t i = 0; i < blendShapeWeights.size(); ++i) {
        float w = std::clamp(blendShapeWeights[i], 0.f, 100.f) / 100.f;
        if (i % 2 == 0) {
            // Squeezed: thinner across, a little taller, as a body held in a coil.
            scale *= glm::vec3(1.f - 0.4f * w, 1.f + 0.15f * w, 1.f - 0.4f * w);
        } else {
            scale *= glm::vec3(1.f + 0.3f * w);
        }
    }
    return scale;
}

glm::mat4 SkinnedMeshRenderer::drawMatrix() const {
    if (blendShapeWeights.empty()) {
        return Renderer::drawMatrix();
    }
    return glm::scale(Renderer::drawMatrix(), deformation());
}

} // namespace platform
