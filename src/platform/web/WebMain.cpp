// The viewer in a web page: the functions the page's script calls (the host calls,
// input, frames) and the calls back into it (messages, log lines), over a WebGL 2
// context on the page's canvas. The page's side is web/zephron-api.js.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <fmt/format.h>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/app/Log.h"
#include "engine/app/Runtime.h"
#include "engine/app/Application.h"
#include "platform/gl/GlHeaders.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/LoadedScene.h"
#include "platform/web/PageCatalogue.h"
#include "platform/web/WebHost.h"

using namespace Zephron;

// ---- Calls into the page (web/zephron-api.js installs Module.zephronPage) ----

// A message from the viewer; returns a failure's message (to be freed), or none.
EM_JS(char*, zephron_page_message, (int id, const char* param), {
    var page = Module["zephronPage"];
    var failure = page ? page.message(id, param ? UTF8ToString(param) : null) : null;
    if (!failure) return 0;
    var size = lengthBytesUTF8(failure) + 1;
    var text = _malloc(size);
    if (text) stringToUTF8(failure, text, size);
    return text;
});

EM_JS(void, zephron_page_log, (int level, const char* text), {
    var page = Module["zephronPage"];
    if (page) page.log(level, UTF8ToString(text));
});

EM_JS(void, zephron_page_sent, (int id, const char* param), {
    var page = Module["zephronPage"];
    if (page) page.sent(id, UTF8ToString(param));
});

EM_JS(void, zephron_page_journal, (const char* kind, const char* line), {
    var page = Module["zephronPage"];
    if (page) page.journal(UTF8ToString(kind), UTF8ToString(line));
});

EM_JS(void, zephron_page_gesture, (const char* kind, float x, float y), {
    var page = Module["zephronPage"];
    if (page) page.gesture(UTF8ToString(kind), x, y);
});

// Forgets the WebGL objects of a lost context (the module has one context), so that the
// renderer made before the loss frees nothing that belongs to no context any more.
EM_JS(void, zephron_forget_lost_gl_objects, (), {
    [GL.buffers, GL.programs, GL.framebuffers, GL.renderbuffers, GL.textures, GL.shaders, GL.vaos, GL.queries,
     GL.samplers, GL.transformFeedbacks, GL.syncs].forEach(function(table) {
        if (table) for (var i = 0; i < table.length; i++) table[i] = null;
    });
});

namespace {

struct WebViewer {
    std::unique_ptr<Web::WebHost> host;
    std::unique_ptr<GlRenderer> renderer;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    std::string rendererName;
    std::string status;
};

WebViewer& Viewer() {
    static WebViewer* viewer = new WebViewer();  // lives as long as the page's module
    return *viewer;
}

void LogFailure(const char* text) {
    try {
        Engine::Log::Error(text);
    } catch (...) {
    }
}

// Runs the body of a call from the page; nothing thrown in C++ reaches the page.
template <class F>
void Entry(const F& body) {
    try {
        body();
    } catch (const std::exception& e) {
        LogFailure(e.what());
    } catch (...) {
        LogFailure("unknown failure in a call from the page");
    }
}

Web::PageSinks MakeSinks() {
    Web::PageSinks sinks;
    sinks.message = [](int id, const std::string* param) {
        char* failure = zephron_page_message(id, param ? param->c_str() : nullptr);
        if (!failure) return;
        std::string text(failure);
        std::free(failure);
        throw std::runtime_error(text);
    };
    sinks.log = [](Engine::LogLevel level, const std::string& text) {
        zephron_page_log(static_cast<int>(level), text.c_str());
    };
    sinks.sent = [](const HostMessage& m) { zephron_page_sent(m.id, m.param.c_str()); };
    sinks.gesture = [](const std::string& kind, glm::vec2 p) { zephron_page_gesture(kind.c_str(), p.x, p.y); };
    sinks.journal = [](const std::string& kind, const std::string& line) {
        zephron_page_journal(kind.c_str(), line.c_str());
    };
    return sinks;
}

bool MakeRenderer(WebViewer& v) {
    v.renderer = std::make_unique<GlRenderer>();
    if (v.renderer->Init()) return true;
    v.renderer.reset();
    LogFailure("The renderer could not be set up on WebGL 2");
    return false;
}

std::u16string_view Units(const char16_t* text, int length) {
    return text && length > 0 ? std::u16string_view(text, static_cast<std::size_t>(length)) : std::u16string_view();
}

}  // namespace

