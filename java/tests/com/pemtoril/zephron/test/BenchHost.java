package com.pemtoril.zephron.test;

import com.pemtoril.zephron.ZephronNative;

/** The Java side of the JNI benchmark (bench/jni_bench.cpp). */
public final class BenchHost {
    private static final int NATIVE_REQUEST_SELECTED_ORGAN = 117;
    private static final int ZEPHRON_SELECTED_ORGAN_RESPONSE = 16;

    private BenchHost() {}

    /** The viewer, stepped by the caller, with the host stand-in counting its calls. */
    public static void setUp() {
        ZephronProbe.install();
        ZephronProbe.setLogMode(ZephronProbe.LOG_DROP);
        HostVariants.setInstance(true);
        if (!ZephronNative.create(1080, 1920)) throw new IllegalStateException("the viewer is not created");
        for (int i = 0; i < 5; i++) ZephronNative.step(1.0f / 60.0f);
        HostRecorder.reset();
        HostRecorder.countOnly();
        // Warm up: the host's methods compiled, the paths of every measure taken many times.
        for (int i = 0; i < 50_000; i++) {
            outboundNanos(ZephronProbe.THROUGH_LINK, (i & 1) == 0);
            outboundNanos(ZephronProbe.THROUGH_SENDER, (i & 1) == 0);
            if (i % 5 == 0) roundTripNanos();
        }
    }

    public static void tearDown() {
        ZephronNative.destroy();
    }

    /**
     * One round trip: the host posts a request for the selected organ, the next frame
     * delivers it and the reply reaches the host. Nanoseconds; -1 when no reply came.
     */
    public static long roundTripNanos() {
        long before = HostRecorder.count();
        long start = System.nanoTime();
        ZephronNative.postMessage(NATIVE_REQUEST_SELECTED_ORGAN, "");
        ZephronNative.step(1.0f / 60.0f);
        long elapsed = System.nanoTime() - start;
        boolean replied = HostRecorder.count() == before + 1 && HostRecorder.lastId() == ZEPHRON_SELECTED_ORGAN_RESPONSE;
        return replied ? elapsed : -1;
    }

    /** One frame with nothing to deliver: what a round trip costs beyond the frame. */
    public static long idleFrameNanos() {
        long start = System.nanoTime();
        ZephronNative.step(1.0f / 60.0f);
        return System.nanoTime() - start;
    }

    public static long outboundNanos(int mode, boolean withText) {
        return ZephronProbe.timeOutbound(mode, 10, withText ? "0" : null);
    }

    public static long calls() {
        return HostRecorder.count();
    }
}
