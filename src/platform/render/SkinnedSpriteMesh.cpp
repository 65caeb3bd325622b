/*
 * Checks a bone-driven mesh, then computes where its vertices lie in the world. prepare() comes
 * first, as it builds the grid and scales the weights; bind() then records the mesh's and bones'
 * placements, and worldVertices() compares the bones' present placements with those. Until bind()
 * has run, each vertex simply follows the mesh object. bounds() goes through the same skinning, so
 * the box fits the bent shape.
 */
#include "platform/render/SkinnedSpriteMesh.h"

#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Transform.h"

namespace platform {

namespace {
std::string entry(const char* field, std::size_t index) {
    return std::string(field) + "[" + std::to_string(index) + "]";
}

std::optional<MeshProblem> checkGrid(const SkinnedSpriteMesh& mesh) {
    const auto [columns, rows] = mesh.grid;
    if (columns < 1 || rows < 1 || columns > maximumGridCells || rows > maximumGridCells)
        return MeshProblem{"grid", "needs 1 to " + std::to_string(maximumGridCells) +
                                       " columns and rows, found [" + std::to_string(columns) + ", " +
                                       std::to_string(rows) + "]"};
    if (!mesh.vertices.empty() || !mesh.uvs.empty() || !mesh.triangles.empty())
        return MeshProblem{"grid",
                           "lays out vertices, uvs and triangles itself; give either a grid or those"};
    // layGrid reads the sprite's size and pivot without a test of its own, so it relies on this
    // one.
    if (!mesh.sprite)
        return MeshProblem{"grid", "is laid over the sprite, and there is none"};
    return std::nullopt;
}

std::optional<MeshProblem> checkMesh(const SkinnedSpriteMesh& mesh) {
    const std::size_t count = mesh.vertices.size();
    if (!mesh.uvs.empty() && mesh.uvs.size() != count)
        return MeshProblem{"uvs", "has " + std::to_string(mesh.uvs.size()) + " entries for " +
                                      std::to_string(count) + " vertices"};
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t)
        for (int index : mesh.triangles[t])
            if (index < 0 || std::size_t(index) >= count)
                return MeshProblem{entry("triangles", t), "vertex " + std::to_string(index) +
                                                              " is not one of the " + std::to_string(count) +
                                                              " vertices"};
    // Fewer entries than vertices are fine, since the vertices past the end follow the mesh
    // object; more would name vertices that do not exist.
    if (mesh.weights.size() > count)
        return MeshProblem{"weights", "has " + std::to_string(mesh.weights.size()) + " entries for " +
                                          std::to_string(count) + " vertices"};
    for (std::size_t v = 0; v < mesh.weights.size(); ++v) {
        const auto& influences = mesh.weights[v];
        if (influences.size() > maximumBoneInfluences)
            return MeshProblem{entry("weights", v), "has " + std::to_string(influences.size()) +
                                                        " bones; a vertex follows at most " +
                                                        std::to_string(maximumBoneInfluences)};
        float total = 0.0f;
        for (const BoneWeight& influence : influences) {
            if (influence.bone < 0 || std::size_t(influence.bone) >= mesh.bones.size())
                return MeshProblem{entry("weights", v), "bone " + std::to_string(influence.bone) +
                                                            " is not one of the " +
                                                            std::to_string(mesh.bones.size()) + " bones"};
            if (influence.weight < 0.0f)
                return MeshProblem{entry("weights", v), "a weight is below 0"};
            total += influence.weight;
        }
        // prepare() divides by this total. The negated test also refuses a NaN weight, which slips
        // past the comparison with 0 above.
        if (!influences.empty() && !(total > 0.0f))
            return MeshProblem{entry("weights", v), "the weights must add up to more than 0"};
    }
    return std::nullopt;
}

// Makes (columns + 1) * (rows + 1) vertices, row by row from the bottom left, and two triangles a
// cell.
void layGrid(SkinnedSpriteMesh& mesh) {
    const auto [columns, rows] = mesh.grid;
    const Vec2 size = mesh.sprite->worldSize();
    for (int row = 0; row <= rows; ++row)
        for (int column = 0; column <= columns; ++column) {
            const Vec2 uv(float(column) / float(columns), float(row) / float(rows));
            mesh.uvs.push_back(uv);
            // Places the pivot at the local origin: with a centred pivot and a sprite 2 by 1
            // units, the bottom left vertex is at (-1, -0.5).
            mesh.vertices.push_back((uv - mesh.sprite->pivot) * size);
        }
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            // A row holds columns + 1 vertices, so the vertex above is that many further on. With
            // 2 columns, the second cell of the first row has low 1 and high 4, giving triangles
            // 1, 2, 5 and 1, 5, 4.
            const int low = row * (columns + 1) + column, high = low + columns + 1;
            mesh.triangles.push_back({low, low + 1, high + 1});
            mesh.triangles.push_back({low, high + 1, high});
        }
    // Marks the grid as done. A second prepare() would otherwise refuse the mesh for having both a
    // grid and vertices.
    mesh.grid = {0, 0};
}
} // namespace

