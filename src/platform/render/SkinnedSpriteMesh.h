#pragma once
// A sprite bent by bones (a character's arm): a mesh of vertices over the picture, each moved by
// up to four bones. It has a sorting layer and order of its own. Without vertices it is drawn as
// its sprite's rectangle, like a sprite renderer.

#include "platform/base/Object.h"
#include "platform/render/Color.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

class Transform;

struct BoneWeight {
    int bone = 0; // index into the mesh's bones
    float weight = 0.0f;
};

constexpr std::size_t maximumBoneInfluences = 4;
constexpr int maximumGridCells = 100; // columns or rows of a generated grid

// What is wrong with a mesh, and the field of the scene file that says it.
struct MeshProblem {
    std::string field;
    std::string problem;
};

class SkinnedSpriteMesh final : public Renderer {
public:
    SkinnedSpriteMesh() : Renderer(RendererKind::SkinnedMesh) {}

    std::shared_ptr<const Sprite> sprite;
    Color color = Color::white();
    // In the mesh object's local space, world units.
    std::vector<Vec2> vertices;
    // Fractions of the picture from its bottom left, one per vertex; when empty each vertex shows
    // the part of the picture it lies on.
    std::vector<Vec2> uvs;
    // Columns and rows of a mesh that prepare() lays over the sprite's rectangle; [0, 0] when the
    // vertices are given.
    std::array<int, 2> grid{0, 0};
    std::vector<std::array<int, 3>> triangles;
    std::vector<Ref<Transform>> bones;
    // Per vertex; a vertex with none (or past the end of the list) follows the mesh object.
    std::vector<std::vector<BoneWeight>> weights;

    // Checks the mesh, lays out the grid if one is asked for and scales each vertex's weights to
    // sum to 1. The mesh is left as it was when there is a problem.
    std::optional<MeshProblem> prepare();

    // Takes the bones' present placement as the one in which the mesh has its given shape; done
    // when the mesh starts.
    void bind();

    // The vertices where the bones have moved them, in world space: each is the weighted sum of
    // where its bones carry it from the bind pose. A missing or destroyed bone's share follows the
    // mesh object. Valid until the next call.
    std::span<const Vec3> worldVertices() const;
    // The box of the deformed vertices; the sprite's rectangle without vertices.
    Bounds bounds() const override;

protected:
    void start() override;

private:
    bool bound_ = false;
    Mat4 bindMeshToWorld_{1.0f};
    std::vector<std::optional<Mat4>> bindWorldToBone_; // none for a bone missing at the bind
    // Where a bone carries a point of the given shape: the mesh is flat, so only the matrix's
    // x and y axes and its origin matter.
    struct Carry {
        Vec3 x, y, origin;
    };
    mutable std::vector<Carry> skinFromRest_;
    mutable std::vector<Vec3> world_;
};

} // namespace platform
