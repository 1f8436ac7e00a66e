// Frame time of the renderer at 1280x720 offscreen, with and without 4x multisampling.
// Draws the built-in viewer scene when it has renderers, otherwise a stand-in body of
// about the avatar's size (skin shell, faint skeleton, half-strength organs).
// Run with LP_NUM_THREADS=2 to see a two-core phone-like budget on llvmpipe.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>

#include <benchmark/benchmark.h>

#include "support/GlBenchmarkMain.h"

#include "engine/app/Application.h"
#include "engine/graphics/MaterialLibrary.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "platform/gl/GlHeaders.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/OffscreenContext.h"
#include "platform/gl/OffscreenTarget.h"
#include "scenes/BuiltinScenes.h"
#include "scenes/ViewerShaders.h"

using namespace Engine;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

void MakeTransparent(Material& m, int queue, float state) {
    m.SetFloat("_Mode", 2);
    m.SetInt("_SrcBlend", 5);
    m.SetInt("_DstBlend", 10);
    m.SetInt("_ZWrite", 0);
    m.EnableKeyword("_ALPHABLEND_ON");
    m.SetRenderQueue(queue);
    m.SetFloat("_TextureState", state);
}

// A stand-in body 1.8 units tall standing on y = -1.9: skin, organs and bones.
void BuildStandIn(Scene& scene) {
    auto skinMaterial = MaterialLibrary::GetOrCreate("BenchSkin", Zephron::ViewerShaders::Skin);
    auto organMaterial = MaterialLibrary::GetOrCreate("BenchOrgan");
    organMaterial->SetMainColor(Color(0.8f, 0.3f, 0.3f, 1));
    MakeTransparent(*organMaterial, 3000, 0.5f);
    auto boneMaterial = MaterialLibrary::GetOrCreate("BenchBone");
    boneMaterial->SetMainColor(Color(0.9f, 0.88f, 0.8f, 1));
    MakeTransparent(*boneMaterial, 3001, 0.1f);

    auto add = [&](const char* name, MeshPtr mesh, MaterialPtr material, glm::vec3 position) {
        SceneObject* o = scene.CreateObject(name);
        o->GetTransform().SetLocalPosition(position);
        o->Attach<MeshRenderer>(std::move(mesh), std::move(material));
    };
    // Skin: head, torso, limbs (about 20k triangles).
    add("Head", MeshShapes::Sphere({0.1f, 0.12f, 0.11f}, 40, 64), skinMaterial, {0, -0.25f, 0});
    add("Torso", MeshShapes::Sphere({0.2f, 0.35f, 0.12f}, 48, 72), skinMaterial, {0, -0.75f, 0});
    for (float side : {-1.0f, 1.0f}) {
        add("Arm", MeshShapes::Sphere({0.05f, 0.38f, 0.05f}, 40, 48), skinMaterial, {side * 0.27f, -0.8f, 0});
        add("Leg", MeshShapes::Sphere({0.08f, 0.48f, 0.08f}, 40, 48), skinMaterial, {side * 0.1f, -1.45f, 0});
    }
    // Organs (about 20k triangles).
    for (int i = 0; i < 20; ++i) {
        const float a = static_cast<float>(i) * 0.7f;
        add("Organ", MeshShapes::Sphere({0.05f, 0.04f, 0.04f}, 22, 24), organMaterial,
            {0.1f * std::sin(a), -0.5f - 0.025f * static_cast<float>(i), 0.02f * std::cos(a)});
    }
    // Bones (about 40k triangles).
    for (int i = 0; i < 200; ++i) {
        const float t = static_cast<float>(i) / 200.0f;
        const float side = (i % 2) ? 1.0f : -1.0f;
        add("Bone", MeshShapes::Sphere({0.012f, 0.03f, 0.012f}, 10, 10), boneMaterial,
            {side * 0.12f * std::sin(t * 9.0f), -0.2f - 1.65f * t, 0.03f * std::cos(t * 13.0f)});
    }
}

struct Bench {
    std::unique_ptr<Zephron::OffscreenContext> context;
    std::unique_ptr<Zephron::GlRenderer> renderer;
    std::unique_ptr<Scene> standIn;
    Scene* scene = nullptr;
    Zephron::RenderView view;
    std::size_t triangles = 0;

