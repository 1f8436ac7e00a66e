// The native side of com.pemtoril.zephron.ZephronNative: the library's load, the
// host's entry points and the viewer's lifecycle, registered with RegisterNatives.
#include <jni.h>

#include <cstdlib>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "access/ViewDescription.h"
#include "access/ViewSteps.h"
#include "engine/app/Log.h"
#include "host/Utf16.h"
#include "platform/jni/JavaVmAccess.h"
#include "platform/jni/JniHostLink.h"
#include "platform/jni/SurfaceAttacher.h"
#include "platform/jni/TouchStream.h"
#include "platform/jni/ViewerHost.h"

#if defined(__ANDROID__)
#include "platform/jni/android/AndroidView.h"
#endif

namespace Zephron::Jni {

namespace {

constexpr const char* FRAME_THREAD_NAME = "ZephronFrames";

// Allocated once and never deleted, so the pointer JNI_OnLoad hands to the viewer stays valid even
// while a late frame thread runs during process exit. A plain static object would be destroyed in
// that phase.
JniHostLink& TheHostLink() {
    static JniHostLink* link = new JniHostLink();  // lives for the process, as the viewer does
    return *link;
}

void LogError(const char* text) { ViewerHost::Get().LogError(text); }

// Runs the body of a native method; nothing thrown in C++ may reach the VM.
template <class R, class F>
R Entry(R failed, const F& body) {
    // The body's own result is returned when nothing escapes. Otherwise the failure is logged and
    // control falls out of the handlers to the final return, which gives the caller `failed`.
    // Entry points that return nothing to Java pass 0 and return 0, only to give R a type.
    try {
        return body();
    } catch (const std::exception& e) {
        LogError(e.what());
    } catch (...) {
        LogError("unknown failure in a call from the host");
    }
    return failed;
}

// std::atexit takes a plain function without arguments, so this forwards to the one viewer.
void ExitHandler() { ViewerHost::Get().OnProcessExit(); }

// ---- Inbound ----

jboolean SendHostCall(JNIEnv* env, jclass, jstring objectName, jstring methodName, jstring text) {
    // R is named explicitly because JNI_FALSE is a plain integer macro; left to deduction, R would
    // be int instead of jboolean.
    return Entry<jboolean>(JNI_FALSE, [&] {
        const std::u16string object = JavaVmAccess::ToUtf16(env, objectName);
        const std::u16string method = JavaVmAccess::ToUtf16(env, methodName);
        bool posted;
        // A null text is passed on as a null pointer, which keeps a call without an argument apart
        // from a call with an empty one. In the other branch `units` owns the characters and
        // `view` only points at them, so both have to live until Post returns.
        if (text) {
            const std::u16string units = JavaVmAccess::ToUtf16(env, text);
            const std::u16string_view view(units);
            posted = ViewerHost::Get().Post(object, method, &view);
        } else {
            posted = ViewerHost::Get().Post(object, method, nullptr);
        }
        return posted ? JNI_TRUE : JNI_FALSE;
    });
}

jboolean PostMessage(JNIEnv* env, jclass, jint id, jstring param) {
    return Entry<jboolean>(JNI_FALSE, [&] {
        return ViewerHost::Get().PostMessage(id, JavaVmAccess::ToUtf16(env, param)) ? JNI_TRUE : JNI_FALSE;
    });
}

// ---- The viewer's lifecycle ----

jboolean Create(JNIEnv*, jclass, jint width, jint height) {
    return Entry<jboolean>(JNI_FALSE, [&] { return ViewerHost::Get().Create(width, height) ? JNI_TRUE : JNI_FALSE; });
}

// A path given (null: none).
AvatarChoice::File AvatarPath(JNIEnv* env, jstring path) {
    // For a null path `given` stays false, and that is what selects the fallback: a missing female
    // avatar becomes the male one, a missing male avatar the built-in one.
    AvatarChoice::File file;
    if (!path) return file;
    file.given = true;
    file.byPath = true;
    file.path = Utf16ToUtf8(JavaVmAccess::ToUtf16(env, path));
    return file;
}

// The bytes are copied out of the Java array, so the result does not depend on the array
// afterwards. `byPath` stays false, which marks the bytes as the source. A null array means no
// avatar was given, while an array of length 0 counts as given with no content.
AvatarChoice::File AvatarBytes(JNIEnv* env, jbyteArray bytes) {
    AvatarChoice::File file;
    if (!bytes) return file;
    file.given = true;
    const jsize length = env->GetArrayLength(bytes);
    file.bytes.resize(static_cast<std::size_t>(length));
    if (length > 0) env->GetByteArrayRegion(bytes, 0, length, reinterpret_cast<jbyte*>(file.bytes.data()));
    // Checked before the file is returned, so that an exception pending from the array calls is
    // dealt with before Create sees the bytes.
    JavaVmAccess::ThrowIfPending(env);
    return file;
}

jboolean CreateWithAvatar(JNIEnv* env, jclass, jint width, jint height, jstring avatar, jstring femaleAvatar) {
    return Entry<jboolean>(JNI_FALSE, [&] {
        // Both avatars are converted before Create is called, so a conversion that throws ends the
        // call with JNI_FALSE and leaves the viewer untouched.
        AvatarChoice choice;
        choice.male = AvatarPath(env, avatar);
        choice.female = AvatarPath(env, femaleAvatar);
        return ViewerHost::Get().Create(width, height, choice) ? JNI_TRUE : JNI_FALSE;
    });
}

jboolean CreateWithAvatarBytes(JNIEnv* env, jclass, jint width, jint height, jbyteArray avatar,
                               jbyteArray femaleAvatar) {
    return Entry<jboolean>(JNI_FALSE, [&] {
        AvatarChoice choice;
        choice.male = AvatarBytes(env, avatar);
        choice.female = AvatarBytes(env, femaleAvatar);
        return ViewerHost::Get().Create(width, height, choice) ? JNI_TRUE : JNI_FALSE;
    });
}

jboolean Destroy(JNIEnv*, jclass) {
    return Entry<jboolean>(JNI_FALSE, [&] { return ViewerHost::Get().Destroy() ? JNI_TRUE : JNI_FALSE; });
}

jboolean IsCreated(JNIEnv*, jclass) {
    return Entry<jboolean>(JNI_FALSE, [&] { return ViewerHost::Get().IsCreated() ? JNI_TRUE : JNI_FALSE; });
}

// dt is in seconds and is passed on as the host gave it; no limit is applied at this point.
jboolean Step(JNIEnv*, jclass, jfloat dt) {
    return Entry<jboolean>(JNI_FALSE, [&] { return ViewerHost::Get().Step(dt) ? JNI_TRUE : JNI_FALSE; });
}

jboolean StartFrameThread(JNIEnv*, jclass) {
    return Entry<jboolean>(JNI_FALSE, [&] {
        // The frame thread can be stopped and started many times, but the exit handler must be
        // registered once. It is registered before the first start, so no frame thread runs
        // without it; a host that only steps frames itself never registers it. Handlers run in
        // reverse order, so this one runs before the destructors of static objects completed
        // earlier.
        static std::once_flag exitHandler;
        std::call_once(exitHandler, [] { std::atexit(ExitHandler); });
        return ViewerHost::Get().StartFrameThread() ? JNI_TRUE : JNI_FALSE;
    });
}

jboolean StopFrameThread(JNIEnv*, jclass) {
    // Uses the default wait, so the calling thread can block for up to 2000 ms. JNI_FALSE means
    // the thread had not ended by then; it still ends by itself later.
    return Entry<jboolean>(JNI_FALSE, [&] { return ViewerHost::Get().StopFrameThread() ? JNI_TRUE : JNI_FALSE; });
}

jboolean IsFrameThreadRunning(JNIEnv*, jclass) {
    return Entry<jboolean>(JNI_FALSE,
                           [&] { return ViewerHost::Get().FrameThreadRunning() ? JNI_TRUE : JNI_FALSE; });
}

void Pause(JNIEnv*, jclass) {
    Entry(0, [&] {
        // This can block the host's thread for a while, since it waits for the frame thread to
        // take the pause up.
        ViewerHost::Get().Pause();
        return 0;
    });
}

void Resume(JNIEnv*, jclass) {
    Entry(0, [&] {
        ViewerHost::Get().Resume();
        return 0;
    });
}

void SetScreenSize(JNIEnv*, jclass, jint width, jint height) {
    Entry(0, [&] {
        ViewerHost::Get().SetScreenSize(width, height);
        return 0;
    });
}

jboolean StartRecording(JNIEnv* env, jclass, jstring path) {
    return Entry<jboolean>(JNI_FALSE, [&] {
        // Tested before the conversion so that a missing path gets an error line of its own.
        if (!path) {
            LogError("startRecording needs a file");
            return JNI_FALSE;
        }
        // Going through UTF-16 gives standard UTF-8. JNI's own UTF calls use a modified form, in
        // which a character outside the basic plane, such as an emoji in a file name, becomes six
        // bytes instead of four and would name a different file.
        const std::string file = Utf16ToUtf8(JavaVmAccess::ToUtf16(env, path));
        return ViewerHost::Get().StartRecording(file) ? JNI_TRUE : JNI_FALSE;
    });
}

jboolean StopRecording(JNIEnv*, jclass) {
    return Entry<jboolean>(JNI_FALSE, [&] { return ViewerHost::Get().StopRecording() ? JNI_TRUE : JNI_FALSE; });
}

void SetRecordingLimit(JNIEnv*, jclass, jlong bytes) {
    Entry(0, [&] {
        // Zero and negative values both become 0, which means no bound. Without the test, -1 would
        // turn into the largest std::size_t value; 1048576 is passed on as a bound of 1 MiB.
        ViewerHost::Get().SetRecordingLimit(bytes > 0 ? static_cast<std::size_t>(bytes) : 0);
        return 0;
    });
}

// The VM shuts down: the frame thread stops (waiting a while at most) and, once it
// has, the viewer is unloaded while everything it uses is still there.
void Shutdown(JNIEnv*, jclass) {
    Entry(0, [&] {
        ViewerHost& viewer = ViewerHost::Get();
        // The order matters: a false result means the frame thread may still be using the viewer,
        // so the unload is skipped. IsCreated is asked so that a shutdown without a viewer does
        // not produce Destroy's error line.
        if (viewer.StopFrameThread() && viewer.IsCreated()) viewer.Destroy();
        return 0;
    });
}

void TrimMemory(JNIEnv*, jclass, jint level) {
    Entry(0, [&] {
        ViewerHost::Get().TrimMemory(level);
        return 0;
    });
}

// ---- Touches (the host's UI thread) ----

// Copies a Java array into `into` (a null array is an empty one).
void CopyArray(JNIEnv* env, jintArray array, std::vector<jint>& into) {
    // resize makes the vector exactly as long as the array, so values left from a longer earlier
    // event are not seen, while the memory already held is reused. The region call copies, so
    // there is no array to release afterwards.
    into.resize(array ? static_cast<std::size_t>(env->GetArrayLength(array)) : 0);
    if (!into.empty()) env->GetIntArrayRegion(array, 0, static_cast<jsize>(into.size()), into.data());
}
// The same for float arrays; the overload is picked by the Java array's type, since JNI has a
// separate region call for each element type.
void CopyArray(JNIEnv* env, jfloatArray array, std::vector<jfloat>& into) {
    into.resize(array ? static_cast<std::size_t>(env->GetArrayLength(array)) : 0);
    if (!into.empty()) env->GetFloatArrayRegion(array, 0, static_cast<jsize>(into.size()), into.data());
}

// The arrays of one call, kept for the next one on the same thread (a large one is
// let go again, so that one huge call does not hold memory for good).
struct TouchArrays {
    // Counted in elements, not bytes: a float vector may keep 4096 * 4 = 16384 bytes per thread.
    static constexpr std::size_t KEPT = 4096;
    std::vector<jint> ids;
    std::vector<jfloat> x, y, historicalX, historicalY;
    // Swapping with an empty temporary gives the memory back, which clear() would not do. A
    // capacity of 4096 is kept and 4097 is released. The contents of a released vector are gone,
    // so this may run only once the event has been posted.
    void Trim() {
        for (std::vector<jfloat>* v : {&x, &y, &historicalX, &historicalY})
            if (v->capacity() > KEPT) std::vector<jfloat>().swap(*v);
        if (ids.capacity() > KEPT) std::vector<jint>().swap(ids);
    }
};

jboolean PostTouchEvent(JNIEnv* env, jclass, jint action, jint actionIndex, jintArray pointerIds, jfloatArray x,
                    jfloatArray y, jfloatArray historicalX, jfloatArray historicalY) {
    return Entry<jboolean>(JNI_FALSE, [&] {
        // One set per thread, so concurrent callers do not share buffers and no lock is needed
        // here.
        thread_local TouchArrays arrays;
        CopyArray(env, pointerIds, arrays.ids);
        CopyArray(env, x, arrays.x);
        CopyArray(env, y, arrays.y);
        CopyArray(env, historicalX, arrays.historicalX);
        CopyArray(env, historicalY, arrays.historicalY);
        JavaVmAccess::ThrowIfPending(env);
        // Guards the pointer cast below: jint is a different type from std::int32_t on some
        // platforms (long on Windows), but the elements must have the same size.
        static_assert(sizeof(jint) == sizeof(std::int32_t));
        const TouchEvent event{action,
                                             actionIndex,
                                             {reinterpret_cast<const std::int32_t*>(arrays.ids.data()), arrays.ids.size()},
                                             arrays.x,
                                             arrays.y,
                                             arrays.historicalX,
                                             arrays.historicalY};
        // The ids are handed over as a pointer into `arrays`, so the buffers must stay as they are
        // until PostTouch has returned. Trim therefore comes after it.
        const bool taken = ViewerHost::Get().PostTouch(event);
        arrays.Trim();
        return taken ? JNI_TRUE : JNI_FALSE;
    });
}

// ---- The host's window ----

jboolean AttachSurface(JNIEnv* env, jclass, jobject surface) {
    return Entry<jboolean>(JNI_FALSE, [&] {
        SurfaceAttacher* attacher = SurfaceAttacher::Current();
        if (!attacher) {
            LogError("Window surfaces are drawn into on Android only; the viewer runs without one here");
            return JNI_FALSE;
        }
        return attacher->Attach(env, surface) ? JNI_TRUE : JNI_FALSE;
    });
}

void DetachSurface(JNIEnv*, jclass) {
    Entry(0, [&] {
        // Without an attacher this does nothing and logs nothing, unlike AttachSurface, so a host
        // can call it on teardown in either case.
        if (SurfaceAttacher* attacher = SurfaceAttacher::Current()) attacher->Detach();
        return 0;
    });
}

// Where the walk through the shown layer's structures stands: {place, count}, place
// 0 when it is on none (taken between frames); {0, 0} without a viewer.
jintArray WalkPlace(JNIEnv* env, jclass) {
    return Entry<jintArray>(nullptr, [&]() -> jintArray {
        // Stays {0, 0} when there is no viewer, and also when Instance() is null. The second test
        // is needed because the viewer can be destroyed by another thread between IsCreated and
        // the work.
        std::pair<int, int> walk{0, 0};
        ViewerHost& viewer = ViewerHost::Get();
        if (viewer.IsCreated())
            viewer.Exclusive([&] {
                if (const KeltavoAR::ViewSteps* steps = KeltavoAR::ViewSteps::Instance()) walk = steps->WalkPlaceAndCount();
            });
        // The Java array is made after Exclusive has returned, so frames are not held up by an
        // allocation in the VM.
        jintArray out = env->NewIntArray(2);
        if (!out) return nullptr;  // the VM's OutOfMemoryError is pending
        const jint values[2] = {walk.first, walk.second};
        env->SetIntArrayRegion(out, 0, 2, values);
        return out;
    });
}

// The viewer's description of the view as last sent (taken between frames); null
// without a viewer or before the first.
jstring ViewDescriptionText(JNIEnv* env, jclass) {
    return Entry<jstring>(nullptr, [&]() -> jstring {
        // Filled between frames and used afterwards: the copy lets the Java string be built
        // without holding up frames. Exclusive runs the work on this thread before it returns, so
        // capturing a local by reference is valid. A text that is still empty is reported as null.
        std::string said;
        ViewerHost& viewer = ViewerHost::Get();
        if (viewer.IsCreated()) viewer.Exclusive([&] { said = KeltavoAR::ViewDescription::LastSent(); });
        if (said.empty()) return nullptr;
        return JavaVmAccess::NewString(env, std::string_view(said));
    });
}

jstring SaveState(JNIEnv* env, jclass) {
    return Entry<jstring>(nullptr, [&]() -> jstring {
        const std::optional<std::string> state = ViewerHost::Get().SaveState();
        // No saved state becomes a null string, the same value a failure gives; only the failure
        // leaves an error line.
        return state ? JavaVmAccess::NewString(env, *state) : nullptr;
    });
}

jboolean RestoreState(JNIEnv* env, jclass, jstring state) {
    return Entry<jboolean>(JNI_FALSE, [&] {
        return ViewerHost::Get().RestoreState(JavaVmAccess::ToUtf16(env, state)) ? JNI_TRUE : JNI_FALSE;
    });
}

// Each entry ties a Java method name and signature to a function. The casts to void* remove type
// checking, so a changed parameter list must be changed here and in the Java class too. For
// example, "(II[I[F[F[F[F)Z" is two ints, an int array, four float arrays and a boolean result,
// matching PostTouchEvent after its env and class. Java names can differ from the functions:
// "touchEvent" is PostTouchEvent. An entry the class does not declare as native makes
// RegisterNatives fail, and with it the library's load.
const JNINativeMethod NATIVE_METHODS[] = {
    {const_cast<char*>("saveState"), const_cast<char*>("()Ljava/lang/String;"), reinterpret_cast<void*>(&SaveState)},
    {const_cast<char*>("restoreViewState"), const_cast<char*>("(Ljava/lang/String;)Z"),
     reinterpret_cast<void*>(&RestoreState)},
    {const_cast<char*>("sendHostCall"), const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Z"),
     reinterpret_cast<void*>(&SendHostCall)},
    {const_cast<char*>("postMessage"), const_cast<char*>("(ILjava/lang/String;)Z"),
     reinterpret_cast<void*>(&PostMessage)},
    {const_cast<char*>("create"), const_cast<char*>("(II)Z"), reinterpret_cast<void*>(&Create)},
    {const_cast<char*>("createWithAvatar"), const_cast<char*>("(IILjava/lang/String;Ljava/lang/String;)Z"),
     reinterpret_cast<void*>(&CreateWithAvatar)},
    {const_cast<char*>("createWithAvatarBytes"), const_cast<char*>("(II[B[B)Z"),
     reinterpret_cast<void*>(&CreateWithAvatarBytes)},
    {const_cast<char*>("destroy"), const_cast<char*>("()Z"), reinterpret_cast<void*>(&Destroy)},
    {const_cast<char*>("isCreated"), const_cast<char*>("()Z"), reinterpret_cast<void*>(&IsCreated)},
    {const_cast<char*>("step"), const_cast<char*>("(F)Z"), reinterpret_cast<void*>(&Step)},
    {const_cast<char*>("startFrameThread"), const_cast<char*>("()Z"), reinterpret_cast<void*>(&StartFrameThread)},
    {const_cast<char*>("stopFrameThread"), const_cast<char*>("()Z"), reinterpret_cast<void*>(&StopFrameThread)},
    {const_cast<char*>("isFrameThreadRunning"), const_cast<char*>("()Z"),
     reinterpret_cast<void*>(&IsFrameThreadRunning)},
    {const_cast<char*>("pause"), const_cast<char*>("()V"), reinterpret_cast<void*>(&Pause)},
    {const_cast<char*>("resume"), const_cast<char*>("()V"), reinterpret_cast<void*>(&Resume)},
    {const_cast<char*>("setScreenSize"), const_cast<char*>("(II)V"), reinterpret_cast<void*>(&SetScreenSize)},
    {const_cast<char*>("attachSurface"), const_cast<char*>("(Ljava/lang/Object;)Z"),
     reinterpret_cast<void*>(&AttachSurface)},
    {const_cast<char*>("detachSurface"), const_cast<char*>("()V"), reinterpret_cast<void*>(&DetachSurface)},
    {const_cast<char*>("shutdown"), const_cast<char*>("()V"), reinterpret_cast<void*>(&Shutdown)},
    {const_cast<char*>("startRecording"), const_cast<char*>("(Ljava/lang/String;)Z"),
     reinterpret_cast<void*>(&StartRecording)},
    {const_cast<char*>("stopRecording"), const_cast<char*>("()Z"), reinterpret_cast<void*>(&StopRecording)},
    {const_cast<char*>("setRecordingLimit"), const_cast<char*>("(J)V"), reinterpret_cast<void*>(&SetRecordingLimit)},
    {const_cast<char*>("touchEvent"), const_cast<char*>("(II[I[F[F[F[F)Z"), reinterpret_cast<void*>(&PostTouchEvent)},
    {const_cast<char*>("trimMemory"), const_cast<char*>("(I)V"), reinterpret_cast<void*>(&TrimMemory)},
    {const_cast<char*>("walkPlace"), const_cast<char*>("()[I"), reinterpret_cast<void*>(&WalkPlace)},
    {const_cast<char*>("viewDescription"), const_cast<char*>("()Ljava/lang/String;"),
     reinterpret_cast<void*>(&ViewDescriptionText)},
};

}  // namespace

}  // namespace Zephron::Jni

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    using namespace Zephron::Jni;
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;

    // Our class is found here: while the library loads, FindClass looks through the
    // loader of the class that loads it.
    jclass bridge = env->FindClass(JavaVmAccess::BRIDGE_CLASS);
    // A class that is not found leaves a Java exception pending. It is cleared so that the load
    // fails through JNI_ERR alone, which the VM reports as an UnsatisfiedLinkError.
    if (!bridge || env->ExceptionCheck()) {
        env->ExceptionClear();
        return JNI_ERR;
    }
    const jint count = static_cast<jint>(sizeof(NATIVE_METHODS) / sizeof(NATIVE_METHODS[0]));
    // Evaluated left to right and stopped at the first failure, so the natives are registered only
    // after both helpers are initialised.
    const bool ready = JavaVmAccess::Init(vm, env, bridge) && JniHostLink::Init(env, bridge) &&
                       env->RegisterNatives(bridge, NATIVE_METHODS, count) == JNI_OK;
    if (env->ExceptionCheck()) env->ExceptionClear();
    env->DeleteLocalRef(bridge);
    if (!ready) return JNI_ERR;

#if defined(__ANDROID__)
    AndroidView::Get().Install();  // logcat, and the window surface frames are drawn into
#endif
    // The viewer is wired up before the load returns, because the hooks must be in place before
    // the first frame thread starts.
    ViewerHost& viewer = ViewerHost::Get();
    viewer.SetHostLink(&TheHostLink());
    // The frame thread is not created by the VM, so it must attach before it can call Java and
    // detach before it ends. As a daemon it does not keep the VM from shutting down. When
    // attaching returns false, the thread cannot run.
    viewer.SetThreadHooks(FrameThreadHooks{[] { return JavaVmAccess::AttachDaemon(FRAME_THREAD_NAME); },
                                           [] { JavaVmAccess::Detach(); }});
    return JNI_VERSION_1_6;
}
