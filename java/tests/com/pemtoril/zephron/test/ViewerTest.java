package com.pemtoril.zephron.test;

import com.pemtoril.zephron.ZephronNative;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * A fresh viewer per test case: the probe installed, the standard host stand-in with
 * its instance, the viewer created and its start-up frames run, and nothing recorded.
 */
public abstract class ViewerTest {
    public static final float STEP = 1.0f / 60.0f;
    public static final long WAIT_MILLIS = 10_000;

    private static final List<String> caseLog = new ArrayList<>();

    /** Every log line since the case began. */
    static synchronized List<String> logOfCase() {
        caseLog.addAll(Arrays.asList(ZephronProbe.takeLog()));
        return new ArrayList<>(caseLog);
    }

    protected void setUp() {
        useStandardHost();
        Check.isTrue(ZephronNative.create(1080, 1920), "the viewer is created");
        steps(3);  // start-up messages go out here
        forgetSoFar();
    }

    /** The probe installed, keeping the log, and the standard host stand-in with its instance. */
    protected static void useStandardHost() {
        ZephronProbe.install();
        ZephronProbe.setLogMode(ZephronProbe.LOG_KEEP);
        HostVariants.select("standard");
        HostVariants.setInstance(true);
    }

    /**
     * For a case whose view makes the viewer: the standard host, and no viewer left from
     * before.
     */
    protected static void useStandardHostWithoutViewer() {
        useStandardHost();
        if (ZephronNative.isCreated()) ZephronNative.destroy();
    }

    /** Forgets the host calls, messages and log lines so far: the case begins here. */
    protected static void forgetSoFar() {
        HostRecorder.reset();
        ZephronProbe.takeNativeMessages(false);
        synchronized (ViewerTest.class) {
            ZephronProbe.takeLog();
            caseLog.clear();
        }
    }

    protected void tearDown() {
        ZephronNative.resume();
        ZephronNative.stopFrameThread();
        ZephronNative.destroy();
        HostRecorder.reset();
        HostVariants.select("standard");
    }

    protected static List<String> log() {
        return logOfCase();
    }

    protected static void steps(int n) {
        for (int i = 0; i < n; i++) Check.isTrue(ZephronNative.step(STEP), "a frame runs");
    }

    protected static void startFrameThread() {
        Check.isTrue(ZephronNative.startFrameThread(), "the frame thread starts");
    }

    /** Waits for exactly one host call and returns it. */
    protected static HostRecorder.Call oneCall(String what) {
        Check.eventually(() -> HostRecorder.pending() >= 1, WAIT_MILLIS, what);
        List<HostRecorder.Call> calls = HostRecorder.take();
        Check.equal(1, calls.size(), what + ": number of host calls " + calls);
        return calls.get(0);
    }

    /** The NATIVE_MESSAGE texts received so far, waiting until there are `count`. */
    protected static List<String> nativeMessages(int count, boolean asHex) {
        List<String> texts = new ArrayList<>();
        long end = System.nanoTime() + WAIT_MILLIS * 1_000_000L;
        while (texts.size() < count && System.nanoTime() < end) {
            texts.addAll(Arrays.asList(ZephronProbe.takeNativeMessages(asHex)));
            if (texts.size() < count) sleep(2);
        }
        return texts;
    }

    protected static void sleep(long millis) {
        try {
            Thread.sleep(millis);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }
}
