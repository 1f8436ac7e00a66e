#include <gtest/gtest.h>

#include <EGL/egl.h>

#include <algorithm>
#include <cstdlib>
#include <array>
#include <memory>
#include <mutex>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_STATIC
#define STBI_NO_SIMD  // the tests are built unoptimised
#define STBI_ONLY_PNG
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#pragma GCC diagnostic pop

#include "bridge/HostLink.h"
#include "engine/app/LiveCounts.h"
#include "engine/app/Log.h"
#include "host/HostCommands.h"
#include "platform/gl/GlHeaders.h"
#include "platform/gl/GlObjectCensus.h"
#include "platform/jni/HostView.h"
#include "platform/jni/PbufferWindow.h"
#include "platform/jni/ViewerHost.h"

using Zephron::GlObjectCensus;
using Zephron::Jni::HostView;
using Zephron::Jni::PbufferWindow;
using Zephron::Jni::ViewerHost;

namespace {

constexpr int PICTURE_WIDTH = 90, PICTURE_HEIGHT = 160;

// What a phone does to the view; each cycle does them all, in an order of its own.
enum class Op { Detach, LoseContext, Attach, Resize, Pause, Resume, Trim };
const char* OP_NAMES[] = {"detach", "lose the context", "attach", "resize", "pause", "resume", "trim memory"};

bool SameCensus(const GlObjectCensus& a, const GlObjectCensus& b) {
    return a.buffers == b.buffers && a.textures == b.textures && a.vertexArrays == b.vertexArrays &&
           a.framebuffers == b.framebuffers && a.renderbuffers == b.renderbuffers && a.programs == b.programs &&
           a.shaders == b.shaders;
}

std::string Show(const GlObjectCensus& c) {
    return fmt::format("buffers {} textures {} vertex arrays {} framebuffers {} renderbuffers {} programs {} shaders {}",
                       c.buffers, c.textures, c.vertexArrays, c.framebuffers, c.renderbuffers, c.programs, c.shaders);
}

// A host that takes every message and keeps only the pictures (ZEPHRON_PICTURE).
class QuietHost : public HostLink {
public:
    void ArDataRequest(int id, const std::string& param) override {
        std::lock_guard<std::mutex> lock(mutex);
        if (id == 40) pictures.push_back(param);
    }
    void ArDataRequest(int id) override { ArDataRequest(id, {}); }
    std::vector<std::string> Pictures() {
        std::lock_guard<std::mutex> lock(mutex);
        return pictures;
    }

private:
    std::mutex mutex;
    std::vector<std::string> pictures;
};

// A picture answer's PNG as RGBA rows from the bottom (the order of the view's
// pixels), with its size; empty when it does not decode.
struct Answer {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

Answer Decode(const std::string& base64) {
    const std::vector<std::uint8_t> png = Zephron::FromBase64(base64);
    Answer answer;
    int channels = 0;
    stbi_set_flip_vertically_on_load(1);
    stbi_uc* data = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &answer.width, &answer.height,
                                          &channels, 4);
    if (!data) return {};
    answer.rgba.assign(data, data + static_cast<std::size_t>(answer.width) * static_cast<std::size_t>(answer.height) * 4);
    stbi_image_free(data);
    return answer;
}

// The viewer drawing into a pbuffer view, its frames stepped on this thread.
class HostViewLifecycleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Every context made again compiles the same shaders again: the driver's shader
        // cache (a phone's driver keeps one too) makes that quick, in a folder of the
        // build. Pictures this small draw as fast on one thread of the software
        // rasteriser, and then other tests running at the same time do not slow them.
        setenv("MESA_SHADER_CACHE_DISABLE", "false", 1);
        setenv("MESA_SHADER_CACHE_DIR", ZEPHRON_BINARY_DIR "/mesa-shader-cache", 0);
        setenv("LP_NUM_THREADS", "1", 0);
    }
    void SetUp() override {
        viewer.SetHostLink(&host);
        Engine::Log::SetSink(viewer.GetWorld(), [this](Engine::LogLevel level, const std::string& text) {
            std::lock_guard<std::mutex> lock(mutex);
            if (level == Engine::LogLevel::Error) errors.push_back(text);
        });
        view.Install(viewer);
        ASSERT_TRUE(viewer.Create(PICTURE_WIDTH, PICTURE_HEIGHT));
    }
    void TearDown() override {
        viewer.Destroy();
        view.Uninstall(viewer);
    }

    void Attach(int width, int height) {
        viewer.SetScreenSize(width, height);
        ASSERT_TRUE(view.AttachWindow(viewer, std::make_unique<PbufferWindow>(width, height)));
    }
    // A frame that moves nothing on (no time passes), so that pictures compare.
    bool StillFrame() { return viewer.Step(0.0f); }
    // The avatar beamed in (without a window, which is quicker), and then the frame
    // rate on screen (smoothed over frames) at rest: from then on still frames show the
    // same picture. Then the view is attached, and drawn in a fresh context: one that
    // holds what this picture needs (the intro built shader variants it needs no more).
    void Settle() {
        for (int i = 0; i < 900; ++i) ASSERT_TRUE(viewer.Step(1.0f / 60));
        for (int i = 0; i < 1000; ++i) ASSERT_TRUE(StillFrame());
        Attach(PICTURE_WIDTH, PICTURE_HEIGHT);
        ASSERT_TRUE(StillFrame());
    }
    // How many pixels of a picture are not the background (the one of the first pixel).
    static std::size_t Drawn(const std::vector<unsigned char>& picture) {
        std::size_t drawn = 0;
        for (std::size_t i = 0; i + 3 < picture.size(); i += 4)
            if (!std::equal(picture.begin() + i, picture.begin() + i + 4, picture.begin())) ++drawn;
        return drawn;
    }

    // The picture the view shows now, RGBA rows from the bottom; empty without one.
    std::vector<unsigned char> Picture() {
        std::vector<unsigned char> pixels;
        viewer.Exclusive([&] {
            auto& surface = view.Surface();
            if (!surface.HasWindow()) return;
            surface.WithContext([&] {
                if (eglGetCurrentSurface(EGL_DRAW) == EGL_NO_SURFACE) return;
                pixels.assign(static_cast<std::size_t>(surface.Width()) * surface.Height() * 4, 0);
                glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
                glPixelStorei(GL_PACK_ALIGNMENT, 1);
                glReadPixels(0, 0, surface.Width(), surface.Height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            });
        });
        return pixels;
    }
    GlObjectCensus Census() {
        GlObjectCensus census;
        viewer.Exclusive([&] { view.Surface().WithContext([&] { census = GlObjectCensus::Take(); }); });
        return census;
    }
    Engine::LiveCounts Counts() {
        Engine::LiveCounts counts;
        viewer.Exclusive([&] { counts = Engine::LiveCounts::Now(); });
        return counts;
    }
    // Takes the context away behind the view's back, as a phone may in the background.
    void LoseContext() {
        viewer.Exclusive([&] {
            auto& surface = view.Surface();
            if (surface.Context() == EGL_NO_CONTEXT) return;
            if (eglGetCurrentContext() == surface.Context())
                eglMakeCurrent(surface.Display(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(surface.Display(), surface.Context());
        });
    }
    std::vector<std::string> Errors() {
        std::lock_guard<std::mutex> lock(mutex);
        return errors;
    }

    QuietHost host;
    ViewerHost viewer;
    HostView view{PbufferWindow::Platform()};
    std::mutex mutex;
    std::vector<std::string> errors;
};

TEST_F(HostViewLifecycleTest, FramesDrawIntoTheWindowOnlyWhileItIsThereAndShown) {
    Attach(PICTURE_WIDTH, PICTURE_HEIGHT);
    ASSERT_TRUE(StillFrame());
    EXPECT_EQ(view.Surface().FramesDrawn(), 1u);
    EXPECT_FALSE(Picture().empty());
    view.DetachWindow(viewer);
    ASSERT_TRUE(StillFrame());
    EXPECT_EQ(view.Surface().FramesDrawn(), 1u);  // no window: not drawn
    Attach(PICTURE_WIDTH, PICTURE_HEIGHT);
    viewer.Pause();
    EXPECT_FALSE(StillFrame());
    viewer.Resume();
    ASSERT_TRUE(StillFrame());
    EXPECT_EQ(view.Surface().FramesDrawn(), 2u);
    // Once the host says the window goes, nothing draws into it, even before the frame
    // thread has let go of it.
    view.Surface().WindowGoing();
    ASSERT_TRUE(StillFrame());
    EXPECT_EQ(view.Surface().FramesDrawn(), 2u);
    // A window handed over before it went is never drawn into; one handed over after is.
    auto held = std::make_unique<PbufferWindow>(PICTURE_WIDTH, PICTURE_HEIGHT);
    const std::uint64_t goings = view.Surface().WindowGoings();
    view.Surface().WindowGoing();
    viewer.Exclusive([&] { view.Surface().SetWindow(std::move(held), goings); });
    ASSERT_TRUE(StillFrame());
    EXPECT_EQ(view.Surface().FramesDrawn(), 2u);
    Attach(PICTURE_WIDTH, PICTURE_HEIGHT);
    ASSERT_TRUE(StillFrame());
    EXPECT_EQ(view.Surface().FramesDrawn(), 3u);
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// The host's picture request is answered with the view as it shows: before any window
// there is nothing to draw with (an error line, an empty answer); then the PNG is the
// view's picture, at the size asked for, and asking leaves the view's GL objects as
// they were; a view taken out answers no more.
TEST_F(HostViewLifecycleTest, APictureRequestIsAnsweredWithTheView) {
    ASSERT_TRUE(viewer.PostMessage(140, u"32;48"));
    ASSERT_TRUE(StillFrame());
    EXPECT_EQ(host.Pictures(), std::vector<std::string>{""});
    EXPECT_EQ(Errors(), std::vector<std::string>{"No picture can be drawn: the view has not been shown yet"});

    Settle();
    const std::vector<unsigned char> shown = Picture();
    const GlObjectCensus census = Census();
    static_assert(PICTURE_WIDTH == 90 && PICTURE_HEIGHT == 160);
    ASSERT_TRUE(viewer.PostMessage(140, u"90;160"));
    ASSERT_TRUE(viewer.PostMessage(140, u"45;40"));
    ASSERT_TRUE(StillFrame());
    const std::vector<std::string> pictures = host.Pictures();
    ASSERT_EQ(pictures.size(), 3u);
    const Answer whole = Decode(pictures[1]), part = Decode(pictures[2]);
    ASSERT_EQ(whole.width, PICTURE_WIDTH);
    ASSERT_EQ(whole.height, PICTURE_HEIGHT);
    EXPECT_EQ(part.width, 45);
    EXPECT_EQ(part.height, 40);
    // The same frame, drawn with smoothed edges: the pixels differ only along edges.
    ASSERT_EQ(whole.rgba.size(), shown.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < shown.size(); i += 4)
        for (std::size_t c = 0; c < 3; ++c)
            if (std::abs(int{shown[i + c]} - int{whole.rgba[i + c]}) > 48) {
                ++differ;
                break;
            }
    EXPECT_GT(Drawn(whole.rgba), shown.size() / 4 / 10);
    EXPECT_LT(differ, Drawn(shown) / 10) << differ << " of " << Drawn(shown) << " drawn pixels differ";
    EXPECT_TRUE(SameCensus(Census(), census)) << Show(Census()) << "\n" << Show(census);
    EXPECT_EQ(Errors().size(), 1u);

    // Taken out of the viewer, the view answers no more.
    ASSERT_TRUE(viewer.Destroy());
    view.Uninstall(viewer);
    ASSERT_TRUE(viewer.Create(PICTURE_WIDTH, PICTURE_HEIGHT));
    ASSERT_TRUE(viewer.PostMessage(140, u"32;48"));
    ASSERT_TRUE(StillFrame());
    EXPECT_EQ(host.Pictures().size(), 4u);
    EXPECT_EQ(host.Pictures().back(), "");
    EXPECT_EQ(Errors().back(), "No picture can be drawn: this viewer has no renderer");
}

// A lost context is made again with everything in it, and the picture comes back as
// it was; a trim while hidden frees the context, which the next frame makes again.
TEST_F(HostViewLifecycleTest, ALostContextAndATrimComeBackToTheSamePicture) {
    Settle();
    const std::vector<unsigned char> before = Picture();
    const GlObjectCensus census = Census();
    ASSERT_GT(Drawn(before), before.size() / 4 / 10);  // the avatar and the controls
    ASSERT_GT(census.Total(), 0u);
    LoseContext();
    ASSERT_TRUE(StillFrame());
    EXPECT_EQ(view.Surface().ContextsMade(), 2u);
    EXPECT_EQ(Picture(), before);
    EXPECT_TRUE(SameCensus(Census(), census)) << Show(Census()) << "\n" << Show(census);
    EXPECT_EQ(Errors(), std::vector<std::string>{"The OpenGL ES context was lost; it is made again"});

    // On show, a light trim frees nothing; hidden, the context goes.
    viewer.TrimMemory(10);
    EXPECT_NE(view.Surface().Context(), EGL_NO_CONTEXT);
    viewer.Pause();
    viewer.TrimMemory(20);
    EXPECT_EQ(view.Surface().Context(), EGL_NO_CONTEXT);
    viewer.Resume();
    ASSERT_TRUE(StillFrame());
    EXPECT_EQ(view.Surface().ContextsMade(), 3u);
    EXPECT_EQ(Picture(), before);
    EXPECT_TRUE(SameCensus(Census(), census)) << Show(Census());
}

// The lifecycle a phone puts the view through, a thousand times: every order of
// detaching, losing the context, attaching, resizing, pausing and resuming (and then
// orders with a trim among them), with frames between. After each cycle the view is
// back, and the next picture, the GL objects and what is alive are as before it.
TEST_F(HostViewLifecycleTest, AThousandCyclesInEveryOrder) {
    Settle();
    const std::vector<unsigned char> picture = Picture();
    const GlObjectCensus census = Census();
    const Engine::LiveCounts counts = Counts();
    ASSERT_GT(Drawn(picture), picture.size() / 4 / 10);

    std::vector<Op> order = {Op::Detach, Op::LoseContext, Op::Attach, Op::Resize, Op::Pause, Op::Resume};
    std::sort(order.begin(), order.end());
    std::mt19937 random(1000);
    int cycles = 0;
    bool everyOrderDone = false;
    while (cycles < 1000) {
        std::vector<Op> ops = order;
        if (everyOrderDone) {
            ops.push_back(Op::Trim);
            std::shuffle(ops.begin(), ops.end(), random);
        }
        std::string done;
        for (Op op : ops) {
            done += std::string(done.empty() ? "" : ", ") + OP_NAMES[static_cast<int>(op)];
            switch (op) {
                case Op::Detach: view.DetachWindow(viewer); break;
                case Op::LoseContext: LoseContext(); break;
                case Op::Attach: Attach(PICTURE_WIDTH, PICTURE_HEIGHT); break;
                case Op::Resize: Attach(PICTURE_WIDTH * 2, PICTURE_HEIGHT / 2); break;
                case Op::Pause: viewer.Pause(); break;
                case Op::Resume: viewer.Resume(); break;
                case Op::Trim: viewer.TrimMemory(80); break;
            }
            StillFrame();  // refused while paused
        }
        // Back on show, as it was.
        viewer.Resume();
        Attach(PICTURE_WIDTH, PICTURE_HEIGHT);
        ASSERT_TRUE(StillFrame()) << done;
        ASSERT_EQ(Picture(), picture) << "cycle " << cycles << ": " << done;
        const GlObjectCensus now = Census();
        ASSERT_TRUE(SameCensus(now, census)) << "cycle " << cycles << ": " << done << "\n" << Show(now);
        // Routines aside: a pause and a resume each start a two-second timer, which
        // still frames do not run out (they are counted at the end).
        Engine::LiveCounts alive = Counts();
        alive.routines = counts.routines;
        ASSERT_EQ(alive, counts) << "cycle " << cycles << ": " << done;
        ++cycles;
        if (!everyOrderDone) everyOrderDone = !std::next_permutation(order.begin(), order.end());
    }
    EXPECT_TRUE(everyOrderDone);
    for (int i = 0; i < 180; ++i) ASSERT_TRUE(viewer.Step(1.0f / 60));
    EXPECT_EQ(Counts(), counts);
    for (const std::string& e : Errors())
        ASSERT_EQ(e, "The OpenGL ES context was lost; it is made again") << "no other error";
}

}  // namespace
