/*
 * Runs the viewer in a desktop window: a GLFW window with an OpenGL ES 3.0 context, the engine's
 * world and, on the right, an optional ImGui panel. Run sets things up in a fixed order, then
 * loops: poll events, measure the layout, take a step length from the clock or the script, step
 * the world, draw, swap. GLFW callbacks find the Viewer through the window's user pointer and turn
 * input into touches, host messages or queued key releases. Close undoes what was set up, also
 * after a setup that stopped halfway.
 */
#include "platform/desktop/ViewerWindow.h"

// GLFW must not pull in a desktop GL header: the renderer speaks OpenGL ES 3.0.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "bridge/ARAPI.h"
#include "engine/app/Application.h"
#include "engine/app/LiveCounts.h"
#include "engine/app/Log.h"
#include "engine/app/World.h"
#include "engine/app/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/touch/Input.h"
#include "host/DesktopHost.h"
#include "host/MouseTouch.h"
#include "platform/desktop/HostPanel.h"
#include "platform/desktop/ImGuiGles.h"
#include "platform/desktop/KeyTrickle.h"
#include "platform/desktop/StepKeys.h"
#include "platform/desktop/OutputFile.h"
#include "platform/desktop/ScenePicture.h"
#include "platform/desktop/ShotCommand.h"
#include "platform/gl/GlHeaders.h"
#include "platform/gl/GlObjectCensus.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/Image.h"
#include "platform/gl/LoadedScene.h"
#include "platform/gl/PictureAnswer.h"
#include "platform/headless/ScriptPlayer.h"
#include "scenes/BuiltinScenes.h"

namespace Zephron {

namespace {

// Width of the host panel, in window units.
constexpr float PANEL_WIDTH = 460.0f;
// The longest frame step in real time: a stall (a dragged window, a breakpoint)
// does not turn into a jump of the animations.
constexpr float MAX_REAL_STEP = 0.1f;

bool IsModifierKey(int key) {
    switch (key) {
        case GLFW_KEY_LEFT_SHIFT: case GLFW_KEY_RIGHT_SHIFT: case GLFW_KEY_LEFT_CONTROL: case GLFW_KEY_RIGHT_CONTROL:
        case GLFW_KEY_LEFT_ALT: case GLFW_KEY_RIGHT_ALT: case GLFW_KEY_LEFT_SUPER: case GLFW_KEY_RIGHT_SUPER: return true;
        default: return false;
    }
}

// Letters and digits are mapped by offset, which needs A to Z and Digit0 to Digit9 to be
// consecutive in Engine::Key: GLFW_KEY_D is GLFW_KEY_A + 3 and becomes Key::A + 3. Keypad digits
// give the same keys as the top row. A key without a counterpart gives none, and OnKey then queues
// nothing.
std::optional<Engine::Key> KeyOf(int key) {
    using Engine::Key;
    if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z) return static_cast<Key>(static_cast<int>(Key::A) + (key - GLFW_KEY_A));
    if (key >= GLFW_KEY_0 && key <= GLFW_KEY_9)
        return static_cast<Key>(static_cast<int>(Key::Digit0) + (key - GLFW_KEY_0));
    if (key >= GLFW_KEY_KP_0 && key <= GLFW_KEY_KP_9)
        return static_cast<Key>(static_cast<int>(Key::Digit0) + (key - GLFW_KEY_KP_0));
    switch (key) {
        case GLFW_KEY_ESCAPE: return Key::Escape;
        case GLFW_KEY_SPACE: return Key::Space;
        case GLFW_KEY_ENTER:
        case GLFW_KEY_KP_ENTER: return Key::Return;
        case GLFW_KEY_BACKSPACE: return Key::Backspace;
        case GLFW_KEY_TAB: return Key::Tab;
        case GLFW_KEY_DELETE: return Key::Delete;
        case GLFW_KEY_LEFT: return Key::Left;
        case GLFW_KEY_RIGHT: return Key::Right;
        case GLFW_KEY_UP: return Key::Up;
        case GLFW_KEY_DOWN: return Key::Down;
        default: return std::nullopt;
    }
}

// Holds the state of one window session. The callbacks reach it by the address stored in the
// window, so the object must stay at that address while the window lives.
class Viewer {
public:
    explicit Viewer(const ViewOptions& options) : m_Options(options) {}
    ~Viewer() { Close(); }
    int Run();

private:
    // 0 when the window is up; otherwise the exit status.
    int Open();
    // Opens the log file and checks the picture directory before the window opens;
    // false (with a line on standard error) when they cannot be written.
    bool PrepareOutputs();
    bool WriteLog();
    void Close();
    void Layout();
    void RenderWindow();
    bool WriteWindowPicture(const std::string& path, std::string& error);
    void ResizeScreen(int width, int height);
    glm::vec2 CursorOnScreen() const;
    bool OnViewer(glm::vec2 screen) const;
    // A list of the panel is open: a click anywhere closes it and is not a touch.
    bool PanelPopupOpen() const;
    std::string Status() const;

