#pragma once
#include <memory>

#include <gtest/gtest.h>

#include "engine/graphics/MaterialLibrary.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/OffscreenContext.h"
#include "platform/gl/OffscreenTarget.h"

// One offscreen context and renderer for every test of the program; a small scene per test.
class GlFixture : public ::testing::Test {
public:
    static bool IsBackground(glm::u8vec4 p);

protected:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A camera at (0, 0, -5) looking along +z at the origin, 60 degrees vertically.
    static Zephron::RenderView FrontView();
    Zephron::RgbaImage Render(int samples = 0) { return Render(FrontView(), samples); }
    Zephron::RgbaImage Render(const Zephron::RenderView& view, int samples = 0);

    Engine::MeshRenderer* AddMesh(const char* name, Engine::MeshPtr mesh, Engine::MaterialPtr material,
                                  const glm::vec3& position = glm::vec3(0.0f));
    // Puts a material into alpha-blended rendering the way the viewer does.
    static void MakeTransparent(Engine::Material& m, int queue = 3000);

    // Where a world point lands in the picture (column, row from the top).
    static glm::ivec2 PixelOf(const glm::vec3& world);

    static std::unique_ptr<Zephron::OffscreenContext> s_Context;
    static std::unique_ptr<Zephron::GlRenderer> s_Renderer;
    std::unique_ptr<Engine::Scene> m_Scene;
};
