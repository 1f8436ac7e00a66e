// Hooks for the JVM tests and benchmarks of the JNI library, as the natives of
// com.pemtoril.zephron.test.ZephronProbe (built into desktop builds only; a host app
// has no such class, so they are never bound there). They capture the log, record the
// text of every NATIVE_MESSAGE, put a scene object in every scene that calls the
// senders when the host asks it to, and time outbound calls. For the view's tests they
// draw into pbuffers in place of a phone's windows, read the pictures, count GL objects
// and what is alive, take the context away as a phone may, tell where objects are, and
// play the same touches in the script runner.
#include <jni.h>

#include <EGL/egl.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "bridge/ARAPI.h"
#include "bridge/CommunicationManager.h"
#include "bridge/HostLink.h"
#include "engine/app/Application.h"
#include "engine/app/LiveCounts.h"
#include "engine/app/Log.h"
#include "engine/app/Time.h"
#include "engine/math/Rotation.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/view/Camera.h"
#include "host/Utf16.h"
#include "platform/gl/GlHeaders.h"
#include "platform/gl/GlObjectCensus.h"
#include "platform/headless/Script.h"
#include "platform/headless/ScriptRunner.h"
#include "platform/jni/HostView.h"
#include "platform/jni/JavaVmAccess.h"
#include "platform/jni/PbufferWindow.h"
#include "platform/jni/SurfaceAttacher.h"
#include "platform/jni/ViewerHost.h"

namespace Zephron::Jni {

namespace {

constexpr const char* PROBE_OBJECT = "ZephronProbe";

enum LogMode { KEEP = 0, KEEP_AND_PRINT = 1, DROP = 2, KEEP_WITH_FRAMES = 3 };

// The mutex guards every other member; the log sink, the message handler and the natives called
// from the JVM all take it before they touch one.
struct ProbeState {
    std::mutex mutex;
    std::vector<std::string> log;
    std::vector<std::string> nativeMessages;
    int logMode = KEEP;
    bool installed = false;
};

ProbeState& State() {
    static ProbeState* state = new ProbeState();  // the sink may log until the process ends
    return *state;
}

// Splits at each newline and returns at least one line: an empty text gives one empty line, and
// "5\na\n" gives "5", "a" and an empty last line. CallNativeFunction relies on this when it reads
// the first line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return lines;
        start = end + 1;
    }
}

using Sender = std::function<void(const std::string& argument)>;

// Maps a sender's name to a call with its argument parsed from text. Numeric arguments go through
// std::stoi, which throws when the text is not a number or does not fit an int. For
// AvatarVisibilityResponse only "1" means true, so "true" counts as false. Senders without a
// parameter ignore the argument.
const std::map<std::string, Sender>& Senders() {
    using A = ARAPI;
    static const std::map<std::string, Sender> senders = {
        {"StartupComplete", [](const std::string&) { A::StartupComplete(); }},
        {"ZoomResponse",
         [](const std::string& a) { A::ZoomResponse(static_cast<A::ZoomToObjectErrorCode>(std::stoi(a))); }},
        {"EnterARMode", [](const std::string&) { A::EnterARMode(); }},
        {"LeaveARMode", [](const std::string&) { A::LeaveARMode(); }},
        {"SelectOrgan", [](const std::string& a) { A::SelectOrgan(static_cast<A::BodyParts>(std::stoi(a))); }},
        {"DeSelectOrgan", [](const std::string&) { A::DeSelectOrgan(); }},
        {"SelectLayerButton", [](const std::string&) { A::SelectLayerButton(); }},
        {"SelectedOrganResponse", [](const std::string&) { A::SelectedOrganResponse(); }},
        {"SelectedLayerResponse",
         [](const std::string& a) { A::SelectedLayerResponse(static_cast<A::LayerType>(std::stoi(a))); }},
        {"AvatarVisibilityResponse", [](const std::string& a) { A::AvatarVisibilityResponse(a == "1"); }},
        {"GetPerformanceResponse", [](const std::string& a) { A::GetPerformanceResponse(a); }},
        {"SelectionTutorialComplete", [](const std::string&) { A::SelectionTutorialComplete(); }},
        {"ZoomTutorialComplete", [](const std::string&) { A::ZoomTutorialComplete(); }},
    };
    return senders;
}