    // Valid only once Open has stored `this` in the window, which it does before installing the
    // callbacks.
    static Viewer& Of(GLFWwindow* window) { return *static_cast<Viewer*>(glfwGetWindowUserPointer(window)); }
    static void OnMouseButton(GLFWwindow* window, int button, int action, int mods);
    static void OnCursor(GLFWwindow* window, double x, double y);
    static void OnScroll(GLFWwindow* window, double dx, double dy);
    static void OnKey(GLFWwindow* window, int key, int scancode, int action, int mods);
    static void OnChar(GLFWwindow* window, unsigned int c);
    static void OnFocus(GLFWwindow* window, int focused);
    static void OnCursorEnter(GLFWwindow* window, int entered);
    static void OnIconify(GLFWwindow* window, int iconified);

    // The window's viewer, current on this thread while the window lives.
    Engine::World m_World;
    // Members are destroyed in reverse order, so everything declared below, and this scope too, is
    // gone before m_World itself.
    Engine::World::Scope m_Scope{m_World};
    ViewOptions m_Options;
    // m_GlfwUp, m_Window and m_ImGuiUp record how far Open got, so that Close undoes just those
    // parts.
    bool m_GlfwUp = false;
    GLFWwindow* m_Window = nullptr;
    bool m_ImGuiUp = false;
    ImGuiGles m_ImGuiDraw;
    std::unique_ptr<GlRenderer> m_Renderer;
    std::unique_ptr<DesktopHost> m_Host;
    std::unique_ptr<HostPanel> m_Panel;
    std::unique_ptr<ScriptPlayer> m_Script;
    // Set once NextFrame has returned none; from then on the loop no longer asks the script and
    // takes its steps from the clock.
    bool m_ScriptEnded = false;
    OutputFile m_LogFile;
    MouseTouch m_Mouse;
    // The panel's keys and characters, passed to ImGui at the start of each frame.
    KeyTrickle m_Keys{GLFW_PRESS, GLFW_RELEASE, IsModifierKey};

    // Layout, in framebuffer pixels; the viewer is the left part of the window.
    int m_FbWidth = 0, m_FbHeight = 0;
    int m_ViewerWidth = 1, m_ViewerHeight = 1;
    float m_ScaleX = 1.0f, m_ScaleY = 1.0f;  // framebuffer pixels per window unit
    // Framebuffer pixels the panel takes in the current layout; 0 without a panel, when the viewer
    // fills the window.
    int m_PanelPixels = 0;
    float m_PanelWidth = PANEL_WIDTH;  // window units; the user may drag the panel's edge
    // Smoothed over the frames; 0 until the first step has been measured.
    float m_Fps = 0.0f;
    std::string m_RendererName;
};

// Returns early on failure and leaves the clean-up to Close, which the destructor calls. The host
// must exist before this runs, because OnKey, installed here, sends to it without testing for
// null.
int Viewer::Open() {
    // Set before glfwInit, which GLFW allows, so that errors of the start-up itself reach the log.
    glfwSetErrorCallback([](int code, const char* text) { Engine::Log::Error(fmt::format("GLFW error {}: {}", code, text)); });
    if (!glfwInit()) {
        std::fprintf(stderr, "zephron view: no window can be opened here (is there a usable display?)\n");
        return NO_WINDOW_STATUS;
    }
    m_GlfwUp = true;

    const float panel = m_Options.panel ? PANEL_WIDTH : 0.0f;
    int width = m_Options.width + static_cast<int>(panel), height = m_Options.height;
    // Keep the window on the monitor: a smaller viewer of the same shape.
    if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
        int mx = 0, my = 0, mw = 0, mh = 0;
        glfwGetMonitorWorkarea(monitor, &mx, &my, &mw, &mh);
        // Only the viewer part is scaled; the panel keeps its width. For a 1200x1000 viewer with
        // the panel on a work area 800 high, f = 740 / 1000 = 0.74, so the window becomes 740 high
        // and 888 + 460 = 1348 wide. The test against 80 keeps the reduced height above 20.
        if (mh > 80 && height > mh - 60) {
            const float f = static_cast<float>(mh - 60) / static_cast<float>(height);
            height = mh - 60;
            width = static_cast<int>(std::lround(static_cast<float>(m_Options.width) * f + panel));
        }
    }

