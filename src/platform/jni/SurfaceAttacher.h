#pragma once
#include <jni.h>

#include <atomic>

namespace Zephron::Jni {

// Turns the host's Surface object into a window that frames are drawn into: Android's
// windows, or the pbuffers of the JVM tests. A desktop JVM has none by default (the
// viewer runs without a window there).
class SurfaceAttacher {
public:
    virtual ~SurfaceAttacher() = default;
    // From surfaceCreated / surfaceChanged.
    virtual bool Attach(JNIEnv* env, jobject surface) = 0;
    // From surfaceDestroyed: nothing draws into the window once this returns.
    virtual void Detach() = 0;

    static SurfaceAttacher* Current() { return s_Current.load(); }
    static void SetCurrent(SurfaceAttacher* attacher) { s_Current.store(attacher); }

private:
    static inline std::atomic<SurfaceAttacher*> s_Current{nullptr};
};

}  // namespace Zephron::Jni
