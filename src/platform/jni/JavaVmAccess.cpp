/*
 * Looks up the JDK classes, method IDs and class loader once, then uses them to load classes,
 * describe Java exceptions and convert strings. Init fills the shared statics and has to succeed
 * before LoadClass or Describe is called. ScopedEnv gives native code an environment on whatever
 * thread it runs, and LocalFrame bounds the local references made there. Java failures are cleared
 * and turned into text by TakeException, which ThrowIfPending and LocalFrame pass on as
 * std::runtime_error.
 */
#include "platform/jni/JavaVmAccess.h"

#include "host/Utf16.h"

namespace Zephron::Jni {

namespace {

// Looks up what Init needs; each step leaves the exception pending when it fails.
struct Lookup {
    JNIEnv* env;
    // Once false it stays false, and later lookups return null without reaching JNI, which must
    // not be asked for more while an exception is pending. Init can therefore list its lookups
    // without checking each one.
    bool ok = true;

    // A local reference dies when the native call returns and belongs to one thread; the global
    // one made here can be kept in the statics and used from any thread.
    jclass GlobalClass(const char* name) {
        if (!ok) return nullptr;
        jclass local = env->FindClass(name);
        if (!local || env->ExceptionCheck()) return Fail<jclass>();
        auto global = static_cast<jclass>(env->NewGlobalRef(local));
        env->DeleteLocalRef(local);
        if (!global) return Fail<jclass>();
        return global;
    }
    jmethodID Method(jclass c, const char* name, const char* signature) {
        if (!ok || !c) return Fail<jmethodID>();
        jmethodID id = env->GetMethodID(c, name, signature);
        if (!id || env->ExceptionCheck()) return Fail<jmethodID>();
        return id;
    }
    jmethodID StaticMethod(jclass c, const char* name, const char* signature) {
        if (!ok || !c) return Fail<jmethodID>();
        jmethodID id = env->GetStaticMethodID(c, name, signature);
        if (!id || env->ExceptionCheck()) return Fail<jmethodID>();
        return id;
    }
    template <class T>
    T Fail() {
        ok = false;
        return nullptr;
    }
};

}  // namespace

// Gathers everything in a local Ids and publishes it only at the end, so a failed call leaves the
// statics as they were.
bool JavaVmAccess::Init(JavaVM* vm, JNIEnv* env, jclass bridgeClass) {
    Lookup l{env};
    Ids ids{};
    ids.classClass = l.GlobalClass("java/lang/Class");
    ids.objectClass = l.GlobalClass("java/lang/Object");
    ids.integerClass = l.GlobalClass("java/lang/Integer");
    ids.stringClass = l.GlobalClass("java/lang/String");
    ids.invocationTarget = l.GlobalClass("java/lang/reflect/InvocationTargetException");
    ids.noSuchFieldException = l.GlobalClass("java/lang/NoSuchFieldException");
    ids.noSuchMethodException = l.GlobalClass("java/lang/NoSuchMethodException");
    ids.noSuchFieldErrorClass = l.GlobalClass("java/lang/NoSuchFieldError");
    ids.noSuchMethodErrorClass = l.GlobalClass("java/lang/NoSuchMethodError");
    // These four serve only for looking up method IDs and are released further down. The IDs stay
    // valid without them, as core JDK classes are not unloaded.
    jclass loaderClass = l.GlobalClass("java/lang/ClassLoader");
    jclass throwableClass = l.GlobalClass("java/lang/Throwable");
    jclass fieldClass = l.GlobalClass("java/lang/reflect/Field");
    jclass methodClass = l.GlobalClass("java/lang/reflect/Method");

    ids.loadClass = l.Method(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    ids.toString = l.Method(ids.objectClass, "toString", "()Ljava/lang/String;");
    ids.getCause = l.Method(throwableClass, "getCause", "()Ljava/lang/Throwable;");
    ids.getClassName = l.Method(ids.classClass, "getName", "()Ljava/lang/String;");
    ids.getField = l.Method(ids.classClass, "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
    ids.getDeclaredField =
        l.Method(ids.classClass, "getDeclaredField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
    ids.getMethod = l.Method(ids.classClass, "getMethod",
                             "(Ljava/lang/String;[Ljava/lang/Class;)Ljava/lang/reflect/Method;");
    ids.getDeclaredMethod = l.Method(ids.classClass, "getDeclaredMethod",
                                     "(Ljava/lang/String;[Ljava/lang/Class;)Ljava/lang/reflect/Method;");
    ids.getSuperclass = l.Method(ids.classClass, "getSuperclass", "()Ljava/lang/Class;");
    ids.isPrimitive = l.Method(ids.classClass, "isPrimitive", "()Z");
    ids.fieldModifiers = l.Method(fieldClass, "getModifiers", "()I");
    ids.fieldType = l.Method(fieldClass, "getType", "()Ljava/lang/Class;");
    ids.methodModifiers = l.Method(methodClass, "getModifiers", "()I");
    ids.methodReturnType = l.Method(methodClass, "getReturnType", "()Ljava/lang/Class;");
    jmethodID getClassLoader = l.Method(ids.classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    jmethodID systemLoader = l.StaticMethod(loaderClass, "getSystemClassLoader", "()Ljava/lang/ClassLoader;");

    // The classes of the primitive types, from the TYPE field of their wrappers.
    const char* wrappers[9] = {"java/lang/Void",  "java/lang/Boolean", "java/lang/Byte",
                               "java/lang/Character", "java/lang/Short", "java/lang/Integer",
                               "java/lang/Long",  "java/lang/Float",   "java/lang/Double"};
    // FindClass cannot find a primitive type by name, hence the detour through the wrappers. Their
    // order has to match the order documented for primitiveTypes.
    for (int i = 0; i < 9 && l.ok; ++i) {
        jclass wrapper = env->FindClass(wrappers[i]);
        if (!wrapper || env->ExceptionCheck()) {
            l.ok = false;
            break;
        }
        jfieldID typeField = env->GetStaticFieldID(wrapper, "TYPE", "Ljava/lang/Class;");
        jobject type = nullptr;
        if (typeField && !env->ExceptionCheck()) type = env->GetStaticObjectField(wrapper, typeField);
        if (env->ExceptionCheck() || !type) l.ok = false;
        else ids.primitiveTypes[i] = static_cast<jclass>(env->NewGlobalRef(type));
        if (type) env->DeleteLocalRef(type);
        env->DeleteLocalRef(wrapper);
        // NewGlobalRef can return null when memory runs out, so its result is checked as well.
        if (l.ok && !ids.primitiveTypes[i]) l.ok = false;
    }
    // Index 5 is java/lang/Integer in the list above, so this is int.class and shares the global
    // reference held by primitiveTypes[5].
    ids.intType = ids.primitiveTypes[5];

    jobject loader = nullptr;
    // Calling Java methods with an exception pending is not allowed, so a failed lookup skips
    // this.
    if (l.ok) {
        loader = env->CallObjectMethod(bridgeClass, getClassLoader);
        if (env->ExceptionCheck()) l.ok = false;
        if (l.ok && !loader) {  // our class came from the boot loader: use the system's
            loader = env->CallStaticObjectMethod(loaderClass, systemLoader);
            if (env->ExceptionCheck() || !loader) l.ok = false;
        }
    }
    // Comes after the last use of loaderClass, and before the exception is cleared: deleting
    // references is among the few JNI calls permitted while one is pending.
    for (jclass c : {loaderClass, throwableClass, fieldClass, methodClass})
        if (c) env->DeleteGlobalRef(c);
    if (!l.ok) {
        if (env->ExceptionCheck()) env->ExceptionClear();
        if (loader) env->DeleteLocalRef(loader);
        return false;
    }
    // LoadClass uses the loader in later calls and on other threads, which a local reference would
    // not survive.
    s_Loader = env->NewGlobalRef(loader);
    env->DeleteLocalRef(loader);
    if (!s_Loader) {
        if (env->ExceptionCheck()) env->ExceptionClear();
        return false;
    }
    s_Ids = ids;
    // Set last: AttachDaemon and ScopedEnv take a null VM as a sign that Init has not succeeded.
    s_Vm = vm;
    return true;
}

// The environment obtained is dropped; code on the thread gets it again through ScopedEnv, which
// then finds the thread already attached. The null in the arguments means no particular thread
// group.
bool JavaVmAccess::AttachDaemon(const char* threadName) {
    if (!s_Vm) return false;
    JNIEnv* env = nullptr;
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>(threadName), nullptr};
    return s_Vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), &args) == JNI_OK;
}

// Acts on the calling thread alone, whose environment and local references are invalid afterwards.
void JavaVmAccess::Detach() {
    if (s_Vm) s_Vm->DetachCurrentThread();
}

// The name uses dots, as in com.example.Name, unlike the slashes FindClass takes. The result is a
// local reference that the caller releases.
jclass JavaVmAccess::LoadClass(JNIEnv* env, jstring dottedName) {
    jobject found = env->CallObjectMethod(s_Loader, s_Ids.loadClass, dottedName);
    if (env->ExceptionCheck()) {
        if (found) env->DeleteLocalRef(found);
        return nullptr;
    }
    return static_cast<jclass>(found);
}

// Calls Java methods, so no exception may be pending on entry. The caller keeps ownership of
// `failure`.
std::string JavaVmAccess::Describe(JNIEnv* env, jthrowable failure) {
    jthrowable shown = failure;
    // Reflection wraps what the called method threw, and the wrapper's own text says little about
    // it. Without a cause, the wrapper itself is described.
    if (env->IsInstanceOf(failure, s_Ids.invocationTarget)) {
        auto cause = static_cast<jthrowable>(env->CallObjectMethod(failure, s_Ids.getCause));
        if (env->ExceptionCheck()) env->ExceptionClear();
        else if (cause) shown = cause;
    }
    std::string out = "a Java exception that cannot describe itself";
    auto text = static_cast<jstring>(env->CallObjectMethod(shown, s_Ids.toString));
    // toString() may be overridden and throw, or return null; the fallback text then stands.
    if (env->ExceptionCheck()) env->ExceptionClear();
    else if (text) out = Utf16ToUtf8(ToUtf16(env, text));
    if (text) env->DeleteLocalRef(text);
    // Only a cause fetched above is a reference of our own; otherwise `shown` is the caller's.
    if (shown != failure) env->DeleteLocalRef(shown);
    return out;
}

std::string JavaVmAccess::TakeException(JNIEnv* env) {
    jthrowable failure = env->ExceptionOccurred();
    if (!failure) return "no Java exception";
    // Has to come before Describe, which calls into Java. The local reference keeps the exception
    // object alive after the clear.
    env->ExceptionClear();
    std::string text = Describe(env, failure);
    env->DeleteLocalRef(failure);
    return text;
}

void JavaVmAccess::ThrowIfPending(JNIEnv* env) {
    if (env->ExceptionCheck()) throw std::runtime_error(TakeException(env));
}

// Null gives an empty string, and so does a failed copy, so callers cannot tell these from empty
// text. The length counts UTF-16 units: "a" followed by U+1F600 gives 3.
std::u16string JavaVmAccess::ToUtf16(JNIEnv* env, jstring text) {
    if (!text) return {};
    const jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    if (length > 0) env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return {};
    }
    return units;
}

// Goes through UTF-16 because JNI's NewStringUTF expects modified UTF-8, where U+1F600 takes six
// bytes instead of the usual four.
jstring JavaVmAccess::NewString(JNIEnv* env, std::string_view utf8) { return NewString(env, Utf8ToUtf16(utf8)); }

// The length is passed along, so the view needs no terminator and zero units inside it are kept.
jstring JavaVmAccess::NewString(JNIEnv* env, std::u16string_view units) {
    static_assert(sizeof(jchar) == sizeof(char16_t), "UTF-16 units are Java chars");
    jstring text = env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (env->ExceptionCheck()) {
        if (text) env->DeleteLocalRef(text);
        return nullptr;
    }
    return text;
}

ScopedEnv::ScopedEnv() {
    JavaVM* vm = JavaVmAccess::Vm();
    if (!vm) throw std::runtime_error("the Java VM is not available");
    const jint state = vm->GetEnv(reinterpret_cast<void**>(&m_Env), JNI_VERSION_1_6);
    // m_AttachedHere stays false, so a scope nested in another, or on a Java thread, does not
    // detach the thread under its caller.
    if (state == JNI_OK) return;
    if (state != JNI_EDETACHED) throw std::runtime_error("the Java VM does not offer JNI 1.6");
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("ZephronCaller"), nullptr};
    if (vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&m_Env), &args) != JNI_OK)
        throw std::runtime_error("this thread cannot join the Java VM");
    // Reached only after a successful attach. When the constructor throws, the destructor does not
    // run, so there is no detach to balance.
    m_AttachedHere = true;
}

ScopedEnv::~ScopedEnv() {
    if (m_AttachedHere) JavaVmAccess::Detach();
}

// The capacity is the room the VM guarantees for local references, not a limit on them.
LocalFrame::LocalFrame(JNIEnv* env, jint capacity) : m_Env(env) {
    if (env->PushLocalFrame(capacity) != 0) {
        // Nothing was pushed: the VM is out of memory.
        std::string text = JavaVmAccess::TakeException(env);
        // Throwing here keeps the destructor from running, so no frame is popped that was never
        // pushed.
        throw std::runtime_error(text);
    }
}

}  // namespace Zephron::Jni
