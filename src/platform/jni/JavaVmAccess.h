#pragma once
#include <jni.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace Zephron::Jni {

// What the library keeps of the Java VM from the moment it is loaded: the VM, the
// class loader of our Java class (a thread attached from native code finds only the
// system's classes with FindClass, not the app's), and the method IDs of the JDK's own
// classes it calls. Set once by JNI_OnLoad.
class JavaVmAccess {
public:
    // The binary name of our Java class.
    static constexpr const char* BRIDGE_CLASS = "com/pemtoril/zephron/ZephronNative";

    // Caches what is needed; false (with the exception cleared) when something is missing.
    static bool Init(JavaVM* vm, JNIEnv* env, jclass bridgeClass);
    static JavaVM* Vm() { return s_Vm; }

    // Joins the VM as a daemon thread with the given name (a daemon never holds up the
    // VM's exit); false when it cannot.
    static bool AttachDaemon(const char* threadName);
    static void Detach();

    // Loads an app class by its dotted name through our class's loader; null with
    // the Java exception pending when it cannot.
    static jclass LoadClass(JNIEnv* env, jstring dottedName);

    // Clears the pending exception and describes it (its toString(); for a failure
    // raised through reflection, that of its cause).
    static std::string TakeException(JNIEnv* env);

    // Describes an exception that is no longer pending (the same way).
    static std::string Describe(JNIEnv* env, jthrowable failure);

    // Throws a std::runtime_error with the description of the pending exception, if any.
    static void ThrowIfPending(JNIEnv* env);

    // Java text in and out, as UTF-16 (never modified UTF-8). NewString returns null
    // with the exception pending when it cannot.
    static std::u16string ToUtf16(JNIEnv* env, jstring text);
    static jstring NewString(JNIEnv* env, std::string_view utf8);
    static jstring NewString(JNIEnv* env, std::u16string_view units);

    // The JDK's methods, cached at load.
    struct Ids {
        jmethodID loadClass;         // ClassLoader.loadClass(String)
        jmethodID toString;          // Object.toString()
        jmethodID getCause;          // Throwable.getCause()
        jclass invocationTarget;     // java.lang.reflect.InvocationTargetException
        jmethodID getClassName;      // Class.getName()
        jmethodID getField;          // Class.getField(String)
        jmethodID getDeclaredField;  // Class.getDeclaredField(String)
        jmethodID getMethod;         // Class.getMethod(String, Class[])
        jmethodID getDeclaredMethod; // Class.getDeclaredMethod(String, Class[])
        jmethodID getSuperclass;     // Class.getSuperclass()
        jmethodID isPrimitive;       // Class.isPrimitive()
        jmethodID fieldModifiers;    // Field.getModifiers()
        jmethodID fieldType;         // Field.getType()
        jmethodID methodModifiers;   // Method.getModifiers()
        jmethodID methodReturnType;  // Method.getReturnType()
        jclass classClass;           // java.lang.Class
        jclass objectClass;          // java.lang.Object
        jclass integerClass;         // java.lang.Integer
        jclass intType;              // int.class
        // void.class, boolean.class, byte.class, char.class, short.class, int.class,
        // long.class, float.class, double.class, in that order
        jclass primitiveTypes[9];
        jclass stringClass;          // java.lang.String
        jclass noSuchFieldException;   // from reflection
        jclass noSuchMethodException;
        jclass noSuchFieldErrorClass;  // from JNI lookups
        jclass noSuchMethodErrorClass;
    };
    static const Ids& Jdk() { return s_Ids; }

private:
    static inline JavaVM* s_Vm = nullptr;
    static inline jobject s_Loader = nullptr;  // global reference
    static inline Ids s_Ids{};
};

// The JNI environment of the calling thread. A thread that has not joined the VM
// joins it as a daemon for the scope's life and leaves it again after.
class ScopedEnv {
public:
    ScopedEnv();  // throws std::runtime_error when there is no VM or the thread cannot join
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    JNIEnv* operator->() const { return m_Env; }
    JNIEnv* Get() const { return m_Env; }

private:
    JNIEnv* m_Env = nullptr;
    bool m_AttachedHere = false;
};

// A frame of local references: every local reference made while it lives is released
// when it ends.
class LocalFrame {
public:
    LocalFrame(JNIEnv* env, jint capacity);  // throws std::runtime_error when the VM has no room
    ~LocalFrame() { m_Env->PopLocalFrame(nullptr); }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

private:
    JNIEnv* m_Env;
};

}  // namespace Zephron::Jni