    Bench() {
        context = Zephron::OffscreenContext::Create();
        if (!context) return;
        renderer = std::make_unique<Zephron::GlRenderer>();
        if (!renderer->Init()) return;
        Screen::SetSize(kWidth, kHeight);
        Zephron::RegisterBuiltinScenes();
        SceneManager::LoadNow(Zephron::VIEWER_SCENE);
        scene = SceneManager::Current();
        Bounds all;
        bool any = false;
        if (scene)
            for (Component* c : scene->Components())
                if (auto* r = dynamic_cast<MeshRenderer*>(c); r && r->GetMesh() && r->IsLive()) {
                    if (!any) all = r->WorldBounds();
                    all.Encapsulate(r->WorldBounds());
                    any = true;
                }
        if (!any) {
            standIn = std::make_unique<Scene>(99, "Stand-in");
            BuildStandIn(*standIn);
            scene = standIn.get();
            all = Bounds::FromMinMax({-0.35f, -1.9f, -0.15f}, {0.35f, -0.1f, 0.15f});
        }
        // The whole body in view, as the viewer's default camera shows it.
        const float distance = all.Size().y * 0.5f / std::tan(glm::radians(30.0f)) * 1.1f;
        view = Zephron::RenderView::LookAt(all.center - glm::vec3(0, 0, distance), all.center, 60.0f,
                                           static_cast<float>(kWidth) / kHeight);
    }
};

Bench& Shared() {
    static Bench bench;
    return bench;
}

bool Prepare(benchmark::State& state, Bench& b, Zephron::OffscreenTarget& target, int samples) {
    if (!b.renderer || !b.renderer->IsReady()) {
        state.SkipWithError("no OpenGL ES context");
        return false;
    }
    if (!target.Create(kWidth, kHeight, samples)) {
        state.SkipWithError("no offscreen target");
        return false;
    }
    target.Bind();
    b.renderer->Render(*b.scene, b.view, kWidth, kHeight);  // uploads the meshes
    glFinish();
    return true;
}

void Report(benchmark::State& state, const Bench& b, const Zephron::OffscreenTarget& target) {
    state.counters["triangles"] = static_cast<double>(b.renderer->LastFrame().triangles);
    state.counters["drawCalls"] = b.renderer->LastFrame().drawCalls;
    state.counters["samples"] = target.Samples();
    state.SetLabel(b.standIn ? "stand-in body" : "built-in viewer scene");
}

// One frame drawn and waited for: the time from the first draw call to the finished picture.
void BM_FrameLatency1280x720(benchmark::State& state) {
    Bench& b = Shared();
    Zephron::OffscreenTarget target;
    if (!Prepare(state, b, target, static_cast<int>(state.range(0)))) return;
    for (auto _ : state) {
        b.renderer->Render(*b.scene, b.view, kWidth, kHeight);
        glFinish();
    }
    Report(state, b, target);
}
BENCHMARK(BM_FrameLatency1280x720)->ArgName("msaa")->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// Frames drawn one after another as a window's loop does (each handed over with a
// flush, so one frame's rasterising overlaps the next one's geometry): time per frame
// in a run of eight.
void BM_FrameThroughput1280x720(benchmark::State& state) {
    Bench& b = Shared();
    Zephron::OffscreenTarget target;
    if (!Prepare(state, b, target, static_cast<int>(state.range(0)))) return;
    constexpr int kRun = 8;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRun; ++i) {
            b.renderer->Render(*b.scene, b.view, kWidth, kHeight);
            glFlush();
        }
        glFinish();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count() / kRun);
    }
    Report(state, b, target);
}
BENCHMARK(BM_FrameThroughput1280x720)->ArgName("msaa")->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->UseManualTime();

// A frame with the picture resolved and read back, as a screenshot costs.
void BM_RenderAndReadPicture1280x720(benchmark::State& state) {
    Bench& b = Shared();
    Zephron::OffscreenTarget target;
    if (!Prepare(state, b, target, 4)) return;
    for (auto _ : state) {
        target.Bind();
        b.renderer->Render(*b.scene, b.view, kWidth, kHeight);
        benchmark::DoNotOptimize(target.Read());
    }
    Report(state, b, target);
}
BENCHMARK(BM_RenderAndReadPicture1280x720)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return RunGlBenchmarks(argc, argv); }
