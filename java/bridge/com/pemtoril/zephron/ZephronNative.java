package com.pemtoril.zephron;

/**
 * The Zephron viewer's entry points for the host application, over the native
 * library {@code zephron_jni} (loaded with this class).
 *
 * <p>Host messages: {@link #postMessage} delivers a whole message (ID and parameter
 * string) as one unit and may be called from any thread at any time. The three-call
 * form ({@link #sendHostCall} with "StartReceiveNativeCall", "ReceiveNativeCallData"
 * and "EndReceiveNativeCall" on {@link #BRIDGE_OBJECT}) must be serialised by the
 * host: the calls of two messages sent at once from two threads would mix.
 *
 * <p>Every call is queued and delivered on the viewer's frame thread at the start of
 * the next frame, in arrival order. The viewer answers through
 * {@code com.pemtoril.keltavoapp.CustomZephronPlayer.instance.arDataRequest(int, String)}
 * and {@code arDataRequest(int)}, called on the frame thread.
 *
 * <p>Touches: {@link #touchEvent} takes a view's {@code MotionEvent}s as they come,
 * from the UI thread. {@link ZephronView} forwards them, and makes the surface and
 * lifecycle calls, so that a host with the view needs none of the calls here but
 * {@link #postMessage}.
 *
 * <p>Written for Java 8, as Android apps build it.
 */
public final class ZephronNative {
    /** The scene object that receives the host's messages. */
    public static final String BRIDGE_OBJECT = "ZephronBridge";
    /** The transport call that starts a message; its text is the message ID in decimal. */
    public static final String START_RECEIVE_NATIVE_CALL = "StartReceiveNativeCall";
    /** The transport call with a chunk of the message's parameter string. */
    public static final String RECEIVE_NATIVE_CALL_DATA = "ReceiveNativeCallData";
    /** The transport call that ends a message; its text is {@code null}. */
    public static final String END_RECEIVE_NATIVE_CALL = "EndReceiveNativeCall";

    static {
        System.loadLibrary("zephron_jni");
        // The frame thread never holds up the VM's exit: it is stopped, and the viewer
        // unloaded, while the VM shuts down.
        Runtime.getRuntime().addShutdownHook(new Thread(new Runnable() {
            @Override
            public void run() {
                shutdown();
            }
        }, "ZephronShutdown"));
    }

    private ZephronNative() {}

    /** Loads the native library now, rather than on the first call. */
    public static void loadLibrary() {}

    // ---- Host messages ----

    /**
     * A call of a method by name on a named scene object with one text argument. An
     * unknown object or method is logged as an error.
     *
     * @param objectName the scene object, such as {@link #BRIDGE_OBJECT}
     * @param methodName the method, such as {@link #START_RECEIVE_NATIVE_CALL}
     * @param text the argument, {@code null} for none
     * @return false (with an error line) when the call is refused: there is no viewer,
     *     its inbox is full (16 MB of calls wait, say while paused), or an earlier call
     *     of the same message was refused
     */
    public static native boolean sendHostCall(String objectName, String methodName, String text);

    /**
     * A whole message, delivered as one unit.
     *
     * @param id the message ID
     * @param param its parameter string, {@code null} or "" for none
     * @return false (with an error line) when it is refused: there is no viewer, or its
     *     inbox is full; a refused message is not delivered at all
     */
    public static native boolean postMessage(int id, String param);

    // ---- The viewer ----

    /**
     * Creates the viewer; messages are taken from then on. Of two threads calling at
     * once, one creates it.
     *
     * @param width the screen's width in pixels
     * @param height the screen's height in pixels
     * @return false when it exists already
     */
    public static native boolean create(int width, int height);

    /**
     * Stops the frame thread and unloads the viewer. Calls not yet delivered are dropped
     * (one log line says how many messages), and messages posted afterwards are refused
     * until the next {@link #create}.
     *
     * @return false when there is no viewer
     */
    public static native boolean destroy();

