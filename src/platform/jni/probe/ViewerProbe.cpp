// Hooks for the JVM tests and benchmarks of the JNI library, as the natives of
// com.pemtoril.zephron.test.ZephronProbe (built into desktop builds only; a host app
// has no such class, so they are never bound there). They capture the log, record the
// text of every NATIVE_MESSAGE, put a scene object in every scene that calls the
// senders when the host asks it to, and time outbound calls.
#include <jni.h>

#include <chrono>
#include <cstdio>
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
#include "engine/app/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneManager.h"
#include "host/Utf16.h"
#include "platform/jni/JavaVmAccess.h"
#include "platform/jni/ViewerHost.h"

namespace Zephron::Jni {

namespace {

constexpr const char* PROBE_OBJECT = "ZephronProbe";

enum LogMode { KEEP = 0, KEEP_AND_PRINT = 1, DROP = 2 };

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
    bool OnHostCall(std::string_view method, const std::string* argument) override {
        const std::string text = argument ? *argument : std::string();
        if (method == "CallSender") {
            const std::size_t space = text.find(' ');
            const std::string name = text.substr(0, space);
            const std::string value = space == std::string::npos ? std::string() : text.substr(space + 1);
            auto it = Senders().find(name);
            if (it == Senders().end()) throw std::invalid_argument("The probe knows no sender " + name);
            it->second(value);
            return true;
        }
        if (method == "CallNativeFunction") {
            std::vector<std::string> lines = Lines(text);
            const int id = std::stoi(lines.front());
            lines.erase(lines.begin());
            if (CommunicationManager* manager = CommunicationManager::Instance()) manager->CallNativeFunction(lines, id);
            return true;
        }
        return false;
    }
};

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

std::string Hex(const std::string& bytes) {
    std::string out;
    for (unsigned char b : bytes) out += fmt::format("{:02x}", b);
    return out;
}

jobjectArray ToJava(JNIEnv* env, const std::vector<std::string>& texts) {
    jobjectArray array =
        env->NewObjectArray(static_cast<jsize>(texts.size()), JavaVmAccess::Jdk().stringClass, nullptr);
    if (!array) return nullptr;  // the exception stays pending for the caller
    for (std::size_t i = 0; i < texts.size(); ++i) {
        jstring text = JavaVmAccess::NewString(env, std::string_view(texts[i]));
        if (!text) return nullptr;
        env->SetObjectArrayElement(array, static_cast<jsize>(i), text);
        env->DeleteLocalRef(text);
        if (env->ExceptionCheck()) return nullptr;
    }
    return array;
}

std::vector<std::string> Take(std::vector<std::string>& from) {
    std::lock_guard<std::mutex> lock(State().mutex);
    std::vector<std::string> out;
    out.swap(from);
    return out;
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
    State().logMode = mode;
}

JNIEXPORT jobjectArray JNICALL Java_com_pemtoril_zephron_test_ZephronProbe_takeLog(JNIEnv* env, jclass) {
    return ToJava(env, Take(State().log));
}

JNIEXPORT jobjectArray JNICALL Java_com_pemtoril_zephron_test_ZephronProbe_takeNativeMessages(JNIEnv* env, jclass,
                                                                                            jboolean asHex) {
    std::vector<std::string> texts = Take(State().nativeMessages);
    if (asHex)
        for (std::string& t : texts) t = Hex(t);
    return ToJava(env, texts);
}

// The cost of one outbound message from native code to the host's method returning:
// mode 0 through the host link alone, mode 1 through the bridge's sender path (join,
// log line, link). Nanoseconds; -1 when the call failed.
JNIEXPORT jlong JNICALL Java_com_pemtoril_zephron_test_ZephronProbe_timeOutbound(JNIEnv* env, jclass, jint mode,
                                                                              jint id, jstring param) {
    const bool hasParam = param != nullptr;
    const std::string text = hasParam ? Utf16ToUtf8(JavaVmAccess::ToUtf16(env, param)) : std::string();
    jlong nanos = -1;
    ViewerHost::Get().Exclusive([&] {
        using Clock = std::chrono::steady_clock;
        const std::vector<std::string> fields = hasParam ? std::vector<std::string>{text} : std::vector<std::string>{};
        CommunicationManager* manager = CommunicationManager::Instance();
        HostLink* link = HostLink::Current();
        if (!link || (mode == 1 && !manager)) return;
        const Clock::time_point start = Clock::now();
        if (mode == 0) {
            if (hasParam) link->ArDataRequest(id, text);
            else link->ArDataRequest(id);
        } else {
            manager->CallNativeFunction(fields, id);
        }
        nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
    });
    return nanos;
}

// Calls a JNI function while an exception is pending, once, so that -Xcheck:jni warns.
JNIEXPORT void JNICALL Java_com_pemtoril_zephron_test_ZephronProbe_provokeCheckerWarning(JNIEnv* env, jclass) {
    jclass integer = JavaVmAccess::Jdk().integerClass;
    jmethodID parse = env->GetStaticMethodID(integer, "parseInt", "(Ljava/lang/String;)I");
    if (!parse || env->ExceptionCheck()) return;
    jstring text = JavaVmAccess::NewString(env, std::string_view("not a number"));
    if (!text) return;
    env->CallStaticIntMethod(integer, parse, text);                     // throws
    env->GetStaticMethodID(integer, "parseInt", "(Ljava/lang/String;)I");  // the misuse
    env->ExceptionClear();
    env->DeleteLocalRef(text);
}

}  // extern "C"
