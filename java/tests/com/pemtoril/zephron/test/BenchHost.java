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
            touchEventNanos(1 + (i & 1), (i % 3 == 0) ? 4 : 0);
        }
    }

    // Two fingers down (from the first event on), moving: the arrays of a move with one or two pointers, with and
    // without four historical samples, made once as the view makes them once.
    private static final int[][] IDS = {{0}, {0, 1}};
    private static final float[][] XS = {{300}, {300, 700}};
    private static final float[][] YS = {{900}, {900, 900}};
    private static final float[][] HISTORY = {new float[4], new float[8]};
    private static int touches;

    /**
     * One touch event from the Java call until it is queued and the call returns: a move
     * of one or two fingers with 0 or 4 historical samples each. Nanoseconds; -1 when it
     * was refused. Every 64 events a frame (not timed) takes the queue.
     */
    public static long touchEventNanos(int pointers, int samples) {
        if (touches == 0) {
            ZephronNative.touchEvent(0, 0, IDS[0], XS[0], YS[0], null, null);
            ZephronNative.touchEvent(5, 1, IDS[1], XS[1], YS[1], null, null);
        }
        if (touches++ % 64 == 0) ZephronNative.step(1.0f / 60.0f);
        int p = pointers - 1;
        float[] history = samples > 0 ? HISTORY[p] : null;
        XS[p][0] += (touches & 1) == 0 ? 1 : -1;
        long start = System.nanoTime();
        boolean taken = ZephronNative.touchEvent(2, 0, IDS[p], XS[p], YS[p], history, history);
        long elapsed = System.nanoTime() - start;

        return taken ? elapsed : -1;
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
