package com.pemtoril.zephron.test;

import com.pemtoril.zephron.ZephronNative;

/**
 * Test hooks inside the native library (desktop builds only). Once installed, the
 * probe keeps the viewer's log, records the text of every NATIVE_MESSAGE the viewer
 * receives, and puts the scene object {@link #OBJECT} into every scene; that object
 * calls the viewer's senders when asked by a host call.
 */
public final class ZephronProbe {
    static {
        ZephronNative.loadLibrary();
    }

    public static final String OBJECT = "ZephronProbe";

    /** What becomes of log records: kept, kept and printed, or dropped. */
    public static final int LOG_KEEP = 0;
    public static final int LOG_KEEP_AND_PRINT = 1;
    public static final int LOG_DROP = 2;
    /** Kept, each record led by the frame it was logged in: "12 info: text". */
    public static final int LOG_KEEP_WITH_FRAMES = 3;

    /** Timing modes of {@link #timeOutbound}. */
    public static final int THROUGH_LINK = 0;
    public static final int THROUGH_SENDER = 1;

    private ZephronProbe() {}

    public static native void install();

    public static native void setLogMode(int mode);

    /** The log records since the last call, as "info: text" or "error: text". */
    public static native String[] takeLog();

    /** The viewer's frame count; inside a frame (a host call the frame makes), that frame's. */
    public static native long frame();

    /** The texts of the NATIVE_MESSAGEs received since the last call (as UTF-8 in hex if asked). */
    public static native String[] takeNativeMessages(boolean asHex);

    /** Nanoseconds of one outbound message from native code until the host's method returns; -1: failed. */
    public static native long timeOutbound(int mode, int id, String param);

    /** Misuses JNI once on purpose: -Xcheck:jni must warn. */
    public static native void provokeCheckerWarning();

    // ---- The view drawn into pbuffers ----

    /** Draws the viewer into pbuffers of the screen's size from now on (or not); before the viewer is created. */
    public static native boolean usePbufferView(boolean on);

    /** Frames presented and contexts made by the pbuffer view so far, and 1 while it has a context. */
    public static native long[] viewCounts();

    /**
     * The picture the pbuffer view shows now: its width and height (two ints in the
     * machine's byte order), then RGBA rows from the bottom; null when it has none.
     */
    public static native byte[] picture();

    /**
     * The GL objects of the view's context: buffers, textures, vertex arrays,
     * framebuffers, renderbuffers, programs, shaders; null without a context.
     */
    public static native long[] glObjects();

    /**
     * What is alive, as {@code inspect counts} says: scene objects, components, engine
     * objects, routines, subscriptions, library materials, material copies.
     */
    public static native long[] liveCounts();

    /** Takes the view's context away behind its back, as a phone may; false when it has none. */
    public static native boolean loseContext();

    /** Position x, y, z and rotation x, y, z of a scene object by path ("camera": the main camera); null: none. */
    public static native float[] pose(String path);

    /** Plays a script in the runner, in a viewer of its own: its transcript, a JSON object a line. */
    public static native String[] runScript(String script);

    /** Asks the viewer to call a sender: "Name" or "Name argument", e.g. "ZoomResponse 1". */
    public static void callSender(String nameAndArgument) {
        ZephronNative.sendHostCall(OBJECT, "CallSender", nameAndArgument);
    }

    /** Asks the viewer to send a message through its transport: an ID and its parameters. */
    public static void callNativeFunction(int id, String... parameters) {
        StringBuilder text = new StringBuilder(Integer.toString(id));
        for (String p : parameters) text.append('\n').append(p);
        ZephronNative.sendHostCall(OBJECT, "CallNativeFunction", text.toString());
    }
}
