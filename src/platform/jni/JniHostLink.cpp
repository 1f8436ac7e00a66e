/*
 * Delivers a message to a Java object that is looked up afresh for each call, so nothing of the
 * host is cached but its class name. Init has to run first; Call then loads the class,
 * ReadInstance fetches the object and Invoke calls the method on it. Both lookups try a plain JNI
 * id first and turn to reflection through FindMember when the declared type differs from the
 * expected one. A pending Java exception is cleared before the next lookup, and failures leave as
 * C++ exceptions.
 */
#include "platform/jni/JniHostLink.h"

#include <stdexcept>

#include <fmt/format.h>

#include "bridge/ARAPI.h"
#include "engine/app/Log.h"
#include "host/Utf16.h"
#include "platform/jni/JavaVmAccess.h"

namespace Zephron::Jni {

namespace {

constexpr jint MODIFIER_STATIC = 0x0008;  // java.lang.reflect.Modifier.STATIC
// GetStaticFieldID matches the declared type exactly, so a field declared as a supertype or an
// interface is not found with this and takes the reflective path.
constexpr const char* INSTANCE_SIGNATURE = "Lcom/pemtoril/keltavoapp/CustomZephronPlayer;";
constexpr const char* TEXT_SIGNATURE = "(ILjava/lang/String;)V";
constexpr const char* ID_SIGNATURE = "(I)V";

[[noreturn]] void Fail(const std::string& message) { throw std::runtime_error(message); }

// Clears an exception of the given class and says whether there was one; any other
// exception is thrown on as a failure.
bool ClearIfInstance(JNIEnv* env, jclass kind) {
    // JNI allows only a few calls while an exception is pending, so it is fetched and cleared
    // before IsInstanceOf is asked. After a return of either value no exception is pending.
    jthrowable pending = env->ExceptionOccurred();
    if (!pending) return false;
    env->ExceptionClear();
    if (!env->IsInstanceOf(pending, kind)) {
        // The text is taken before the reference is deleted, and the reference is deleted before
        // Fail, which does not return.
        std::string text = JavaVmAccess::Describe(env, pending);
        env->DeleteLocalRef(pending);
        Fail(text);
    }
    env->DeleteLocalRef(pending);
    return true;
}

// Gives a placeholder instead of failing: its callers are already putting together an error
// message, and a second failure would hide the first.
std::string ClassName(JNIEnv* env, jclass c) {
    auto name = static_cast<jstring>(env->CallObjectMethod(c, JavaVmAccess::Jdk().getClassName));
    if (env->ExceptionCheck() || !name) {
        env->ExceptionClear();
        return "an unnamed class";
    }
    return Utf16ToUtf8(JavaVmAccess::ToUtf16(env, name));
}

// A reflected member of `start` or of one of its superclasses: first a public one
// (getField / getMethod, which also see inherited public members), then one declared
// anywhere up the chain. Null when there is none.
template <class Find>
jobject FindMember(JNIEnv* env, jclass start, jclass notFound, jmethodID publicLookup, jmethodID declaredLookup,
                   const Find& find) {
    jobject member = find(start, publicLookup);
    // ClearIfInstance stands first in the condition so that it runs whatever the lookup gave;
    // otherwise the not-found exception would still be pending in the next lookup.
    if (!ClearIfInstance(env, notFound) && member) return member;
    const auto& jdk = JavaVmAccess::Jdk();
    jclass c = start;
    // For a class C that extends B, the declared lookups go to C, B and then Object, whose
    // superclass is null and ends the loop. The nearest declaration wins.
    while (c) {
        member = find(c, declaredLookup);
        if (!ClearIfInstance(env, notFound) && member) return member;
        auto super = static_cast<jclass>(env->CallObjectMethod(c, jdk.getSuperclass));
        JavaVmAccess::ThrowIfPending(env);
        // `start` belongs to the caller, who goes on using it; only the superclass references made
        // by this loop are released.
        if (c != start) env->DeleteLocalRef(c);  // deep hierarchies stay within the frame
        c = super;
    }
    return nullptr;
}

// The object held by the host class's static field, whatever reference type the
// field is declared with (the host's own type is tried first: the common case).
jobject ReadInstance(JNIEnv* env, jclass host) {
    const auto& jdk = JavaVmAccess::Jdk();
    jfieldID field = env->GetStaticFieldID(host, JniHostLink::INSTANCE_FIELD, INSTANCE_SIGNATURE);
    // The JNI lookup reports a missing field with NoSuchFieldError, while reflection throws
    // NoSuchFieldException; hence the different class handed to FindMember below.
    if (ClearIfInstance(env, jdk.noSuchFieldErrorClass) || !field) {
        jstring name = JavaVmAccess::NewString(env, std::string_view(JniHostLink::INSTANCE_FIELD));
        JavaVmAccess::ThrowIfPending(env);
        jobject reflected = FindMember(env, host, jdk.noSuchFieldException, jdk.getField, jdk.getDeclaredField,
                                       [&](jclass c, jmethodID lookup) { return env->CallObjectMethod(c, lookup, name); });
        if (!reflected) Fail(fmt::format("{} has no static field {}", JniHostLink::HOST_CLASS, JniHostLink::INSTANCE_FIELD));
        const jint modifiers = env->CallIntMethod(reflected, jdk.fieldModifiers);
        JavaVmAccess::ThrowIfPending(env);
        auto type = static_cast<jclass>(env->CallObjectMethod(reflected, jdk.fieldType));
        JavaVmAccess::ThrowIfPending(env);
        // GetStaticObjectField may only be used on a field of reference type, so a primitive one
        // has to be turned away before its id is used.
        const jboolean primitive = env->CallBooleanMethod(type, jdk.isPrimitive);
        JavaVmAccess::ThrowIfPending(env);
        // The modifiers are a bit set: a public static field gives 0x0009, and 0x0009 & 0x0008 is
        // not zero; a merely public one gives 0x0001 and fails.
        if (!(modifiers & MODIFIER_STATIC) || primitive)
            Fail(fmt::format("{}.{} is not a static field holding an object", JniHostLink::HOST_CLASS,
                             JniHostLink::INSTANCE_FIELD));
        // Turns the reflected field into an ordinary field id, so both paths share the read below.
        // JNI does not check access, so a private field can be read as well.
        field = env->FromReflectedField(reflected);
        JavaVmAccess::ThrowIfPending(env);
    }
    jobject instance = env->GetStaticObjectField(host, field);
    JavaVmAccess::ThrowIfPending(env);
    if (!instance) Fail(fmt::format("{}.{} is null", JniHostLink::HOST_CLASS, JniHostLink::INSTANCE_FIELD));
    return instance;
}

// Calls arDataRequest(int, String) or arDataRequest(int) on the instance. A method
// that returns a value, or is inherited without being public, is found through
// reflection (its result is not used).
void Invoke(JNIEnv* env, jobject instance, int id, jstring text, bool withText) {
    const auto& jdk = JavaVmAccess::Jdk();
    // The method is sought on the object's own class, which may be a subclass of the host class.
    jclass type = env->GetObjectClass(instance);
    jmethodID method = env->GetMethodID(type, JniHostLink::METHOD, withText ? TEXT_SIGNATURE : ID_SIGNATURE);
    // The void form is the quick path. A method of the same name with another return type has
    // another signature, so it ends up in the reflective part below.
    if (!ClearIfInstance(env, jdk.noSuchMethodErrorClass) && method) {
        if (withText) env->CallVoidMethod(instance, method, static_cast<jint>(id), text);
        else env->CallVoidMethod(instance, method, static_cast<jint>(id));
        JavaVmAccess::ThrowIfPending(env);
        return;
    }

    jstring name = JavaVmAccess::NewString(env, std::string_view(JniHostLink::METHOD));
    JavaVmAccess::ThrowIfPending(env);
    // NewObjectArray fills every element with int's class; with text the second is then replaced,
    // giving {int, String}, and without it the array is just {int}.
    jobjectArray parameterTypes = env->NewObjectArray(withText ? 2 : 1, jdk.classClass, jdk.intType);
    JavaVmAccess::ThrowIfPending(env);
    if (withText) env->SetObjectArrayElement(parameterTypes, 1, jdk.stringClass);
    JavaVmAccess::ThrowIfPending(env);
    jobject reflected = FindMember(env, type, jdk.noSuchMethodException, jdk.getMethod, jdk.getDeclaredMethod,
                                   [&](jclass c, jmethodID lookup) {
                                       return env->CallObjectMethod(c, lookup, name, parameterTypes);
                                   });
    const std::string form = fmt::format("{}({})", JniHostLink::METHOD, withText ? "int, String" : "int");
    if (!reflected) Fail(fmt::format("{} has no method {}", ClassName(env, type), form));
    const jint modifiers = env->CallIntMethod(reflected, jdk.methodModifiers);
    JavaVmAccess::ThrowIfPending(env);
    // A static method's id must not be passed to the instance calls below.
    if (modifiers & MODIFIER_STATIC) Fail(fmt::format("{}.{} is static, not a method of the instance", ClassName(env, type), form));
    // JNI has a separate call function for each kind of return type, so the type has to be known
    // before the call.
    auto returnType = static_cast<jclass>(env->CallObjectMethod(reflected, jdk.methodReturnType));
    JavaVmAccess::ThrowIfPending(env);
    method = env->FromReflectedMethod(reflected);
    JavaVmAccess::ThrowIfPending(env);

    // Called through JNI, which knows no access rules (reflection's invoke cannot be used
    // here: it asks for a calling Java class, and a thread attached from native code has none).
    jvalue arguments[2];
    arguments[0].i = static_cast<jint>(id);
    // Without text this is null and goes unread: the method takes as many arguments as its
    // signature has.
    arguments[1].l = text;
    int kind = 9;  // a reference
    // The index found is the case taken below, so the order of primitiveTypes has to match the
    // case labels. A method returning int matches at 5 and is called with CallIntMethodA; one
    // returning Integer matches none and stays at 9.
    for (int i = 0; i < 9; ++i)
        if (env->IsSameObject(returnType, jdk.primitiveTypes[i])) kind = i;
    switch (kind) {  // the result is not used
        case 0: env->CallVoidMethodA(instance, method, arguments); break;
        case 1: env->CallBooleanMethodA(instance, method, arguments); break;
        case 2: env->CallByteMethodA(instance, method, arguments); break;
        case 3: env->CallCharMethodA(instance, method, arguments); break;
        case 4: env->CallShortMethodA(instance, method, arguments); break;
        case 5: env->CallIntMethodA(instance, method, arguments); break;
        case 6: env->CallLongMethodA(instance, method, arguments); break;
        case 7: env->CallFloatMethodA(instance, method, arguments); break;
        case 8: env->CallDoubleMethodA(instance, method, arguments); break;
        default: {
            jobject result = env->CallObjectMethodA(instance, method, arguments);
            if (result) env->DeleteLocalRef(result);
        }
    }
    // An exception thrown by the host's own method also reaches the caller as a C++ failure.
    JavaVmAccess::ThrowIfPending(env);
}

}  // namespace

bool JniHostLink::Init(JNIEnv* env, jclass bridge) {
    jstring name = JavaVmAccess::NewString(env, std::string_view(HOST_CLASS));
    if (!name) {
        env->ExceptionClear();
        return false;
    }
    // A local reference would end with the native call that made it and holds for one thread only;
    // Call needs the name later and from other threads.
    s_HostClassName = static_cast<jstring>(env->NewGlobalRef(name));
    env->DeleteLocalRef(name);
    s_Described = env->GetStaticMethodID(bridge, DESCRIBED_METHOD, DESCRIBED_SIGNATURE);
    if (!s_Described) env->ExceptionClear();
    // The global reference also keeps the class from being unloaded, which would make the cached
    // method id invalid.
    s_Bridge = s_Described ? static_cast<jclass>(env->NewGlobalRef(bridge)) : nullptr;
    return s_HostClassName != nullptr && s_Bridge != nullptr;
}

// A null `param` picks the form with the id alone. An empty string is still a parameter and goes
// to the form with a String.
void JniHostLink::Call(int id, const std::string* param) {
    if (!s_HostClassName) Fail("the Java bridge is not loaded");
    ScopedEnv env;
    // Declared after `env`, so it is destroyed first, while the thread's JNIEnv is still there to
    // release the references.
    LocalFrame frame(env.Get(), 32);

    jstring text = nullptr;
    if (param) {
        text = JavaVmAccess::NewString(env.Get(), std::string_view(*param));
        JavaVmAccess::ThrowIfPending(env.Get());
    }
    if (id == ARAPI::ZEPHRON_VIEW_DESCRIPTION && text) {
        env->CallStaticVoidMethod(s_Bridge, s_Described, text);
        // The exception has to be taken here, since the lookups that follow call into Java and
        // must not start with one pending.
        if (env->ExceptionCheck())
            Engine::Log::Error("The view could not take the description: " + JavaVmAccess::TakeException(env.Get()));
    }
    jclass host = JavaVmAccess::LoadClass(env.Get(), s_HostClassName);
    JavaVmAccess::ThrowIfPending(env.Get());
    if (!host) Fail(fmt::format("the class loader gave no class for {}", HOST_CLASS));
    jobject instance = ReadInstance(env.Get(), host);
    Invoke(env.Get(), instance, id, text, param != nullptr);
}

}  // namespace Zephron::Jni
