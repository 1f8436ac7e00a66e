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
class JniHostLink : public HostLink {
public:
    static constexpr const char* HOST_CLASS = "com.pemtoril.keltavoapp.CustomZephronPlayer";
    static constexpr const char* INSTANCE_FIELD = "instance";
    static constexpr const char* METHOD = "arDataRequest";

    // Caches the host class's name as a Java string (at load, on a thread with a VM).
    static bool Init(JNIEnv* env);

    void ArDataRequest(int id, const std::string& param) override { Call(id, &param); }
    void ArDataRequest(int id) override { Call(id, nullptr); }

private:
    void Call(int id, const std::string* param);

    static inline jstring s_HostClassName = nullptr;  // global reference
};

}  // namespace Zephron::Jni
