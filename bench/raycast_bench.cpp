// Tap ray casts against a mesh collider of a closed, lumpy, body-like surface, and the
// build of the mesh's bounding volume hierarchy. Benchmark arguments are triangle counts.
//
// Run with --benchmark_repetitions=N to get the median of N runs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/CollisionMesh.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/TriangleBvh.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "scenes/ViewerLayers.h"
#include "support/RayReference.h"

namespace {

using SurfaceMesh = RayReference::Mesh;

// Times nearest-hit ray queries through the physics world and directly on a triangle hierarchy,
// and the building of that hierarchy. Meshes, probe rays and scenes are made on first use, outside
// the timed loops, and kept in static maps keyed by the benchmark argument, so repeated calls
// reuse them. The two scene benchmarks must go through UseOnly before they cast, because their
// scenes stay alive side by side. The casting loops cycle through a fixed set of rays and report
// the share that hit.
constexpr float kPi = 3.14159265358979f;

// Callers keep the returned reference while other sizes may be added; that works because std::map
// doesn't move its elements on insertion.
const SurfaceMesh& Body(int triangles) {
    static std::map<int, SurfaceMesh> made;
    auto it = made.find(triangles);
    if (it == made.end()) it = made.emplace(triangles, RayReference::ClosedBody(triangles)).first;
    return it->second;
}

// Rays from a sphere of radius 4 around the body towards random points on its triangles.
std::vector<Engine::Ray> MakeProbes(const SurfaceMesh& mesh, std::size_t count) {
    // The fixed seed gives the same rays on each run, so timings of the same mesh can be compared.
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // Both bounds are inclusive, hence the - 1. The mesh needs at least one triangle, since with
    // none the unsigned subtraction would wrap round.
    std::uniform_int_distribution<std::size_t> pick(0, mesh.indices.size() / 3 - 1);
    std::vector<Engine::Ray> probes;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t t = pick(rng);
        float u = unit(rng), v = unit(rng);
        // Two uniform numbers cover a parallelogram, twice the triangle. Pairs beyond the diagonal
        // are folded back: u = 0.8, v = 0.6 becomes 0.2 and 0.4, which lies inside and keeps the
        // points evenly spread.
        if (u + v > 1.0f) {
            u = 1.0f - u;
            v = 1.0f - v;
        }
        const glm::vec3 a = mesh.positions[mesh.indices[3 * t]];
        const glm::vec3 b = mesh.positions[mesh.indices[3 * t + 1]];
        const glm::vec3 c = mesh.positions[mesh.indices[3 * t + 2]];
        const glm::vec3 target = a + (b - a) * u + (c - a) * v;
        // A uniform height z with a uniform angle spreads points evenly over a sphere's area. s is
        // the circle's radius at that height: z = 0.6 gives s = 0.8, so after scaling by 4 the
        // origin is 2.4 up and 3.2 from the axis.
        const float z = 1.0f - 2.0f * unit(rng), angle = 2.0f * kPi * unit(rng), s = std::sqrt(1.0f - z * z);
        const glm::vec3 origin = glm::vec3(s * std::cos(angle), z, s * std::sin(angle)) * 4.0f;
        probes.push_back({origin, glm::normalize(target - origin)});
    }
    return probes;
}

// Must stay a power of two: the loops wrap their index with & (kProbeCount - 1), so index 16384
// becomes 0 again.
constexpr std::size_t kProbeCount = 1 << 14;

// The scenes made for the runs. They are kept for repetitions and never destroyed; all
// but the one in use are switched off, so only its colliders are in the physics world.
std::vector<Engine::Scene*>& Scenes() {
    static std::vector<Engine::Scene*> scenes;
    return scenes;
}

// The scene must already be in Scenes(); otherwise the others are switched off and it isn't
// switched on.
void UseOnly(Engine::Scene* scene) {
    for (Engine::Scene* s : Scenes())
        for (Engine::SceneObject* root : s->RootObjects()) root->SetActive(s == scene);
}

// A scene with one body-part object carrying the mesh collider, on the selection layer.
struct BodyScene {
    Engine::Scene scene{0, "raycast bench"};
    std::vector<Engine::Ray> probes;
    explicit BodyScene(int triangles) {
        Zephron::RegisterViewerLayers();
        const SurfaceMesh& mesh = Body(triangles);
        Engine::SceneObject* body = scene.CreateObject("Body");
        body->SetLayer(std::string_view("3DBodyParts"));
        body->GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
        body->Attach<Engine::MeshCollider>(Engine::CollisionMesh::Create(mesh.positions, mesh.indices));
        probes = MakeProbes(mesh, kProbeCount);
        // The probes were aimed in the mesh's own space, while the body stands one unit higher.
        // Raising the origins by the same amount keeps the aim, and the directions need no change.
        for (auto& p : probes) p.origin.y += 1.0f;
    }
};

// Switches the scene on at each call, not just when it is made, since another benchmark may have
// switched it off in between. Scenes() holds a pointer into the BodyScene, so that object has to
// stay where it is.
BodyScene& SceneFor(int triangles) {
    static std::map<int, BodyScene*> made;
    auto it = made.find(triangles);
    if (it == made.end()) {
        it = made.emplace(triangles, new BodyScene(triangles)).first;
        Scenes().push_back(&it->second->scene);
    }
    UseOnly(&it->second->scene);
    return *it->second;
}

// The tap path: Physics::NearestHit against the collider's layer, nearest hit.
void BM_MeshColliderRayCast(benchmark::State& state) {
    const int triangles = static_cast<int>(state.range(0));
    BodyScene& body = SceneFor(triangles);
    const int mask = Engine::Layers::Mask({"3DBodyParts"});
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        Engine::RayHit hit;
        hits += Engine::Physics::NearestHit(body.probes[i++ & (kProbeCount - 1)], hit, Engine::Physics::Infinity, mask);
        benchmark::DoNotOptimize(hit.distance);
    }
    state.counters["triangles"] = triangles;
    // Counts the whole physics world, so a number above this scene's one collider would show that
    // another scene is still taking part.
    state.counters["colliders"] = static_cast<double>(Engine::Physics::Colliders().size());
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

