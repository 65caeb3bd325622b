// What bending the characters' limbs costs a frame: 20 skinned meshes of 200 vertices, each on a
// chain of three bones that turns every frame (goal: under 0.1 ms).

#include "TestWorld.h"

#include "platform/render/SkinnedSpriteMesh.h"
#include "platform/scene/GameObject.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

using namespace testing_support;

// Only turning the 60 bones and bending the 20 meshes is timed: the layout, the weights and the
// single world step come before the loop.
void skin20MeshesOf200Vertices(benchmark::State& state) {
    TestWorld world;
    auto picture = std::make_shared<Sprite>();
    picture->pixelSize = {300, 60};
    picture->pivot = {0, 0.5f};
    std::vector<SkinnedSpriteMesh*> meshes;
    std::vector<Transform*> joints;
    for (int i = 0; i < 20; ++i) {
        GameObject& limb = world.create("Limb " + std::to_string(i));
        limb.transform().setLocalPosition({float(i % 5) * 3.0f - 6.0f, float(i / 5) * 2.0f - 3.0f, 0.0f});
        auto& mesh = limb.addComponent<SkinnedSpriteMesh>();
        mesh.sprite = picture;
        Transform* parent = &limb.transform();
        for (int b = 0; b < 3; ++b) {
            GameObject& bone = world.create("Bone " + std::to_string(b), parent);
            // The joints lie at 0, 1 and 2 along the limb, each bone a child of the one before.
            bone.transform().setLocalPosition({b == 0 ? 0.0f : 1.0f, 0.0f, 0.0f});
            mesh.bones.emplace_back(bone.transform());
            joints.push_back(&bone.transform());
            parent = &bone.transform();
        }
        mesh.grid = {19, 9};
        if (mesh.prepare())
            state.SkipWithError("the grid does not lay out");
        // Each vertex shared between the two bones either side of it along the limb.
        for (const Vec2 vertex : mesh.vertices) {
            // Stopping short of 2 keeps bone at 0 or 1, so bone + 1 stays within the three. A
            // vertex at 1.25 gives 0.75 to bone 1 and 0.25 to bone 2; one at 2.6 is held at 1.999
            // and follows bone 2 almost wholly.
            const float along = std::clamp(vertex.x, 0.0f, 1.999f);
            const int bone = int(along);
            const float share = along - float(bone);
            mesh.weights.push_back({{bone, 1.0f - share}, {bone + 1, share}});
        }
        meshes.push_back(&mesh);
    }
    world.step();
    float degrees = 0.0f;
    std::size_t vertices = 0;
    for (auto _ : state) {
        degrees += 1.0f;
        // The same local angle adds up along the chain: at 10 degrees the bones stand at 10, 20
        // and 30.
        for (Transform* joint : joints)
            joint->setLocalEulerAngles({0.0f, 0.0f, degrees});
        // Restarted each frame, so the counter reports one frame's vertices, not the run's sum.
        vertices = 0;
        for (const SkinnedSpriteMesh* mesh : meshes) {
            const auto skinned = mesh->worldVertices();
            benchmark::DoNotOptimize(skinned.data());
            vertices += skinned.size();
        }
    }
    state.counters["vertices"] = double(vertices);
}
BENCHMARK(skin20MeshesOf200Vertices)->Unit(benchmark::kMicrosecond);

} // namespace