// Answers the host calls "CallSender" ("Name" or "Name argument": one of ARAPI's
// senders) and "CallNativeFunction" (the ID, then one line per parameter).
class ProbeComponent : public Engine::Component {
public:
    // Returns true for the two methods handled here and false for others. An absent argument is
    // treated as empty text, which makes both methods throw: no sender has an empty name, and
    // std::stoi rejects an empty ID.
    bool OnHostCall(std::string_view method, const std::string* argument) override {
        const std::string text = argument ? *argument : std::string();
        if (method == "CallSender") {
            const std::size_t space = text.find(' ');
            // Only the first space separates, so "GetPerformanceResponse a b" passes "a b".
            // Without a space, find gives npos and the whole text is the name.
            const std::string name = text.substr(0, space);
            const std::string value = space == std::string::npos ? std::string() : text.substr(space + 1);
            auto it = Senders().find(name);
            if (it == Senders().end()) throw std::invalid_argument("The probe knows no sender " + name);
            it->second(value);
            return true;
        }
        if (method == "CallNativeFunction") {
            std::vector<std::string> lines = Lines(text);
            // The text "7\nx\ny" calls ID 7 with the parameters "x" and "y"; "7" alone calls it
            // with an empty list.
            const int id = std::stoi(lines.front());
            lines.erase(lines.begin());
            // With no manager the call does nothing, yet it still counts as handled.
            if (CommunicationManager* manager = CommunicationManager::Instance()) manager->CallNativeFunction(lines, id);
            return true;
        }
        return false;
    }
};

// Does nothing without a scene or when the object is already there, so Install and the scene event
// can both call it without making a second one.
void AddProbeObject() {
    Engine::Scene* scene = Engine::SceneManager::Current();
    if (!scene || scene->FindObject(PROBE_OBJECT)) return;
    scene->CreateObject(PROBE_OBJECT)->Attach<ProbeComponent>();
}

void Install() {
    ProbeState& state = State();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (state.installed) return;
        state.installed = true;
    }
    Engine::Log::SetSink([](Engine::LogLevel level, const std::string& text) {
        ProbeState& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.logMode == DROP) return;
        if (s.logMode == KEEP_WITH_FRAMES)
            s.log.push_back(fmt::format("{} {}: {}", Engine::Time::FrameCount(), Engine::LogLevelName(level), text));
        else
            s.log.push_back(fmt::format("{}: {}", Engine::LogLevelName(level), text));
        if (s.logMode == KEEP_AND_PRINT) std::fprintf(stderr, "[%s] %s\n", Engine::LogLevelName(level), text.c_str());
    });
    ARAPI::OnNativeMessageEvent.Subscribe(&state, [](const std::string& text) {
        ProbeState& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.nativeMessages.push_back(text);
    });
    Engine::SceneManager::SceneLoaded.Subscribe(&state, [](int) { AddProbeObject(); });
    AddProbeObject();
}

// Two lower-case digits per byte, so the UTF-8 bytes c3 a9 become "c3a9". The loop variable is
// unsigned so that bytes from 0x80 up do not turn negative.
std::string Hex(const std::string& bytes) {
    std::string out;
    for (unsigned char b : bytes) out += fmt::format("{:02x}", b);
    return out;
}

// Returns null on failure with the Java exception pending. The natives hand that null straight
// back, and the exception is raised in the Java caller.
jobjectArray ToJava(JNIEnv* env, const std::vector<std::string>& texts) {
    jobjectArray array =
        env->NewObjectArray(static_cast<jsize>(texts.size()), JavaVmAccess::Jdk().stringClass, nullptr);
    if (!array) return nullptr;  // the exception stays pending for the caller
    for (std::size_t i = 0; i < texts.size(); ++i) {
        jstring text = JavaVmAccess::NewString(env, std::string_view(texts[i]));
        if (!text) return nullptr;
        env->SetObjectArrayElement(array, static_cast<jsize>(i), text);
        // Each string's local reference is freed in its own round, so a long log does not fill the
        // JVM's local reference table.
        env->DeleteLocalRef(text);
        if (env->ExceptionCheck()) return nullptr;
    }
    return array;
}

// Swaps the buffer with an empty one under the lock, so the strings are moved out without copying
// and each entry is handed out once. The caller converts them to Java strings after the lock is
// released.
std::vector<std::string> Take(std::vector<std::string>& from) {
    std::lock_guard<std::mutex> lock(State().mutex);
    std::vector<std::string> out;
    out.swap(from);
    return out;
}

