// The viewer in a web page: the functions the page's script calls (the host calls,
// input, frames) and the calls back into it (messages, log lines), over a WebGL 2
// context on each viewer's canvas; a page holds any number of viewers in this one module.
// The page's side is web/zephron-api.js.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <fmt/format.h>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <string_view>

#include "access/ViewSteps.h"
#include "bridge/ARAPI.h"
#include "engine/app/Log.h"
#include "engine/app/Time.h"
#include "engine/app/World.h"
#include "engine/app/Application.h"
#include "platform/gl/GlHeaders.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/LoadedScene.h"
#include "platform/gl/PictureAnswer.h"
#include "platform/web/CanvasButtons.h"
#include "platform/web/PageCatalogue.h"
#include "platform/web/WebHost.h"
#include "scenes/avatar/AvatarSource.h"

using namespace Zephron;

// ---- Calls into the page (web/zephron-api.js installs Module.zephronPages, by viewer) ----

// A message from a viewer; returns a failure's message (to be freed), or none.
EM_JS(char*, zephron_page_message, (int viewer, int id, const char* param), {
    var page = Module["zephronPages"] && Module["zephronPages"][viewer];
    var failure = page ? page.message(id, param ? UTF8ToString(param) : null) : null;
    if (!failure) return 0;
    var size = lengthBytesUTF8(failure) + 1;
    var text = _malloc(size);
    if (text) stringToUTF8(failure, text, size);
    return text;
});

EM_JS(void, zephron_page_log, (int viewer, int level, const char* text), {
    var page = Module["zephronPages"] && Module["zephronPages"][viewer];
    if (page) page.log(level, UTF8ToString(text));
});

EM_JS(void, zephron_page_sent, (int viewer, int id, const char* param), {
    var page = Module["zephronPages"] && Module["zephronPages"][viewer];
    if (page) page.sent(id, UTF8ToString(param));
});

EM_JS(void, zephron_page_journal, (int viewer, const char* kind, const char* line), {
    var page = Module["zephronPages"] && Module["zephronPages"][viewer];
    if (page) page.journal(UTF8ToString(kind), UTF8ToString(line));
});

EM_JS(void, zephron_page_gesture, (int viewer, const char* kind, float x, float y), {
    var page = Module["zephronPages"] && Module["zephronPages"][viewer];
    if (page) page.gesture(UTF8ToString(kind), x, y);
});

// Forgets every WebGL object the module holds (its tables are shared by all contexts),
// so that renderers made before a context loss free nothing that belongs to no context
// any more; every viewer's renderer is made again after it.
EM_JS(void, zephron_forget_gl_objects, (), {
    [GL.buffers, GL.programs, GL.framebuffers, GL.renderbuffers, GL.textures, GL.shaders, GL.vaos, GL.queries,
     GL.samplers, GL.transformFeedbacks, GL.syncs].forEach(function(table) {
        if (table) for (var i = 0; i < table.length; i++) table[i] = null;
    });
});

