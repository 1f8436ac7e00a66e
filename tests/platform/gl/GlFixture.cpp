/*
 * Supplies the GL tests with a shared offscreen context and renderer and a new scene for each
 * test. A test fills the scene through AddMesh, draws it with Render into a temporary target and
 * finds pixels with PixelOf, which projects through the view that Render uses by default. The
 * context has to exist before the renderer is initialised.
 */
#include "GlFixture.h"

#include <cstdlib>

#include "scenes/ViewerShaders.h"

// Declared before the renderer because statics are destroyed in reverse order: the renderer goes
// while its context still exists.
std::unique_ptr<Zephron::OffscreenContext> GlFixture::s_Context;
std::unique_ptr<Zephron::GlRenderer> GlFixture::s_Renderer;

void GlFixture::SetUpTestSuite() {
    // Runs once per suite, so later suites reuse the first one's context.
    if (s_Context) return;
    // Set before the context is created; the final 0 keeps a value already in the environment.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    s_Context = Zephron::OffscreenContext::Create();
    ASSERT_NE(s_Context, nullptr) << "no offscreen OpenGL ES 3.0 context";
    s_Renderer = std::make_unique<Zephron::GlRenderer>();
    ASSERT_TRUE(s_Renderer->Init());
}

// Left empty so that the context outlives the suite.
void GlFixture::TearDownTestSuite() {}

void GlFixture::SetUp() {
    ASSERT_NE(s_Context, nullptr);
    ASSERT_TRUE(s_Renderer && s_Renderer->IsReady());
    Engine::MaterialLibrary::Clear();
    Zephron::ViewerShaders::Register();  // the renderer draws the viewer's materials
    m_Scene = std::make_unique<Engine::Scene>(0, "Test");
}

void GlFixture::TearDown() { m_Scene.reset(); }

Zephron::RenderView GlFixture::FrontView() {
    Zephron::RenderView v = Zephron::RenderView::LookAt({0, 0, -5}, {0, 0, 0}, 60.0f,
                                                        static_cast<float>(kWidth) / kHeight);
    v.background = Engine::Color(0, 0, 0, 1);
    return v;
}

Zephron::RgbaImage GlFixture::Render(const Zephron::RenderView& view, int samples) {
    Zephron::OffscreenTarget target;
    EXPECT_TRUE(target.Create(kWidth, kHeight, samples));
    target.Bind();
    s_Renderer->Render(*m_Scene, view, kWidth, kHeight);
    return target.Read();
}

Engine::MeshRenderer* GlFixture::AddMesh(const char* name, Engine::MeshPtr mesh, Engine::MaterialPtr material,
                                         const glm::vec3& position) {
    Engine::SceneObject* o = m_Scene->CreateObject(name);
    o->GetTransform().SetLocalPosition(position);
    return o->Attach<Engine::MeshRenderer>(std::move(mesh), std::move(material));
}

void GlFixture::MakeTransparent(Engine::Material& m, int queue) {
    m.SetFloat("_Mode", 2);
    m.SetInt("_SrcBlend", 5);
    m.SetInt("_DstBlend", 10);
    m.SetInt("_ZWrite", 0);
    // Just one of the three alpha keywords stays on, whatever the material had before.
    m.DisableKeyword("_ALPHATEST_ON");
    m.EnableKeyword("_ALPHABLEND_ON");
    m.DisableKeyword("_ALPHAPREMULTIPLY_ON");
    m.SetRenderQueue(queue);
}

glm::ivec2 GlFixture::PixelOf(const glm::vec3& world) {
    const Zephron::RenderView v = FrontView();
    const glm::vec4 clip = v.projection * v.view * glm::vec4(world, 1.0f);
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    const int x = static_cast<int>((ndc.x * 0.5f + 0.5f) * kWidth);
    const int yUp = static_cast<int>((ndc.y * 0.5f + 0.5f) * kHeight);
    // Flips to rows from the top: the origin gives x = 80 and yUp = 60, so row 120 - 1 - 60 = 59.
    // Nothing is clamped, so points outside the view give positions outside the picture.
    return {x, kHeight - 1 - yUp};
}

bool GlFixture::IsBackground(glm::u8vec4 p) { return p.r < 3 && p.g < 3 && p.b < 3; }