    struct Attempt {
        int api, samples;
    };
    // Tried in this order until a window opens: EGL with 4 samples, EGL without multisampling,
    // then the platform's native context API without it.
    const Attempt attempts[] = {{GLFW_EGL_CONTEXT_API, 4}, {GLFW_EGL_CONTEXT_API, 0}, {GLFW_NATIVE_CONTEXT_API, 0}};
    for (const Attempt& a : attempts) {
        // GLFW keeps window hints from one creation to the next, so each attempt starts again from
        // the defaults.
        glfwDefaultWindowHints();
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
        glfwWindowHint(GLFW_CONTEXT_CREATION_API, a.api);
        glfwWindowHint(GLFW_SAMPLES, a.samples);
        glfwWindowHint(GLFW_DEPTH_BITS, 24);
        m_Window = glfwCreateWindow(width, height, "Zephron viewer", nullptr, nullptr);
        if (m_Window) break;
    }
    if (!m_Window) {
        std::fprintf(stderr, "zephron view: no window with an OpenGL ES 3.0 context can be opened here\n");
        return NO_WINDOW_STATUS;
    }
    // The swap interval and glGetString work on the current context, so this comes first. With an
    // interval of 1 the swap waits for the display, which also paces the loop in Run.
    glfwMakeContextCurrent(m_Window);
    glfwSwapInterval(1);
    if (const GLubyte* name = glGetString(GL_RENDERER)) m_RendererName = reinterpret_cast<const char*>(name);

    glfwSetWindowUserPointer(m_Window, this);
    glfwSetMouseButtonCallback(m_Window, OnMouseButton);
    glfwSetCursorPosCallback(m_Window, OnCursor);
    glfwSetScrollCallback(m_Window, OnScroll);
    glfwSetKeyCallback(m_Window, OnKey);
    glfwSetCharCallback(m_Window, OnChar);
    glfwSetWindowFocusCallback(m_Window, OnFocus);
    glfwSetCursorEnterCallback(m_Window, OnCursorEnter);
    glfwSetWindowIconifyCallback(m_Window, OnIconify);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    m_ImGuiUp = true;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing is stored between runs
    ImGui::StyleColorsDark();
    // With false the backend installs no callbacks of its own. The ones set above stay in place,
    // and keys and characters can wait in m_Keys until RenderWindow delivers them.
    ImGui_ImplGlfw_InitForOther(m_Window, false);
    if (!m_ImGuiDraw.Init()) return 1;

    m_Renderer = std::make_unique<GlRenderer>();
    if (!m_Renderer->Init()) {
        std::fprintf(stderr, "zephron view: the renderer could not be set up\n");
        return 1;
    }
    return 0;
}

// Run calls this at its end and the destructor calls it again; the flags and null pointers make
// the second call pass over the window, ImGui and GLFW. It also serves when Open gave up halfway.
void Viewer::Close() {
    // The scene goes first, while the host still listens.
    Engine::SceneManager::Unload();
    // The renderer and the ImGui drawing give up GL objects below, which needs the window's
    // context current and still alive.
    if (m_Window) glfwMakeContextCurrent(m_Window);
    m_Renderer.reset();
    m_ImGuiDraw.Release();
    if (m_ImGuiUp) {
        // The backend's data belongs to the ImGui context and refers to the GLFW window, so it is
        // shut down before either of them goes.
        ImGui_ImplGlfw_Shutdown();
        ImGui::DestroyContext();
        m_ImGuiUp = false;
    }
    if (m_Window) glfwDestroyWindow(m_Window);
    m_Window = nullptr;
    if (m_GlfwUp) glfwTerminate();
    m_GlfwUp = false;
    // The panel was built on a reference to the host, so it goes before the host.
    m_Panel.reset();
    m_Host.reset();
}