namespace {

// One viewer of the page: its world, host, renderer and WebGL context. A page may hold
// several, each on its canvas, all in this one module.
struct WebViewer {
    explicit WebViewer(int h) : handle(h) {}
    int handle;
    Engine::World world;
    std::unique_ptr<Web::WebHost> host;
    std::unique_ptr<GlRenderer> renderer;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    std::string rendererName;
    std::string status;
    std::string recording;  // the last recording handed to the page
    std::string buttons;    // the canvas buttons last handed to the page
    Engine::Subscription pictureRequests;  // the host's picture requests, answered while it runs
};

// The viewer drawn offscreen at the screen's size, as its canvas shows it (host calls
// are delivered in the viewer's frame, with its context current).
bool TakePicture(WebViewer& v, RgbaImage& picture, std::string& error) {
    if (!v.renderer) {
        error = "the renderer is not set up";
        return false;
    }
    return TakeLoadedScenePicture(*v.renderer, picture, error);
}

// The page's viewers by handle; they live until the page stops them.
struct Viewers {
    int next = 1;
    std::map<int, std::unique_ptr<WebViewer>> all;
};

Viewers& Page() {
    static Viewers* viewers = new Viewers();  // lives as long as the page's module
    return *viewers;
}

WebViewer* Find(int handle) {
    auto& all = Page().all;
    auto it = all.find(handle);
    return it == all.end() ? nullptr : it->second.get();
}

void LogFailure(const char* text) {
    try {
        Engine::Log::Error(text);
    } catch (...) {
    }
}

// Runs the body of a call from the page with the viewer's world current; nothing
// thrown in C++ reaches the page.
template <class F>
void Entry(WebViewer& v, const F& body) {
    Engine::World::Scope scope(v.world);
    try {
        body();
    } catch (const std::exception& e) {
        LogFailure(e.what());
    } catch (...) {
        LogFailure("unknown failure in a call from the page");
    }
}

// The same for a viewer that runs (has a host); nothing for any other handle.
template <class F>
void Running(int handle, const F& body) {
    if (WebViewer* v = Find(handle); v && v->host) Entry(*v, [&] { body(*v); });
}

Web::PageSinks MakeSinks(int handle) {
    Web::PageSinks sinks;
    sinks.message = [handle](int id, const std::string* param) {
        char* failure = zephron_page_message(handle, id, param ? param->c_str() : nullptr);
        if (!failure) return;
        std::string text(failure);
        std::free(failure);
        throw std::runtime_error(text);
    };
    sinks.log = [handle](Engine::LogLevel level, const std::string& text) {
        zephron_page_log(handle, static_cast<int>(level), text.c_str());
    };
    sinks.sent = [handle](const HostMessage& m) { zephron_page_sent(handle, m.id, m.param.c_str()); };
    sinks.gesture = [handle](const std::string& kind, glm::vec2 p) {
        zephron_page_gesture(handle, kind.c_str(), p.x, p.y);
    };
    sinks.journal = [handle](const std::string& kind, const std::string& line) {
        zephron_page_journal(handle, kind.c_str(), line.c_str());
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

// Where the walk of the view steps stands: {place, count} (see ViewSteps); {0, 0}
// for a viewer that does not run.
std::pair<int, int> WalkOf(int handle) {
    std::pair<int, int> walk{0, 0};
    Running(handle, [&](WebViewer&) {
        if (const KeltavoAR::ViewSteps* steps = KeltavoAR::ViewSteps::Instance()) walk = steps->WalkPlaceAndCount();
    });
    return walk;
}

}  // namespace

extern "C" {

// A new viewer of the page, not yet started: its handle, by which the page's script
// names it in every later call and hears from it (Module.zephronPages[handle]).
EMSCRIPTEN_KEEPALIVE int zephron_create() {
    Viewers& page = Page();
    const int handle = page.next++;
    page.all.emplace(handle, std::make_unique<WebViewer>(handle));
    return handle;
}

// The avatar of one gender (0 male, 1 female) of a viewer not yet started, from the bytes
// of a .glb or .gltf file (`size` bytes at `bytes`, copied); `label` names it in the log
// lines, which go to the page. 0 when it is used, 1 when it is refused (with an error
// line; the built-in avatar stays), 3 when the viewer runs already, 4 for no such viewer.
EMSCRIPTEN_KEEPALIVE int zephron_avatar(int handle, int gender, const std::uint8_t* bytes, int size,
                                        const char* label) {
    WebViewer* found = Find(handle);
    if (!found) return 4;
    WebViewer& v = *found;
    if (v.host) return 3;
    int result = 1;
    Entry(v, [&] {
        Web::PageSinks sinks = MakeSinks(handle);
        Engine::Log::Sink previous = Engine::Log::SetSink(
            [log = sinks.log](Engine::LogLevel level, std::string text) { log(level, text); });
        const AvatarGender which = gender == 1 ? AvatarGender::Female : AvatarGender::Male;
        const std::span<const std::uint8_t> file(bytes, bytes && size > 0 ? static_cast<std::size_t>(size) : 0);
        result = AvatarSource::UseBytes(which, file, label ? label : "from the page") ? 0 : 1;
        Engine::Log::SetSink(std::move(previous));
    });
    return result;
}

// Creates the WebGL 2 context on the canvas (a CSS selector), the renderer and the
// host, and loads the viewer scene. 0 when it runs; 1 without WebGL 2, 2 when the
// renderer cannot be set up, 3 when it runs already, 4 for no such viewer.
EMSCRIPTEN_KEEPALIVE int zephron_start(int handle, const char* canvas, int antialias, int answerStartup, int width,
                                       int height) {
    WebViewer* found = Find(handle);
    if (!found) return 4;
    WebViewer& v = *found;
    if (v.host) return 3;
    int result = 0;
    Entry(v, [&] {
        v.host = std::make_unique<Web::WebHost>(v.world, MakeSinks(handle), answerStartup != 0);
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
        WebViewer* self = &v;
        v.world.SetRenderHook([self] {
            if (!self->renderer) return;
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            DrawLoadedScene(*self->renderer, Engine::Screen::Width(), Engine::Screen::Height());
        });
        v.pictureRequests = ARAPI::OnRequestPictureEvent.SubscribeScoped([self](int w, int h) {
            ARAPI::PictureResponse(PictureAnswer(
                [self](RgbaImage& picture, std::string& error) { return TakePicture(*self, picture, error); }, w, h));
        });
        v.host->Start(width, height);
    });
    return result;
}

// One frame of `seconds`, with the canvas's drawing buffer at width x height pixels.
EMSCRIPTEN_KEEPALIVE void zephron_frame(int handle, double seconds, int width, int height) {
    Running(handle, [&](WebViewer& v) {
        if (v.context > 0) emscripten_webgl_make_context_current(v.context);
        v.host->Frame(seconds, width, height);
    });
}

// A WebGL context of the page was restored after a loss: every viewer's renderer
// starts afresh (the module's WebGL tables are shared, so all are forgotten).
EMSCRIPTEN_KEEPALIVE void zephron_context_restored(int handle) {
    WebViewer* lost = Find(handle);
    if (!lost || !lost->host || lost->context <= 0) return;
    zephron_forget_gl_objects();
    for (auto& entry : Page().all) {
        WebViewer& v = *entry.second;
        if (!v.host || v.context <= 0) continue;
        Entry(v, [&] {
            emscripten_webgl_make_context_current(v.context);
            v.renderer.reset();
            MakeRenderer(v);
        });
    }
}

// Unloads the viewer's scene, frees its renderer and context, and forgets the viewer.
EMSCRIPTEN_KEEPALIVE void zephron_stop(int handle) {
    WebViewer* found = Find(handle);
    if (!found) return;
    WebViewer& v = *found;
    Entry(v, [&] {
        if (v.context > 0) emscripten_webgl_make_context_current(v.context);
        v.pictureRequests.Cancel();
        v.host.reset();
        v.renderer.reset();
        if (v.context > 0) emscripten_webgl_destroy_context(v.context);
        v.context = 0;
    });
    Page().all.erase(handle);
}

// ---- Host calls (UTF-16 text, as the page holds it) ----

// One transport call; textLength < 0: no text.
EMSCRIPTEN_KEEPALIVE void zephron_host_call(int handle, const char16_t* object, int objectLength,
                                            const char16_t* method, int methodLength, const char16_t* text,
                                            int textLength) {
    Running(handle, [&](WebViewer& v) {
        const std::u16string_view units = Units(text, textLength);
        v.host->HostCall(Units(object, objectLength), Units(method, methodLength), textLength >= 0 ? &units : nullptr);
    });
}

EMSCRIPTEN_KEEPALIVE void zephron_post_message(int handle, int id, const char16_t* param, int paramLength) {
    Running(handle, [&](WebViewer& v) { v.host->PostMessage(id, Units(param, paramLength)); });
}

// ---- Input (screen pixels from the bottom left) ----

EMSCRIPTEN_KEEPALIVE void zephron_mouse_button(int handle, int button, int down, float x, float y) {
    Running(handle, [&](WebViewer& v) { v.host->MouseButton(button, down != 0, {x, y}); });
}

EMSCRIPTEN_KEEPALIVE void zephron_mouse_move(int handle, float x, float y) {
    Running(handle, [&](WebViewer& v) { v.host->MouseMove({x, y}); });
}

EMSCRIPTEN_KEEPALIVE void zephron_wheel(int handle, float x, float y, float notches) {
    Running(handle, [&](WebViewer& v) { v.host->Wheel({x, y}, notches); });
}

EMSCRIPTEN_KEEPALIVE void zephron_touch(int handle, double identifier, int action, float x, float y) {
    Running(handle, [&](WebViewer& v) { v.host->Touch(identifier, action, {x, y}); });
}

EMSCRIPTEN_KEEPALIVE void zephron_key_released(int handle, const char* code) {
    if (code) Running(handle, [&](WebViewer& v) { v.host->KeyReleased(code); });
}

EMSCRIPTEN_KEEPALIVE void zephron_focus(int handle, int focused) {
    Running(handle, [&](WebViewer& v) { v.host->FocusChanged(focused != 0); });
}

EMSCRIPTEN_KEEPALIVE void zephron_pause(int handle, int paused) {
    Running(handle, [&](WebViewer& v) { v.host->PauseChanged(paused != 0); });
}

// ---- The buttons drawn on the canvas, for their accessible twins in the page ----

// The canvas buttons and their states as JSON (see CanvasButtonsJson), valid until the
// next call for this viewer; "[]" for a viewer that does not run.
EMSCRIPTEN_KEEPALIVE const char* zephron_canvas_buttons(int handle) {
    static const std::string none = "[]";
    WebViewer* v = Find(handle);
    if (!v) return none.c_str();
    v->buttons = none;
    Running(handle, [&](WebViewer& w) { w.buttons = Web::CanvasButtonsJson(); });
    return v->buttons.c_str();
}

// Presses the canvas button of that object name as a tap on it does (WebHost::
// PressCanvasButton): 0 pressed, 1 no such button, 2 not shown, 3 not interactive,
// 4 fingers are down, 5 no such viewer or it does not run.
EMSCRIPTEN_KEEPALIVE int zephron_press_canvas_button(int handle, const char* name) {
    int result = 5;
    if (name) Running(handle, [&](WebViewer& v) { result = static_cast<int>(v.host->PressCanvasButton(name)); });
    return result;
}

// Where the walk of the view steps is: its place among the structures it reaches, from
// 1 (0 while it is on none), and their number; the page lets Tab leave the canvas at
// the walk's ends. 0 for a viewer that does not run.
EMSCRIPTEN_KEEPALIVE int zephron_walk_place(int handle) { return WalkOf(handle).first; }

EMSCRIPTEN_KEEPALIVE int zephron_walk_count(int handle) { return WalkOf(handle).second; }

// ---- Recording the session ----

EMSCRIPTEN_KEEPALIVE void zephron_start_recording(int handle, double limitBytes) {
    Running(handle, [&](WebViewer& v) {
        v.host->StartRecording(limitBytes > 0 && limitBytes < 1e15 ? static_cast<std::size_t>(limitBytes) : 0);
    });
}

// The recording's text (UTF-8), valid until the next call for this viewer.
EMSCRIPTEN_KEEPALIVE const char* zephron_stop_recording(int handle) {
    static const std::string none;
    WebViewer* v = Find(handle);
    if (!v) return none.c_str();
    v->recording.clear();
    Running(handle, [&](WebViewer& w) { w.recording = w.host->StopRecording(); });
    return v->recording.c_str();
}

// The frame count of the viewer's clock (also from inside its frame's callbacks).
EMSCRIPTEN_KEEPALIVE double zephron_frame_number(int handle) {
    WebViewer* v = Find(handle);
    if (!v) return 0;
    Engine::World::Scope scope(v->world);
    return static_cast<double>(Engine::Time::FrameCount());
}

EMSCRIPTEN_KEEPALIVE int zephron_recording(int handle) {
    int on = 0;
    Running(handle, [&](WebViewer& v) { on = v.host->Recording() ? 1 : 0; });
    return on;
}

// ---- For the page's panel and the benchmarks ----

EMSCRIPTEN_KEEPALIVE const char* zephron_status(int handle) {
    static const std::string none;
    WebViewer* v = Find(handle);
    if (!v) return none.c_str();
    v->status.clear();
    Running(handle, [&](WebViewer& w) { w.status = w.host->Status(w.rendererName); });
    return v->status.c_str();
}

// The host commands, their fields and the message names, as JSON.
EMSCRIPTEN_KEEPALIVE const char* zephron_catalogue() {
    // Made once for the page, in a viewer of its own (the structures come from a scene's
    // parts), whatever viewer asks first.
    static const std::string json = [] {
        Engine::World world;
        Engine::World::Scope scope(world);
        return Web::PageCatalogueJson();
    }();
    return json.c_str();
}

// Triangles and draw calls of the viewer's last frame drawn.
EMSCRIPTEN_KEEPALIVE int zephron_frame_triangles(int handle) {
    WebViewer* v = Find(handle);
    return v && v->renderer ? static_cast<int>(v->renderer->LastFrame().triangles) : 0;
}

EMSCRIPTEN_KEEPALIVE int zephron_frame_draw_calls(int handle) {
    WebViewer* v = Find(handle);
    return v && v->renderer ? v->renderer->LastFrame().drawCalls : 0;
}

// How many viewers the page holds now (for the tests).
EMSCRIPTEN_KEEPALIVE int zephron_viewer_count() { return static_cast<int>(Page().all.size()); }

}  // extern "C"
