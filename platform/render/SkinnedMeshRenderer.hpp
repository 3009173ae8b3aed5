#pragma once

#include "platform/render/Renderer.hpp"

#include <vector>

namespace platform {

// A deformable primitive: blend-shape weights from 0 to 100 (values outside are kept but drawn
// clamped). Shape 0 squeezes the waist and stretches the height, shape 1 swells it evenly;
// later shapes repeat that pair.
class SkinnedMeshRenderer : public Renderer {
public:
    static constexpr int kMaxBlendShapes = 16;

    std::vector<float> blendShapeWeights;

    static void Reflect(TypeBuilder<SkinnedMeshRenderer>& t);

    // Indices outside 0..kMaxBlendShapes-1 are ignored.
    void SetBlendShapeWeight(int index, float weight);
    float GetBlendShapeWeight(int index) const;
    int blendShapeCount() const { return kMaxBlendShapes; }

    // The scale factors the weights give, applied on the object's own axes.
    glm::vec3 deformation() const;
    glm::mat4 drawMatrix() const override;
};

} // namespace platform