// Computed anew on each frame, so a resized window or a dragged panel edge takes effect without a
// handler of its own. With a framebuffer 2000 pixels wide for 1000 window units, m_ScaleX is 2,
// the panel of 460 units takes 920 pixels and the viewer gets 1080.
void Viewer::Layout() {
    int winW = 0, winH = 0;
    glfwGetFramebufferSize(m_Window, &m_FbWidth, &m_FbHeight);
    glfwGetWindowSize(m_Window, &winW, &winH);
    m_ScaleX = winW > 0 ? static_cast<float>(m_FbWidth) / static_cast<float>(winW) : 1.0f;
    m_ScaleY = winH > 0 ? static_cast<float>(m_FbHeight) / static_cast<float>(winH) : 1.0f;
    m_PanelPixels = m_Options.panel ? static_cast<int>(std::lround(m_PanelWidth * m_ScaleX)) : 0;
    // Leaves the viewer at least one column. For a minimised window of width 0 the panel gets 0
    // and the viewer still counts as 1 wide, so the engine is not given a zero size.
    m_PanelPixels = std::min(m_PanelPixels, std::max(0, m_FbWidth - 1));
    m_ViewerWidth = std::max(1, m_FbWidth - m_PanelPixels);
    m_ViewerHeight = std::max(1, m_FbHeight);
    if (Engine::Screen::Width() != m_ViewerWidth || Engine::Screen::Height() != m_ViewerHeight)
        Engine::Screen::SetSize(m_ViewerWidth, m_ViewerHeight);
}

