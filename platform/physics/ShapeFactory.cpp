/*
 * Builds the Bullet shape for one collider, sized in the object's frame with scale multiplied in.
 * The collider's kind picks a branch, which writes the centre offset and fills a ShapeHolder; a
 * triangle mesh also points into the holder's own arrays. Sizes use absolute scale and centres
 * signed scale, so mirroring moves a collider without giving negative extents.
 */
#include "platform/physics/ShapeFactory.hpp"

#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/BulletMath.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/ColliderGeometry.hpp"
#include "platform/physics/MeshCollider.hpp"
#include "platform/physics/SphereCollider.hpp"

#include <algorithm>
#include <cmath>

namespace platform::physics_detail {

namespace {
// Floor for half extents and radii, so a zero size or flattened scale still gives a shape with
// volume.
constexpr float kMinSize = 1e-4f;
constexpr float kBoxMargin = 0.04f;
constexpr float kHullMargin = 0.01f;
} // namespace

std::unique_ptr<ShapeHolder> ShapeFactory::build(const Collider& collider, const glm::vec3& scale,
                                                 bool convexOnly, glm::vec3& centerScaled) {
    auto holder = std::make_unique<ShapeHolder>();
    const glm::vec3 s = glm::abs(scale);
    // Stays zero for meshes, whose vertices are already in the object's frame.
    centerScaled = glm::vec3(0.f);
    switch (collider.kind()) {
    case ColliderKind::Box: {
        const auto& box = static_cast<const BoxCollider&>(collider);
        centerScaled = box.center() * scale;
        glm::vec3 half = glm::max(glm::abs(box.size()) * s * 0.5f, glm::vec3(kMinSize));
        auto shape = std::make_unique<btBoxShape>(toBt(half));
        // Thin boxes (floors, walls) would lose their inside to the default margin.
        float smallest = std::min({half.x, half.y, half.z});
        // A floor 0.02 thick has a half extent of 0.01 and gets a margin of 0.005.
        shape->setMargin(std::min(kBoxMargin, smallest * 0.5f));
        holder->shape = std::move(shape);
        break;
    }
    case ColliderKind::Sphere: {
        const auto& sphere = static_cast<const SphereCollider&>(collider);
        centerScaled = sphere.center() * scale;
        float r = std::max(kMinSize, std::fabs(sphere.radius()) * ColliderGeometry::maxAbs(s));
        holder->shape = std::make_unique<btSphereShape>(r);
        break;
    }
    case ColliderKind::Capsule: {
        const auto& capsule = static_cast<const CapsuleCollider&>(collider);
        centerScaled = capsule.center() * scale;
        int axis = std::clamp(capsule.direction(), 0, 2);
        // For axis 1 these are axes 2 and 0; the larger scale wins, keeping the section round.
        float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
        float r = std::max(kMinSize, std::fabs(capsule.radius()) * across);
        // Height counts both caps, but Bullet wants the straight part: height 2 and radius 0.5
        // give 1. At scale (2, 1, 1) along Y the radius becomes 1, nothing is left, and a sphere
        // is built.
        float cylinder = std::max(0.f, std::fabs(capsule.height()) * s[axis] - 2.f * r);
        if (cylinder <= kMinSize) {
            holder->shape = std::make_unique<btSphereShape>(r);
        } else if (axis == 0) {
            holder->shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
        } else if (axis == 1) {
            holder->shape = std::make_unique<btCapsuleShape>(r, cylinder);
        } else {
            holder->shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
        }
        break;
    }
    case ColliderKind::Mesh: {
        const auto& mesh = static_cast<const MeshCollider&>(collider);
        const auto& source = mesh.vertices();
        const int count = static_cast<int>(source.size());
        holder->vertices.reserve(source.size());
        for (const glm::vec3& v : source) {
            holder->vertices.push_back(v * scale);
        }
        const auto& idx = mesh.indices();
        // Skips a trailing partial triangle and those with an out-of-range index. Vertices are not
        // compacted, so surviving indices stay valid.
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
            int a = idx[i], b = idx[i + 1], c = idx[i + 2];
            if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
                continue;
            }
            holder->indices.insert(holder->indices.end(), {a, b, c});
        }
        if (holder->indices.empty()) {
            return nullptr;
        }
        if (mesh.convex() || convexOnly) {
            auto hull = std::make_unique<btConvexHullShape>();
            for (int i : holder->indices) {
                // False puts off the bounds update to the single recalcLocalAabb below. Vertices
                // no kept triangle uses stay out of the hull.
                hull->addPoint(toBt(holder->vertices[static_cast<std::size_t>(i)]), false);
            }
            hull->recalcLocalAabb();
            hull->setMargin(kHullMargin);
            holder->shape = std::move(hull);
        } else {
            // Bullet reads both arrays in place, so neither vector may be resized while the shape
            // lives.
            holder->mesh = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(holder->indices.size() / 3), holder->indices.data(),
                static_cast<int>(3 * sizeof(int)), static_cast<int>(holder->vertices.size()),
                reinterpret_cast<btScalar*>(holder->vertices.data()),
                static_cast<int>(sizeof(glm::vec3)));
            holder->shape = std::make_unique<btBvhTriangleMeshShape>(holder->mesh.get(), true);
        }
        break;
    }
    }
    return holder;
}

} // namespace platform::physics_detail