extern "C" {

// Creates the WebGL 2 context on the canvas (a CSS selector), the renderer and the
// host, and loads the viewer scene. 0 when it runs; 1 without WebGL 2, 2 when the
// renderer cannot be set up, 3 when it runs already.
EMSCRIPTEN_KEEPALIVE int zephron_start(const char* canvas, int antialias, int answerStartup, int width, int height) {
    WebViewer& v = Viewer();
    if (v.host) return 3;
    int result = 0;
    Entry([&] {
        v.host = std::make_unique<Web::WebHost>(MakeSinks(), answerStartup != 0);
        EmscriptenWebGLContextAttributes attributes;
        emscripten_webgl_init_context_attributes(&attributes);
        attributes.majorVersion = 2;
        attributes.minorVersion = 0;
        attributes.alpha = EM_FALSE;
        attributes.depth = EM_TRUE;
        attributes.stencil = EM_TRUE;
        attributes.antialias = antialias ? EM_TRUE : EM_FALSE;
        attributes.premultipliedAlpha = EM_FALSE;
        attributes.preserveDrawingBuffer = EM_FALSE;
        attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
        v.context = emscripten_webgl_create_context(canvas, &attributes);
        if (v.context <= 0) {
            LogFailure("WebGL 2 is not available on this page; the viewer cannot draw");
            result = 1;
            return;
        }
        emscripten_webgl_make_context_current(v.context);
        if (const GLubyte* name = glGetString(GL_RENDERER)) v.rendererName = reinterpret_cast<const char*>(name);
        if (!MakeRenderer(v)) {
            result = 2;
            return;
        }
        Engine::Runtime::Get().SetRenderHook([] {
            WebViewer& w = Viewer();
            if (!w.renderer) return;
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            DrawLoadedScene(*w.renderer, Engine::Screen::Width(), Engine::Screen::Height());
        });
        v.host->Start(width, height);
    });
    return result;
}

// One frame of `seconds`, with the canvas's drawing buffer at width x height pixels.
EMSCRIPTEN_KEEPALIVE void zephron_frame(double seconds, int width, int height) {
    WebViewer& v = Viewer();
    if (!v.host) return;
    Entry([&] {
        if (v.context > 0) emscripten_webgl_make_context_current(v.context);
        v.host->Frame(seconds, width, height);
    });
}

// The page's WebGL context was restored after a loss: the renderer starts afresh.
EMSCRIPTEN_KEEPALIVE void zephron_context_restored() {
    WebViewer& v = Viewer();
    if (!v.host || v.context <= 0) return;
    Entry([&] {
        emscripten_webgl_make_context_current(v.context);
        zephron_forget_lost_gl_objects();
        v.renderer.reset();
        MakeRenderer(v);
    });
}

// Unloads the scene and frees the renderer and the context.
EMSCRIPTEN_KEEPALIVE void zephron_stop() {
    WebViewer& v = Viewer();
    Entry([&] {
        if (v.context > 0) emscripten_webgl_make_context_current(v.context);
        v.host.reset();
        v.renderer.reset();
        if (v.context > 0) emscripten_webgl_destroy_context(v.context);
        v.context = 0;
    });
}

// ---- Host calls (UTF-16 text, as the page holds it) ----

// One transport call; textLength < 0: no text.
EMSCRIPTEN_KEEPALIVE void zephron_host_call(const char16_t* object, int objectLength, const char16_t* method,
                                            int methodLength, const char16_t* text, int textLength) {
    WebViewer& v = Viewer();
    if (!v.host) return;
    Entry([&] {
        const std::u16string_view units = Units(text, textLength);
        v.host->HostCall(Units(object, objectLength), Units(method, methodLength), textLength >= 0 ? &units : nullptr);
    });
}

EMSCRIPTEN_KEEPALIVE void zephron_post_message(int id, const char16_t* param, int paramLength) {
    WebViewer& v = Viewer();
    if (!v.host) return;
    Entry([&] { v.host->PostMessage(id, Units(param, paramLength)); });
}

// ---- Input (screen pixels from the bottom left) ----

EMSCRIPTEN_KEEPALIVE void zephron_mouse_button(int button, int down, float x, float y) {
    if (Viewer().host) Entry([&] { Viewer().host->MouseButton(button, down != 0, {x, y}); });
}

EMSCRIPTEN_KEEPALIVE void zephron_mouse_move(float x, float y) {
    if (Viewer().host) Entry([&] { Viewer().host->MouseMove({x, y}); });
}

EMSCRIPTEN_KEEPALIVE void zephron_wheel(float x, float y, float notches) {
    if (Viewer().host) Entry([&] { Viewer().host->Wheel({x, y}, notches); });
}

EMSCRIPTEN_KEEPALIVE void zephron_touch(double identifier, int action, float x, float y) {
    if (Viewer().host) Entry([&] { Viewer().host->Touch(identifier, action, {x, y}); });
}

EMSCRIPTEN_KEEPALIVE void zephron_key_released(const char* code) {
    if (Viewer().host && code) Entry([&] { Viewer().host->KeyReleased(code); });
}

EMSCRIPTEN_KEEPALIVE void zephron_focus(int focused) {
    if (Viewer().host) Entry([&] { Viewer().host->FocusChanged(focused != 0); });
}

EMSCRIPTEN_KEEPALIVE void zephron_pause(int paused) {
    if (Viewer().host) Entry([&] { Viewer().host->PauseChanged(paused != 0); });
}

// ---- For the page's panel and the benchmarks ----

EMSCRIPTEN_KEEPALIVE const char* zephron_status() {
    WebViewer& v = Viewer();
    v.status.clear();
    if (v.host) Entry([&] { v.status = v.host->Status(v.rendererName); });
    return v.status.c_str();
}

// The host commands, their fields and the message names, as JSON.
EMSCRIPTEN_KEEPALIVE const char* zephron_catalogue() {
    static const std::string json = Web::PageCatalogueJson();
    return json.c_str();
}

// Triangles and draw calls of the last frame drawn.
EMSCRIPTEN_KEEPALIVE int zephron_frame_triangles() {
    WebViewer& v = Viewer();
    return v.renderer ? static_cast<int>(v.renderer->LastFrame().triangles) : 0;
}

EMSCRIPTEN_KEEPALIVE int zephron_frame_draw_calls() {
    WebViewer& v = Viewer();
    return v.renderer ? v.renderer->LastFrame().drawCalls : 0;
}

}  // extern "C"