// Asks for a window whose viewer part has this size in pixels: the panel's pixels are added and
// the sum is turned into window units. A width of 800 beside a 920 pixel panel at scale 2 asks for
// 1720 / 2 = 860 units.
void Viewer::ResizeScreen(int width, int height) {
    const int wantW = width + m_PanelPixels;
    glfwSetWindowSize(m_Window, static_cast<int>(std::lround(static_cast<float>(wantW) / m_ScaleX)),
                      static_cast<int>(std::lround(static_cast<float>(height) / m_ScaleY)));
    // The window system takes the new size in its own time.
    for (int i = 0; i < 100; ++i) {
        // At most 100 rounds with 10 ms of sleep, about a second. Polling runs the input callbacks
        // too, so they can fire in the middle of a script line. When the size is not reached, the
        // session goes on with the size the window has.
        glfwPollEvents();
        Layout();
        if (m_ViewerWidth == width && m_ViewerHeight == height) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::printf("zephron view: the window cannot take a %dx%d screen; the screen is %dx%d\n", width, height,
                m_ViewerWidth, m_ViewerHeight);
    std::fflush(stdout);
}

// Uses the scales of the last Layout. In a framebuffer 1200 high at scale 2, a cursor 100 units
// below the top lands at 1200 - 200 = 1000.
glm::vec2 Viewer::CursorOnScreen() const {
    double x = 0.0, y = 0.0;
    glfwGetCursorPos(m_Window, &x, &y);
    // Window units from the top left -> framebuffer pixels from the bottom left.
    return {static_cast<float>(x) * m_ScaleX, static_cast<float>(m_FbHeight) - static_cast<float>(y) * m_ScaleY};
}

// The ranges are half open: x = m_ViewerWidth is already the panel's first column.
bool Viewer::OnViewer(glm::vec2 p) const {
    return p.x >= 0.0f && p.x < static_cast<float>(m_ViewerWidth) && p.y >= 0.0f &&
           p.y < static_cast<float>(m_ViewerHeight);
}

bool Viewer::PanelPopupOpen() const {
    // IsPopupOpen needs an ImGui context, so the flag is tested first. The two popup flags make it
    // ignore the id and look at every level of the popup stack.
    return m_ImGuiUp && ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
}

void Viewer::OnMouseButton(GLFWwindow* window, int button, int action, int mods) {
    Viewer& v = Of(window);
    if (v.m_ImGuiUp) ImGui_ImplGlfw_MouseButtonCallback(window, button, action, mods);
    MouseButton which;
    if (button == GLFW_MOUSE_BUTTON_LEFT) which = MouseButton::Left;
    else if (button == GLFW_MOUSE_BUTTON_RIGHT) which = MouseButton::Right;
    else return;
    const glm::vec2 p = v.CursorOnScreen();
    // A press counts only over the viewer and with no panel list open, but a release is passed on
    // from wherever the cursor is, so a drag that ends over the panel still ends.
    if (action == GLFW_PRESS) {
        if (v.OnViewer(p) && !v.PanelPopupOpen()) v.m_Mouse.ButtonDown(which, p);
    } else if (action == GLFW_RELEASE) {
        v.m_Mouse.ButtonUp(which, p);
    }
}

void Viewer::OnCursor(GLFWwindow* window, double, double) {
    Viewer& v = Of(window);
    const glm::vec2 p = v.CursorOnScreen();
    // A drag under way goes on when the cursor leaves the viewer; without one, moves outside the
    // viewer are dropped.
    if (v.OnViewer(p) || v.m_Mouse.CurrentMode() != MouseTouch::Mode::None) v.m_Mouse.Move(p);
}

void Viewer::OnScroll(GLFWwindow* window, double dx, double dy) {
    Viewer& v = Of(window);
    if (v.m_ImGuiUp) ImGui_ImplGlfw_ScrollCallback(window, dx, dy);
    const glm::vec2 p = v.CursorOnScreen();
    if (v.OnViewer(p) && !v.PanelPopupOpen()) v.m_Mouse.Wheel(p, static_cast<float>(dy));
}

// The order decides who gets a key: it is first put aside for ImGui, then ImGui's claim on the
// keyboard ends the handling, then come the window's own keys, and only a release that none of
// these took is queued for the engine.
void Viewer::OnKey(GLFWwindow* window, int key, int scancode, int action, int mods) {
    Viewer& v = Of(window);
    if (v.m_ImGuiUp) v.m_Keys.Key(key, scancode, action, mods);
    if (v.m_ImGuiUp && ImGui::GetIO().WantCaptureKeyboard) return;
    // The window's own keys: quit; the view steps a host gives for keys (141); the
    // host's reset (R) and the whole screen as the avatar's band (F), which frames the avatar.
    if (action == GLFW_PRESS && key == GLFW_KEY_Q && (mods & GLFW_MOD_CONTROL)) {
        glfwSetWindowShouldClose(window, GLFW_TRUE);
        return;
    }
    // Repeats and the release of Ctrl+Q end here, so the engine gets no Q from them.
    if (key == GLFW_KEY_Q && (mods & GLFW_MOD_CONTROL)) return;
    if (const char* step = ViewStepOfKey(key, mods)) {
        // The return below also takes the releases and the unused repeats of step keys: a plain
        // Left turns the view and does not arrive as Key::Left. Ctrl+Left is no step, so its
        // release, with Ctrl still held, does reach the queue.
        if (action == GLFW_PRESS || (action == GLFW_REPEAT && ViewStepRepeats(key)))
            v.m_Host->Send(HostMessage{ARAPI::NATIVE_STEP_VIEW, step});
        return;
    }
    // Shift is not among the modifiers tested, so Shift+R and Shift+F act like R and F.
    const bool plain = !(mods & (GLFW_MOD_CONTROL | GLFW_MOD_ALT | GLFW_MOD_SUPER));
    if (plain && (key == GLFW_KEY_R || key == GLFW_KEY_F)) {
        if (action == GLFW_PRESS)
            v.m_Host->Send(key == GLFW_KEY_R ? HostMessage{ARAPI::NATIVE_REQUEST_ZEPHRON_RESET, ""}
                                             : HostMessage{ARAPI::NATIVE_SET_SCREEN_BOUNDS, "0;1"});
        return;
    }
    if (action != GLFW_RELEASE) return;
    if (auto k = KeyOf(key)) Engine::Input::QueueKeyRelease(*k);
}

void Viewer::OnChar(GLFWwindow* window, unsigned int c) {
    if (Of(window).m_ImGuiUp) Of(window).m_Keys.Char(c);
}

void Viewer::OnFocus(GLFWwindow* window, int focused) {
    Viewer& v = Of(window);
    if (v.m_ImGuiUp) ImGui_ImplGlfw_WindowFocusCallback(window, focused);
    // A touch under way is cancelled together with the focus, so a drag does not carry on while
    // another window is in use.
    if (!focused) v.m_Mouse.Cancel();
    if (v.m_Host) v.m_Host->FocusChanged(focused != 0);
}

// A minimised window is a paused application, as a phone app in the background.
void Viewer::OnIconify(GLFWwindow* window, int iconified) {
    Viewer& v = Of(window);
    if (v.m_Host) v.m_Host->PauseChanged(iconified != 0);
}

void Viewer::OnCursorEnter(GLFWwindow* window, int entered) {
    if (Of(window).m_ImGuiUp) ImGui_ImplGlfw_CursorEnterCallback(window, entered);
}

std::string Viewer::Status() const {
    std::string fingers;
    for (const Engine::Touch& t : Engine::Input::Touches())
        fingers += fmt::format("  {} {} ({:.0f}, {:.0f})", t.finger, Engine::TouchStageName(t.stage), t.position.x,
                               t.position.y);
    if (fingers.empty()) fingers = "  none";
    return fmt::format("frame {}  {:.0f} fps  screen {}x{}  {}\nfingers:{}", Engine::Time::FrameCount(), m_Fps,
                       m_ViewerWidth, m_ViewerHeight, m_RendererName, fingers);
}

// Draws one whole window frame into the back buffer and leaves the swap to the caller, which is
// either the loop in Run or WriteWindowPicture.
void Viewer::RenderWindow() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The scissor test also limits glClear, so a rectangle left on by earlier drawing would keep
    // parts of the window from being cleared.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, m_FbWidth, m_FbHeight);
    glClearColor(0.06f, 0.06f, 0.07f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawLoadedScene(*m_Renderer, m_ViewerWidth, m_ViewerHeight);
    // ImGui reads each key's state once a frame: a key tapped within one frame is
    // seen down in this frame and up in a later one.
    m_Keys.Deliver([this](const KeyTrickle::Event& e) {
        if (e.isChar) ImGui_ImplGlfw_CharCallback(m_Window, e.codepoint);
        else ImGui_ImplGlfw_KeyCallback(m_Window, e.key, e.scancode, e.action, e.mods);
    });
    if (!m_Panel) return;
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();
    const float wanted = m_Panel->Draw(static_cast<float>(m_ViewerWidth) / m_ScaleX, 0.0f,
                                       static_cast<float>(m_PanelPixels) / m_ScaleX,
                                       static_cast<float>(m_FbHeight) / m_ScaleY, Status());
    // A dragged edge: the viewer takes what the panel gives up (it keeps a sliver at least).
    const float most = std::max(HostPanel::MIN_WIDTH, static_cast<float>(m_FbWidth) / m_ScaleX - 80.0f);
    // std::clamp requires the lower bound not to exceed the upper, which the max above ensures in
    // a very narrow window. For 2000 pixels at scale 2 the upper bound is 1000 - 80 = 920 units.
    // The new width takes effect in the next Layout.
    m_PanelWidth = std::clamp(wanted, HostPanel::MIN_WIDTH, most);
    ImGui::Render();
    m_ImGuiDraw.Render(ImGui::GetDrawData(), m_FbWidth, m_FbHeight);
}

// Called for the script's shot lines, between two steps of the world: it draws the state the last
// step left and does not advance it. The panel is part of the picture.
bool Viewer::WriteWindowPicture(const std::string& path, std::string& error) {
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::path(path).parent_path();
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    RenderWindow();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Read before the swap, because the content of the back buffer is undefined after it.
    RgbaImage picture = ReadPixels(m_FbWidth, m_FbHeight);
    glfwSwapBuffers(m_Window);  // the window shows what was written
    if (picture.Empty()) {
        error = "the window's pixels could not be read";
        return false;
    }
    return WritePng(path, picture, &error);
}

bool Viewer::PrepareOutputs() {
    std::string error;
    if (!m_Options.logFile.empty() && !m_LogFile.Open(m_Options.logFile, "the host log", error)) {
        std::fprintf(stderr, "zephron view: %s\n", error.c_str());
        return false;
    }
    // The picture directory is prepared only when the script has a shot line, so other scripts do
    // not leave a directory behind.
    bool shots = false;
    m_Options.script.ForEach([&](const ScriptLine& line) { shots = shots || line.kind == ScriptLine::Kind::Shot; },
                             false);
    if (shots && !PreparePictureDirectory(m_Options.shotDirectory, m_Options.script, error)) {
        std::fprintf(stderr, "zephron view: %s\n", error.c_str());
        return false;
    }
    return true;
}

// Takes its text from the host's journal, so it must run before Close. The two files are
// independent: a transcript that fails does not keep the log from being written, and a failure of
// either gives false.
bool Viewer::WriteLog() {
    bool written = true;
    if (!m_Options.transcriptFile.empty() && m_Host) {
        std::string error;
        if (!m_Host->Journal().WriteTranscriptTo(m_Options.transcriptFile, error)) {
            std::fprintf(stderr, "zephron view: %s\n", error.c_str());
            written = false;
        }
    }
    if (!m_LogFile.IsOpen() || !m_Host) return written;
    std::string error;
    if (m_LogFile.WriteAndClose(m_Host->Journal().Text(), error)) return written;
    std::fprintf(stderr, "zephron view: %s\n", error.c_str());
    return false;
}

// The outputs are checked first, the host is made before the window because the callbacks use it,
// and the panel and scene follow once ImGui and the screen size exist. When Open fails, its status
// is returned and the destructor cleans up.
int Viewer::Run() {
    if (!PrepareOutputs()) return 1;
    m_Host = std::make_unique<DesktopHost>(true);
    if (const int status = Open()) return status;
    Engine::Application::SetAuthoring(false);
    Engine::Application::SetFullScreen(false);
    if (m_Options.panel) {
        m_Panel = std::make_unique<HostPanel>(*m_Host);
        m_Panel->WritePlacesTo(m_Options.placesFile);
    }
    if (m_Options.hasScript) {
        ScriptPlayer::Hooks hooks;
        // The script's messages go through the host, so the panel shows them.
        hooks.send = [this](int id, std::string param) { m_Host->Send({id, std::move(param)}); };
        hooks.call = [this](const Engine::HostCall& call) { m_Host->Call(call); };
        hooks.screen = [this](int w, int h) { ResizeScreen(w, h); };
        hooks.load = [this](int index) {
            // A running recording notes the load before it is carried out; without a recorder the
            // scene is simply loaded.
            if (SessionRecorder* r = m_Host->Recorder()) r->Load(index);
            Engine::SceneManager::LoadScene(index);
        };
        hooks.pause = [this](bool paused) { m_Host->PauseChanged(paused); };
        hooks.focus = [this](bool focused) { m_Host->FocusChanged(focused); };
        hooks.shot = [this](const std::string& path, std::string& error) { return WriteWindowPicture(path, error); };
        hooks.note = [](const std::string& text) {
            std::printf("zephron view: %s\n", text.c_str());
            // Standard output is buffered when it goes to a pipe or a file; the flush makes the
            // line appear while the session is still running.
            std::fflush(stdout);
        };
        // The window answers `inspect counts` (with the window's GL objects); the other
        // inspect lines are answered by `zephron run` and `zephron shot`.
        hooks.inspect = [](const ScriptLine& line) {
            if (line.text != "counts") {
                std::printf("zephron view: line %d: inspect %s is answered by 'zephron run' and 'zephron shot'\n",
                            line.lineNumber, line.text.c_str());
            } else {
                const Engine::LiveCounts c = Engine::LiveCounts::Now();
                const GlObjectCensus gl = GlObjectCensus::Take();
                std::printf("zephron view: frame %lld counts: scene objects %zu components %zu engine objects %zu "
                            "routines %zu subscriptions %zu library materials %zu material copies %zu GL objects %zu "
                            "(buffers %zu textures %zu vertex arrays %zu framebuffers %zu renderbuffers %zu programs "
                            "%zu shaders %zu)\n",
                            static_cast<long long>(Engine::Time::FrameCount()), c.sceneObjects, c.components,
                            c.engineObjects, c.routines, c.subscriptions, c.libraryMaterials, c.materialCopies,
                            gl.Total(), gl.buffers, gl.textures, gl.vertexArrays, gl.framebuffers, gl.renderbuffers,
                            gl.programs, gl.shaders);
            }
            std::fflush(stdout);
        };
        m_Script = std::make_unique<ScriptPlayer>(m_Options.script, std::move(hooks), m_Options.shotDirectory);
    }

    // One file, male or female, is enough for the set to be handed over. This happens before the
    // viewer scene is loaded.
    if (!m_Options.avatar.male.empty() || !m_Options.avatar.female.empty()) AvatarSource::UseFiles(m_Options.avatar);
    RegisterBuiltinScenes();
    // Gives Engine::Screen the window's real size before the first scene starts.
    Layout();
    Engine::SceneManager::LoadScene(VIEWER_SCENE);
    // The host's picture requests: the viewer as the window shows it.
    const Engine::Subscription pictureRequests = ARAPI::OnRequestPictureEvent.SubscribeScoped([this](int w, int h) {
        ARAPI::PictureResponse(PictureAnswer(
            [this](RgbaImage& picture, std::string& error) { return TakeLoadedScenePicture(*m_Renderer, picture, error); }, w, h));
    });
    if (!m_Options.recordFile.empty()) {
        std::string error;
        // Recording begins after the viewer scene has been loaded and before the first frame, so
        // that first load does not pass through the recorder.
        if (!m_Host->StartRecording(m_Options.recordFile, error, "window")) {
            std::fprintf(stderr, "zephron view: cannot record into %s: %s\n", m_Options.recordFile.c_str(), error.c_str());
            Close();
            return 1;
        }
    }

    double last = glfwGetTime();
    while (!glfwWindowShouldClose(m_Window)) {
        glfwPollEvents();
        Layout();
        // Nothing is stepped or drawn here, and a script does not advance either. Waiting with a
        // timeout avoids a busy loop, and resetting `last` keeps the time spent here out of the
        // next step.
        if (m_FbWidth <= 0 || m_FbHeight <= 0) {  // minimised
            glfwWaitEventsTimeout(0.1);
            last = glfwGetTime();
            continue;
        }
        const double now = glfwGetTime();
        const float real = std::clamp(static_cast<float>(now - last), 0.0f, MAX_REAL_STEP);
        last = now;
        // A moving average that takes 5% from each new frame: at 60 fps a single step of 0.1 s
        // gives 57 + 0.5 = 57.5. As `real` is capped at MAX_REAL_STEP, one frame never counts as
        // less than 10 fps.
        if (real > 0.0f) m_Fps = m_Fps <= 0.0f ? 1.0f / real : m_Fps * 0.95f + 0.05f / real;

        // A clock that has not moved since the last frame would give a step of 0; a sixtieth of a
        // second stands in for it.
        float dt = real > 0.0f ? real : 1.0f / 60.0f;
        if (m_Script && !m_ScriptEnded) {
            // The script's lines run inside this call through the hooks, so the window may be
            // resized or a picture written before it returns. The script's step replaces the
            // clock's, so a scripted session takes the same steps however fast the machine draws.
            if (std::optional<float> next = m_Script->NextFrame()) {
                dt = *next;
            } else {
                m_ScriptEnded = true;
                std::printf("zephron view: the script has ended\n");
                std::fflush(stdout);
            }
        }
        // Tested before the step, so with exitWhenDone no further frame runs once the script has
        // ended. Otherwise the window stays open and goes on in real time.
        if (m_ScriptEnded && m_Options.exitWhenDone) break;

        // The mouse is given real time even while a script sets the world's step, and it ticks
        // before that step.
        m_Mouse.Tick(real);
        m_World.Step(dt);
        RenderWindow();
        glfwSwapBuffers(m_Window);
    }
    // Closing the window before the script has ended is not a failure in itself; a picture, log or
    // transcript that could not be written gives 1.
    int status = m_Script && m_Script->FailedShots() > 0 ? 1 : 0;
    if (!WriteLog()) status = 1;
    Close();
    return status;
}

}  // namespace

// The Viewer lives just for this call; its destructor closes what Run left open when it returned
// early.
int RunViewerWindow(const ViewOptions& options) {
    Viewer viewer(options);
    return viewer.Run();
}

}  // namespace Zephron