std::optional<MeshProblem> SkinnedSpriteMesh::prepare() {
    if (grid != std::array<int, 2>{0, 0}) {
        if (auto problem = checkGrid(*this))
            return problem;
        layGrid(*this);
    }
    if (auto problem = checkMesh(*this))
        return problem;
    // Weights 3 and 1 become 0.75 and 0.25. A vertex without bones has a total of 0, but its inner
    // loop has nothing to divide.
    for (auto& influences : weights) {
        float total = 0.0f;
        for (const BoneWeight& influence : influences)
            total += influence.weight;
        for (BoneWeight& influence : influences)
            influence.weight /= total;
    }
    return std::nullopt;
}

void SkinnedSpriteMesh::start() {
    bind();
}

// Can be called again to take a new rest pose; the given vertices stay unchanged. Empty bones
// still get an entry, so that both lists keep the same indices.
void SkinnedSpriteMesh::bind() {
    bindMeshToWorld_ = transform().localToWorld();
    bindWorldToBone_.clear();
    for (const Ref<Transform>& bone : bones)
        bindWorldToBone_.push_back(bone ? std::optional(bone->worldToLocal()) : std::nullopt);
    bound_ = true;
}

// The result views a buffer reused by each call, and bounds() fills it too, so a span held across
// a call of bounds() shows the newer positions.
std::span<const Vec3> SkinnedSpriteMesh::worldVertices() const {
    auto carry = [](const Mat4& matrix) { return Carry{Vec3(matrix[0]), Vec3(matrix[1]), Vec3(matrix[3])}; };
    const Carry withMesh = carry(transform().localToWorld());
    // The mesh object's own placement carries the share of a bone that is gone or was never there.
    skinFromRest_.assign(bones.size(), withMesh);
    // Read from the right: the given shape goes to the world as at the bind, into the bone's space
    // of that moment, then out with the bone's present placement. A bone that has not moved leaves
    // the vertex where it was bound, even if the mesh object has moved. Bones added since the bind
    // have no entry and keep the mesh object's placement.
    if (bound_)
        for (std::size_t b = 0; b < bones.size() && b < bindWorldToBone_.size(); ++b)
            if (const Transform* bone = bones[b].get(); bone && bindWorldToBone_[b])
                skinFromRest_[b] = carry(bone->localToWorld() * *bindWorldToBone_[b] * bindMeshToWorld_);
    world_.resize(vertices.size());
    for (std::size_t v = 0; v < vertices.size(); ++v) {
        const Vec2 rest = vertices[v];
        auto carried = [rest](const Carry& by) { return by.x * rest.x + by.y * rest.y + by.origin; };
        const std::vector<BoneWeight>* influences = v < weights.size() ? &weights[v] : nullptr;
        if (!influences || influences->empty()) {
            world_[v] = carried(withMesh);
            continue;
        }
        // With weight 0.75 on a bone moved 2 units right since the bind and 0.25 on one that
        // stayed, the vertex moves 1.5 units right.
        Vec3 sum(0.0f);
        for (const BoneWeight& influence : *influences) {
            // Weights can be changed after prepare() checked them, so an index outside the list
            // falls back to the mesh object here.
            const bool known = influence.bone >= 0 && std::size_t(influence.bone) < skinFromRest_.size();
            sum += influence.weight * carried(known ? skinFromRest_[std::size_t(influence.bone)] : withMesh);
        }
        world_[v] = sum;
    }
    return world_;
}

Bounds SkinnedSpriteMesh::bounds() const {
    if (vertices.empty()) {
        if (!sprite)
            return {transform().worldPosition(), Vec3(0.0f)};
        return spriteBounds(transform(), *sprite, sprite->worldSize());
    }
    const std::span<const Vec3> points = worldVertices();
    Vec3 low = points.front(), high = points.front();
    for (const Vec3& point : points) {
        low = glm::min(low, point);
        high = glm::max(high, point);
    }
    return Bounds::fromMinMax(low, high);
}

} // namespace platform