    /**
     * Whether the viewer exists.
     *
     * @return true between {@link #create} and {@link #destroy}
     */
    public static native boolean isCreated();

    /**
     * Runs one frame on the calling thread, for hosts that pace frames themselves (and
     * tests).
     *
     * @param dt the frame's length in seconds
     * @return false when refused: while the frame thread runs, while paused, or without
     *     a viewer
     */
    public static native boolean step(float dt);

    /**
     * Starts the viewer's own frame thread at its target frame rate (60 by default).
     *
     * @return false without a viewer, or when the frame thread runs already
     */
    public static native boolean startFrameThread();

    /**
     * Stops the frame thread after its current frame.
     *
     * @return false when it did not end within two seconds (it ends later by itself)
     */
    public static native boolean stopFrameThread();

    /**
     * Whether the frame thread runs.
     *
     * @return true from {@link #startFrameThread} until it ended
     */
    public static native boolean isFrameThreadRunning();

    /** The host is paused: frames stop and the window surface is released; the scene stays. */
    public static native void pause();

    /** The host resumes: the window surface is made again and frames go on where they were. */
    public static native void resume();

    /**
     * The view's size; touches are measured in it from then on.
     *
     * @param width the width in pixels
     * @param height the height in pixels
     */
    public static native void setScreenSize(int width, int height);

    /**
     * Draws into the host's window from the next frame on; call it from
     * {@code surfaceChanged}, after {@link #setScreenSize} with the same size.
     *
     * @param surface the window's {@code android.view.Surface} (Android only)
     * @return false when the surface has no window, or off Android (with an error line)
     */
    public static native boolean attachSurface(Object surface);

    /**
     * Stops drawing into the window; call it from {@code surfaceDestroyed}. Once it
     * returns, no frame draws into the window.
     */
    public static native void detachSurface();

    /**
     * The system asks for memory back. While the view is not on show (paused, without
     * a window, or from {@code TRIM_MEMORY_UI_HIDDEN} on) the viewer frees its OpenGL ES
     * context with everything built in it; the scene stays, and the next frame drawn
     * builds what it needs again. Any thread; it waits (two seconds at most) for the
     * frame in progress.
     *
     * @param level the level {@code onTrimMemory} was given, such as 20 for
     *     {@code TRIM_MEMORY_UI_HIDDEN}
     */
    public static native void trimMemory(int level);

    // ---- Touches ----

    /**
     * One touch event of the view the viewer is drawn in, as a {@code MotionEvent} gives
     * it. A pointer id is the viewer's finger number. Down, pointer down and pointer up
     * act on the pointer at the action index, move moves every pointer through its
     * samples, up ends the gesture, cancel cancels every finger. The fingers are queued
     * and show in the next frame; call it from the UI thread (any one thread).
     *
     * @param action {@code getActionMasked()}: down 0, up 1, move 2, cancel 3, pointer
     *     down 5, pointer up 6
     * @param actionIndex {@code getActionIndex()}
     * @param pointerIds {@code getPointerId(i)} of every pointer
     * @param x {@code getX(i)}: the view's pixels from its left
     * @param y {@code getY(i)}: the view's pixels from its top
     * @param historicalX {@code getHistoricalX(i, h)} at element
     *     {@code h * pointerCount + i}, oldest sample first; {@code null} for none
     * @param historicalY {@code getHistoricalY(i, h)}, laid out the same
     * @return false, with an error line, when the event is refused and nothing of it is
     *     taken: there is no viewer, the action is none of the six, the index is not one
     *     of the pointers, an id is outside 0 to 31 or given twice, the arrays differ in
     *     length, the historical arrays are not whole samples, a position is NaN,
     *     infinite or beyond a million pixels, or 4,096 finger events wait for a frame
     *     that has not come
     */
    public static native boolean touchEvent(int action, int actionIndex, int[] pointerIds, float[] x, float[] y,
            float[] historicalX, float[] historicalY);

    /** Stops the frame thread and unloads the viewer as the VM shuts down. */
    private static native void shutdown();
}