// Draws the viewer into pbuffers of the screen's size, in place of a phone's windows.
class PbufferAttacher : public SurfaceAttacher {
public:
    PbufferAttacher() : m_View(PbufferWindow::Platform()) {}
    HostView& View() { return m_View; }

    bool Attach(JNIEnv*, jobject surface) override {
        if (!surface) {
            ViewerHost::Get().LogError("The host's surface has no window to draw into");
            return false;
        }
        int width = 0, height = 0;
        ViewerHost::Get().Exclusive([&] {
            width = Engine::Screen::Width();
            height = Engine::Screen::Height();
        });
        return m_View.AttachWindow(ViewerHost::Get(), std::make_unique<PbufferWindow>(width, height));
    }
    void Detach() override { m_View.DetachWindow(ViewerHost::Get()); }

private:
    HostView m_View;
};

PbufferAttacher& Pbuffers() {
    static PbufferAttacher* attacher = new PbufferAttacher();  // frames may draw until the process ends
    return *attacher;
}

Engine::SceneObject* FindObject(const std::string& path) {
    Engine::Scene* scene = Engine::SceneManager::Current();
    if (!scene) return nullptr;
    std::string_view p(path);
    const std::size_t slash = p.find('/');
    const std::string_view root = p.substr(0, slash);
    for (Engine::SceneObject* r : scene->RootObjects()) {
        if (r->Name() != root || r->IsBeingDestroyed()) continue;
        Engine::SceneObject* found = slash == std::string_view::npos ? r : r->FindChild(p.substr(slash + 1));
        if (found) return found;
    }
    return nullptr;
}

jlongArray ToJava(JNIEnv* env, const std::vector<jlong>& values) {
    jlongArray array = env->NewLongArray(static_cast<jsize>(values.size()));
    if (array) env->SetLongArrayRegion(array, 0, static_cast<jsize>(values.size()), values.data());
    return array;
}

}  // namespace

}  // namespace Zephron::Jni

using namespace Zephron::Jni;