// The hierarchy alone, in the mesh's own space.
void BM_BvhRayCast(benchmark::State& state) {
    const int triangles = static_cast<int>(state.range(0));
    const SurfaceMesh& mesh = Body(triangles);
    // The library may call this function several times while it settles the iteration count;
    // keeping the hierarchy saves rebuilding it each time.
    static std::map<int, std::unique_ptr<Engine::TriangleBvh>> built;
    auto& bvh = built[triangles];
    if (!bvh) bvh = std::make_unique<Engine::TriangleBvh>(mesh.positions, mesh.indices);
    static std::map<int, std::vector<Engine::Ray>> probeSets;
    auto& probes = probeSets[triangles];
    if (probes.empty()) probes = MakeProbes(mesh, kProbeCount);
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Engine::Ray& p = probes[i++ & (kProbeCount - 1)];
        Engine::TriangleBvh::Hit hit;
        // No object transform is involved here, so the probes are used as made, without the lift
        // that BodyScene gives them.
        hits += bvh->NearestHit(p.origin, p.direction, INFINITY, hit);
        benchmark::DoNotOptimize(hit.distance);
    }
    state.counters["triangles"] = triangles;
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

// A tap on a scene of many body parts: `range` mesh colliders of 2000 triangles each,
// in groups of 25 under turned and scaled parents, about as many as the avatar has.
void BM_ManyCollidersRayCast(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    static std::map<int, Engine::Scene*> made;
    static std::map<int, std::vector<Engine::Ray>> probeSets;
    if (!made.count(count)) {
        Zephron::RegisterViewerLayers();
        auto* scene = new Engine::Scene(0, "many parts");
        const SurfaceMesh& mesh = Body(2000);
        // One collision mesh serves all the parts, so their number changes the colliders and not
        // the geometry.
        auto shared = Engine::CollisionMesh::Create(mesh.positions, mesh.indices);
        Engine::SceneObject* group = nullptr;
        for (int i = 0; i < count; ++i) {
            // Part 0 opens the first group, so group is set before any part uses it. Part 57 falls
            // in group 2, turned by 0.2 radians, at column 2 and row 1, which gives the local
            // position (0, -0.5, 0.1).
            if (i % 25 == 0) {
                group = scene->CreateObject("group");
                group->GetTransform().SetLocalRotation(glm::angleAxis(0.1f * static_cast<float>(i / 25), glm::vec3(0, 1, 0)));
                group->GetTransform().SetLocalScale(glm::vec3(0.9f, 1.0f, 1.1f));
            }
            Engine::SceneObject* part = scene->CreateObject("part", group);
            part->SetLayer(std::string_view("3DBodyParts"));
            part->GetTransform().SetLocalPosition({0.25f * static_cast<float>(i % 25 % 5) - 0.5f,
                                                   0.5f * static_cast<float>(i % 25 / 5) - 1.0f,
                                                   0.05f * static_cast<float>(i / 25)});
            part->GetTransform().SetLocalScale(glm::vec3(0.3f));
            part->Attach<Engine::MeshCollider>(shared);
        }
        made[count] = scene;
        Scenes().push_back(scene);
        std::mt19937 rng(99);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        auto& probes = probeSets[count];
        // Parallel rays along +z, starting at z = -3 and spread over an area 1.6 wide and 2.4
        // high. They aren't aimed at parts, so some may pass between them.
        for (std::size_t i = 0; i < kProbeCount; ++i)
            probes.push_back({{unit(rng) * 0.8f, unit(rng) * 1.2f, -3.0f}, {0.0f, 0.0f, 1.0f}});
    }
    UseOnly(made[count]);
    const auto& probes = probeSets[count];
    const int mask = Engine::Layers::Mask({"3DBodyParts"});
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        Engine::RayHit hit;
        hits += Engine::Physics::NearestHit(probes[i++ & (kProbeCount - 1)], hit, Engine::Physics::Infinity, mask);
        benchmark::DoNotOptimize(hit.distance);
    }
    state.counters["colliders"] = static_cast<double>(Engine::Physics::Colliders().size());
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void BM_BvhBuild(benchmark::State& state) {
    const int triangles = static_cast<int>(state.range(0));
    const SurfaceMesh& mesh = Body(triangles);
    // The hierarchy is also destroyed within each iteration, so the time covers freeing it as well
    // as building it.
    for (auto _ : state) {
        Engine::TriangleBvh bvh(mesh.positions, mesh.indices);
        benchmark::DoNotOptimize(bvh.TriangleCount());
    }
    // The timed hierarchies are gone by now, so one more is built, untimed, to read the statistics
    // from.
    const Engine::TriangleBvh bvh(mesh.positions, mesh.indices);
    const auto stats = bvh.ComputeStats();
    state.counters["triangles"] = static_cast<double>(bvh.TriangleCount());
    state.counters["nodes"] = static_cast<double>(stats.nodes);
    state.counters["leaves"] = static_cast<double>(stats.leaves);
    state.counters["depth"] = stats.depth;
}

}  // namespace

BENCHMARK(BM_MeshColliderRayCast)->Arg(10000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_BvhRayCast)->Arg(10000)->Arg(100000)->Arg(1000000);
// 200 parts make eight groups of 25, turned from 0 to 0.7 radians.
BENCHMARK(BM_ManyCollidersRayCast)->Arg(200);
BENCHMARK(BM_BvhBuild)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
