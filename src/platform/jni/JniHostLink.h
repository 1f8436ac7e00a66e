#pragma once
#include <jni.h>

#include <string>

#include "bridge/HostLink.h"

namespace Zephron::Jni {

// The host's arDataRequest over JNI. For every message it looks the host class up
// through our Java class's loader, reads its static field `instance` and calls the
// form of arDataRequest that fits, inside a frame of local references. Any failure
// (class or field missing, `instance` null, method missing, a Java exception) clears
// the Java exception and is thrown as a std::runtime_error with the failure's message.
//
// The view's descriptions (ZEPHRON_VIEW_DESCRIPTION) go to our own Java class too,
// before the host hears them, so that the view class can show them to the system's
// screen reader; a failure there is logged and the host still hears the message.
class JniHostLink : public HostLink {
public:
    static constexpr const char* HOST_CLASS = "com.pemtoril.keltavoapp.CustomZephronPlayer";
    static constexpr const char* INSTANCE_FIELD = "instance";
    static constexpr const char* METHOD = "arDataRequest";
    // ZephronNative's static method that hears the descriptions, and its signature.
    static constexpr const char* DESCRIBED_METHOD = "onViewDescribed";
    static constexpr const char* DESCRIBED_SIGNATURE = "(Ljava/lang/String;)V";

    // Caches the host class's name as a Java string, and our class's method for the
    // descriptions (at load, on a thread with a VM).
    static bool Init(JNIEnv* env, jclass bridge);

    void ArDataRequest(int id, const std::string& param) override { Call(id, &param); }
    void ArDataRequest(int id) override { Call(id, nullptr); }

private:
    void Call(int id, const std::string* param);

    static inline jstring s_HostClassName = nullptr;  // global reference
    static inline jclass s_Bridge = nullptr;           // global reference
    static inline jmethodID s_Described = nullptr;
};

}  // namespace Zephron::Jni
