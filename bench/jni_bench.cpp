// The JNI bridge's costs in a real JVM, started through the invocation API:
//  - Outbound: from native code calling the host's arDataRequest until it returns,
//    through the host link alone and through the bridge's sender path (join, log
//    line with the log discarded, link);
//  - RoundTrip: a Java post, delivered by the next frame (stepped at once), to the
//    reply arriving back in the Java host; IdleFrame is the same frame with nothing
//    to deliver;
//  - TouchEvent: a touch event (a move of one or two fingers, with or without
//    historical samples) from the Java call until it is queued for the next frame.
// Each iteration is timed where it happens (native or Java), not the JNI call that
// asks for it.
#include <benchmark/benchmark.h>

#include <cstdio>

#if defined(ZEPHRON_JNI_BENCH)
#include <jni.h>

#include <string>

namespace {

JavaVM* g_Vm = nullptr;
JNIEnv* g_Env = nullptr;
jclass g_BenchHost = nullptr;
jmethodID g_Outbound = nullptr, g_RoundTrip = nullptr, g_IdleFrame = nullptr, g_TouchEvent = nullptr;

bool StartVm() {
    std::string classPath = std::string("-Djava.class.path=") + ZEPHRON_JNI_CLASS_PATH;
    std::string libraryPath = std::string("-Djava.library.path=") + ZEPHRON_JNI_LIBRARY_DIR;
    JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                              {const_cast<char*>(libraryPath.c_str()), nullptr}};
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 2;
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;
    if (JNI_CreateJavaVM(&g_Vm, reinterpret_cast<void**>(&g_Env), &args) != JNI_OK) return false;
    g_BenchHost = g_Env->FindClass("com/pemtoril/zephron/test/BenchHost");
    if (!g_BenchHost) return false;
    g_Outbound = g_Env->GetStaticMethodID(g_BenchHost, "outboundNanos", "(IZ)J");
    g_RoundTrip = g_Env->GetStaticMethodID(g_BenchHost, "roundTripNanos", "()J");
    g_IdleFrame = g_Env->GetStaticMethodID(g_BenchHost, "idleFrameNanos", "()J");
    g_TouchEvent = g_Env->GetStaticMethodID(g_BenchHost, "touchEventNanos", "(II)J");
    jmethodID setUp = g_Env->GetStaticMethodID(g_BenchHost, "setUp", "()V");
    if (!g_Outbound || !g_RoundTrip || !g_IdleFrame || !g_TouchEvent || !setUp) return false;
    g_Env->CallStaticVoidMethod(g_BenchHost, setUp);
    return !g_Env->ExceptionCheck();
}

void Report(benchmark::State& state, jlong nanos) {
    if (nanos < 0 || g_Env->ExceptionCheck()) {
        g_Env->ExceptionDescribe();
        state.SkipWithError("the call failed");
        return;
    }
    state.SetIterationTime(static_cast<double>(nanos) * 1e-9);
}

// Mode 0: the host link alone; 1: the bridge's sender path. With the parameter
// string or the ID alone.
void BM_Outbound(benchmark::State& state) {
    const jint mode = static_cast<jint>(state.range(0));
    const jboolean withText = state.range(1) ? JNI_TRUE : JNI_FALSE;
    for (auto _ : state) {
        Report(state, g_Env->CallStaticLongMethod(g_BenchHost, g_Outbound, mode, withText));
        if (state.error_occurred()) break;
    }
}
BENCHMARK(BM_Outbound)->ArgNames({"sender", "text"})->Args({0, 1})->Args({0, 0})->Args({1, 1})->Args({1, 0})
    ->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_RoundTrip(benchmark::State& state) {
    for (auto _ : state) {
        Report(state, g_Env->CallStaticLongMethod(g_BenchHost, g_RoundTrip));
        if (state.error_occurred()) break;
    }
}
BENCHMARK(BM_RoundTrip)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_IdleFrame(benchmark::State& state) {
    for (auto _ : state) {
        Report(state, g_Env->CallStaticLongMethod(g_BenchHost, g_IdleFrame));
        if (state.error_occurred()) break;
    }
}
BENCHMARK(BM_IdleFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One touch event: a move of `pointers` fingers with `samples` historical samples each.
void BM_TouchEvent(benchmark::State& state) {
    const jint pointers = static_cast<jint>(state.range(0));
    const jint samples = static_cast<jint>(state.range(1));
    for (auto _ : state) {
        Report(state, g_Env->CallStaticLongMethod(g_BenchHost, g_TouchEvent, pointers, samples));
        if (state.error_occurred()) break;
    }
}
BENCHMARK(BM_TouchEvent)->ArgNames({"pointers", "samples"})->Args({1, 0})->Args({2, 0})->Args({2, 4})
    ->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!StartVm()) {
        if (g_Env && g_Env->ExceptionCheck()) g_Env->ExceptionDescribe();
        std::fprintf(stderr, "bench_jni: the Java VM or the viewer could not be started\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (jmethodID tearDown = g_Env->GetStaticMethodID(g_BenchHost, "tearDown", "()V"))
        g_Env->CallStaticVoidMethod(g_BenchHost, tearDown);
    g_Vm->DestroyJavaVM();
    return 0;
}

#else

int main() {
    std::puts("bench_jni: built without the JNI bridge (ZEPHRON_WITH_JNI and a JDK are needed)");
    return 0;
}

#endif