extern "C" {

JNIEXPORT void JNICALL Java_com_pemtoril_zephron_test_ZephronProbe_install(JNIEnv*, jclass) {
    ViewerHost::Get().Exclusive([] { Install(); });
}

JNIEXPORT void JNICALL Java_com_pemtoril_zephron_test_ZephronProbe_setLogMode(JNIEnv*, jclass, jint mode) {
    std::lock_guard<std::mutex> lock(State().mutex);
    // Applies to lines logged from now on; those already kept stay until takeLog.
    State().logMode = mode;
}

JNIEXPORT jobjectArray JNICALL Java_com_pemtoril_zephron_test_ZephronProbe_takeLog(JNIEnv* env, jclass) {
    return ToJava(env, Take(State().log));
}

// The viewer's frame count: the frame running when called from inside one (a host call).
JNIEXPORT jlong JNICALL Java_com_pemtoril_zephron_test_ZephronProbe_frame(JNIEnv*, jclass) {
    jlong frame = -1;
    ViewerHost::Get().Exclusive([&] { frame = Engine::Time::FrameCount(); });
    return frame;
}

JNIEXPORT jobjectArray JNICALL Java_com_pemtoril_zephron_test_ZephronProbe_takeNativeMessages(JNIEnv* env, jclass,
                                                                                            jboolean asHex) {
    std::vector<std::string> texts = Take(State().nativeMessages);
    // Hex shows the exact bytes of each message, whatever the conversion to a Java string would
    // make of them.
    if (asHex)
        for (std::string& t : texts) t = Hex(t);
    return ToJava(env, texts);
}

// The cost of one outbound message from native code to the host's method returning:
// mode 0 through the host link alone, mode 1 through the bridge's sender path (join,
// log line, link). Nanoseconds; -1 when the call failed.
JNIEXPORT jlong JNICALL Java_com_pemtoril_zephron_test_ZephronProbe_timeOutbound(JNIEnv* env, jclass, jint mode,
                                                                              jint id, jstring param) {
    // A null parameter selects the one-argument form of the message, which differs from an empty
    // string.
    const bool hasParam = param != nullptr;
    const std::string text = hasParam ? Utf16ToUtf8(JavaVmAccess::ToUtf16(env, param)) : std::string();
    jlong nanos = -1;
    ViewerHost::Get().Exclusive([&] {
        using Clock = std::chrono::steady_clock;
        // The field list and the text are prepared before the clock starts, so the measured time
        // does not include the conversion from Java.
        const std::vector<std::string> fields = hasParam ? std::vector<std::string>{text} : std::vector<std::string>{};
        CommunicationManager* manager = CommunicationManager::Instance();
        HostLink* link = HostLink::Current();
        // Without a link, or without a manager in mode 1, nothing is sent and the result stays -1.
        if (!link || (mode == 1 && !manager)) return;
        const Clock::time_point start = Clock::now();
        if (mode == 0) {
            if (hasParam) link->ArDataRequest(id, text);
            else link->ArDataRequest(id);
        } else {
            manager->CallNativeFunction(fields, id);
        }
        // Reached only when the call returned normally; an exception from it leaves nanos at -1.
        nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
    });
    return nanos;
}

// Calls a JNI function while an exception is pending, once, so that -Xcheck:jni warns.
JNIEXPORT void JNICALL Java_com_pemtoril_zephron_test_ZephronProbe_provokeCheckerWarning(JNIEnv* env, jclass) {
    jclass integer = JavaVmAccess::Jdk().integerClass;
    jmethodID parse = env->GetStaticMethodID(integer, "parseInt", "(Ljava/lang/String;)I");
    // On a failed lookup the exception stays pending and is raised in the Java caller.
    if (!parse || env->ExceptionCheck()) return;
    jstring text = JavaVmAccess::NewString(env, std::string_view("not a number"));
    if (!text) return;
    // parseInt raises a NumberFormatException, which stays pending in native code.
    // GetStaticMethodID is not among the JNI functions allowed in that state, which is what the
    // checker reports.
    env->CallStaticIntMethod(integer, parse, text);                     // throws
    env->GetStaticMethodID(integer, "parseInt", "(Ljava/lang/String;)I");  // the misuse
    // Clears the exception so that the Java caller does not see it, and before DeleteLocalRef.
    env->ExceptionClear();
    env->DeleteLocalRef(text);
}

// Draws the viewer into pbuffers from now on (before the viewer is created), or not.
JNIEXPORT jboolean JNICALL Java_com_pemtoril_zephron_test_ZephronProbe_usePbufferView(JNIEnv*, jclass, jboolean on) {
    ViewerHost& viewer = ViewerHost::Get();
    if (viewer.IsCreated()) {
        viewer.LogError("The probe's pbuffer view is put in or taken out while there is no viewer only");
        return JNI_FALSE;
    }
    if (on) {
        Pbuffers().View().Install(viewer);
        SurfaceAttacher::SetCurrent(&Pbuffers());
    } else {
        Pbuffers().View().Uninstall(viewer);
        SurfaceAttacher::SetCurrent(nullptr);
    }
    return JNI_TRUE;
}

// Frames presented so far, and contexts made so far, by the pbuffer view.
JNIEXPORT jlongArray JNICALL Java_com_pemtoril_zephron_test_ZephronProbe_viewCounts(JNIEnv* env, jclass) {
    std::vector<jlong> counts(3, 0);
    ViewerHost::Get().OnFrameThread([&] {
        EglViewSurface& surface = Pbuffers().View().Surface();
        counts = {static_cast<jlong>(surface.FramesDrawn()), static_cast<jlong>(surface.ContextsMade()),
                  surface.Context() != EGL_NO_CONTEXT ? 1 : 0};
    });
    return ToJava(env, counts);
}

// The picture the pbuffer view shows now (RGBA, rows from the bottom), with its width
// and height in the first eight bytes; null when there is none.
JNIEXPORT jbyteArray JNICALL Java_com_pemtoril_zephron_test_ZephronProbe_picture(JNIEnv* env, jclass) {
    std::vector<unsigned char> pixels;
    int width = 0, height = 0;
    ViewerHost::Get().OnFrameThread([&] {
        EglViewSurface& surface = Pbuffers().View().Surface();
        if (!surface.HasWindow()) return;
        width = surface.Width();
        height = surface.Height();
        surface.WithContext([&] {
            if (eglGetCurrentSurface(EGL_DRAW) == EGL_NO_SURFACE || width <= 0 || height <= 0) return;
            pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        });
    });
    if (pixels.empty()) return nullptr;
    const jint header[2] = {width, height};
    jbyteArray array = env->NewByteArray(static_cast<jsize>(pixels.size() + sizeof(header)));
    if (!array) return nullptr;
    env->SetByteArrayRegion(array, 0, sizeof(header), reinterpret_cast<const jbyte*>(header));
    env->SetByteArrayRegion(array, sizeof(header), static_cast<jsize>(pixels.size()),
                            reinterpret_cast<const jbyte*>(pixels.data()));
    return array;
}

// The GL objects of the pbuffer view's context by kind (buffers, textures, vertex
// arrays, framebuffers, renderbuffers, programs, shaders); null without a context.
JNIEXPORT jlongArray JNICALL Java_com_pemtoril_zephron_test_ZephronProbe_glObjects(JNIEnv* env, jclass) {
    std::vector<jlong> counts;
    ViewerHost::Get().OnFrameThread([&] {
        Pbuffers().View().Surface().WithContext([&] {
            const Zephron::GlObjectCensus c = Zephron::GlObjectCensus::Take();
            counts = {jlong(c.buffers),       jlong(c.textures), jlong(c.vertexArrays), jlong(c.framebuffers),
                      jlong(c.renderbuffers), jlong(c.programs), jlong(c.shaders)};
        });
    });
    return counts.empty() ? nullptr : ToJava(env, counts);
}

// What is alive in the viewer, as `inspect counts` gives it: scene objects, components,
// engine objects, routines, subscriptions, library materials, material copies.
JNIEXPORT jlongArray JNICALL Java_com_pemtoril_zephron_test_ZephronProbe_liveCounts(JNIEnv* env, jclass) {
    Engine::LiveCounts c;
    ViewerHost::Get().Exclusive([&] { c = Engine::LiveCounts::Now(); });
    return ToJava(env, {jlong(c.sceneObjects), jlong(c.components), jlong(c.engineObjects), jlong(c.routines),
                        jlong(c.subscriptions), jlong(c.libraryMaterials), jlong(c.materialCopies)});
}

// Takes the pbuffer view's context away behind its back, as a phone may while the app
// is in the background; false when it has none.
JNIEXPORT jboolean JNICALL Java_com_pemtoril_zephron_test_ZephronProbe_loseContext(JNIEnv*, jclass) {
    bool lost = false;
    ViewerHost::Get().OnFrameThread([&] {
        EglViewSurface& surface = Pbuffers().View().Surface();
        const EGLContext context = surface.Context();
        if (context == EGL_NO_CONTEXT) return;
        if (eglGetCurrentContext() == context)
            eglMakeCurrent(surface.Display(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        lost = eglDestroyContext(surface.Display(), context) == EGL_TRUE;
    });
    return lost ? JNI_TRUE : JNI_FALSE;
}

// Where a scene object of the viewer is, by its path ("camera": the main camera):
// position x, y, z and rotation x, y, z (degrees), as `inspect object` gives them;
// null when there is none.
JNIEXPORT jfloatArray JNICALL Java_com_pemtoril_zephron_test_ZephronProbe_pose(JNIEnv* env, jclass, jstring path) {
    const std::string name = Utf16ToUtf8(JavaVmAccess::ToUtf16(env, path));
    std::vector<jfloat> pose;
    ViewerHost::Get().Exclusive([&] {
        Engine::SceneObject* object = nullptr;
        if (name == "camera") {
            if (Engine::Camera* camera = Engine::Camera::Main()) object = &camera->Owner();
        } else {
            object = FindObject(name);
        }
        if (!object) return;
        const glm::vec3 p = object->GetTransform().Position();
        const glm::vec3 e = Engine::Rotation::ToEuler(object->GetTransform().Rotation());
        pose = {p.x, p.y, p.z, e.x, e.y, e.z};
    });
    if (pose.empty()) return nullptr;
    jfloatArray array = env->NewFloatArray(static_cast<jsize>(pose.size()));
    if (array) env->SetFloatArrayRegion(array, 0, static_cast<jsize>(pose.size()), pose.data());
    return array;
}

// Plays a script in the runner, in a viewer of its own, and returns its transcript
// (one JSON object a line); null, with the reason in the log, when it does not parse.
JNIEXPORT jobjectArray JNICALL Java_com_pemtoril_zephron_test_ZephronProbe_runScript(JNIEnv* env, jclass,
                                                                                    jstring script) {
    const std::string text = Utf16ToUtf8(JavaVmAccess::ToUtf16(env, script));
    std::vector<std::string> lines;
    try {
        std::ostringstream out;
        Zephron::ScriptRunner runner(out, Zephron::RunOptions{});
        runner.Play(Zephron::ParseScript(text));
        lines = Lines(out.str());
    } catch (const std::exception& e) {
        ViewerHost::Get().LogError(e.what());
        return nullptr;
    }
    return ToJava(env, lines);
}

}  // extern "C"
