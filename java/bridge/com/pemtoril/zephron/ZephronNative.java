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
 * <p>Written for Java 8, as Android apps build it.
 */
public final class ZephronNative {
    /** The scene object that receives the host's messages. */
    public static final String BRIDGE_OBJECT = "ZephronBridge";
    /** The method that starts a message of the three-call form; its text is the message's ID. */
    public static final String START_RECEIVE_NATIVE_CALL = "StartReceiveNativeCall";
    /** The method that adds a chunk of the parameter string to the started message. */
    public static final String RECEIVE_NATIVE_CALL_DATA = "ReceiveNativeCallData";
    /** The method that ends the started message and hands it to the viewer (no text). */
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
     * A call of a method by name on a named scene object with one text argument
     * ({@code null} for none). An unknown object or method is logged as an error.
     * Returns false (and logs an error line) when the call is refused: there is no
     * viewer, its inbox is full (16 MB of calls wait, say while paused), or an earlier
     * call of the same message was refused (that refusal's line covers the rest of the
     * message).
     *
     * @param objectName the scene object, {@link #BRIDGE_OBJECT} for host messages
     * @param methodName the method, one of the three call names above
     * @param text the argument, {@code null} for none
     * @return true when the call was queued
     */
    public static native boolean sendHostCall(String objectName, String methodName, String text);

    /**
     * A whole message: its ID and its parameter string ({@code null} or "" for none).
     * Returns false (and logs an error line) when it is refused: there is no viewer, or
     * its inbox is full; a refused message is not delivered at all.
     *
     * @param id the message's ID (docs/messages.md lists them)
     * @param param the parameter string, {@code null} or "" for none
     * @return true when the message was queued
     */
    public static native boolean postMessage(int id, String param);

    // ---- The viewer ----

    /**
     * Creates the viewer with the screen size in pixels; false when it exists already
     * (of two threads calling at once, one creates it). Messages are taken from then on.
     *
     * @param width the screen's width in pixels
     * @param height the screen's height in pixels
     * @return true when this call created the viewer
     */
    public static native boolean create(int width, int height);

    /**
     * Stops the frame thread and unloads the viewer. Calls not yet delivered are dropped
     * (one log line says how many messages), and messages posted afterwards are refused
     * until the next {@link #create}.
     *
     * @return true when there was a viewer to unload
     */
    public static native boolean destroy();

    /**
     * Whether the viewer exists.
     *
     * @return true between {@link #create} and {@link #destroy}
     */
    public static native boolean isCreated();

    /**
     * Runs one frame of {@code dt} seconds on the calling thread, for hosts that pace
     * frames themselves (and tests). Refused while the frame thread runs or while paused.
     *
     * @param dt the frame's length in seconds
     * @return true when the frame ran
     */
    public static native boolean step(float dt);

    /**
     * Starts the viewer's own frame thread at its target frame rate (60 by default).
     *
     * @return true when the thread was started
     */
    public static native boolean startFrameThread();

    /**
     * Stops the frame thread after its current frame.
     *
     * @return false when it did not end within two seconds
     */
    public static native boolean stopFrameThread();

    /**
     * Whether the viewer's own frame thread runs.
     *
     * @return true between {@link #startFrameThread} and {@link #stopFrameThread}
     */
    public static native boolean isFrameThreadRunning();

    /** The host is paused: frames stop and the window surface is released. */
    public static native void pause();

    /** The host resumes: the window surface is made again and frames go on. */
    public static native void resume();

    /**
     * The screen's new size, for instance after the device was turned.
     *
     * @param width the width in pixels
     * @param height the height in pixels
     */
    public static native void setScreenSize(int width, int height);

    /**
     * Draws into the host's window (an {@code android.view.Surface}, Android only); call it
     * from {@code surfaceCreated} and {@code surfaceChanged}.
     *
     * @param surface the host's {@code android.view.Surface}
     * @return true when the viewer draws into it; false where there is no window (a desktop JVM)
     */
    public static native boolean attachSurface(Object surface);

    /** Stops drawing into the window; call it from {@code surfaceDestroyed}. */
    public static native void detachSurface();

    /**
     * Records the session from the next frame on into the file the path names, as a
     * script {@code zephron run} replays frame for frame; false (with an error line) when
     * the file cannot be opened. It stops by itself, with a log line, at the recording limit.
     *
     * @param path the file to write; it is opened only as the regular file it names
     * @return true when the recording runs
     */
    public static native boolean startRecording(String path);

    /**
     * Stops the recording.
     *
     * @return false when none was running
     */
    public static native boolean stopRecording();

    /**
     * Sets the bound of the next recording; 64 MiB at first.
     *
     * @param bytes the most bytes a recording may hold (0: no bound)
     */
    public static native void setRecordingLimit(long bytes);

    /** Stops the frame thread and unloads the viewer as the VM shuts down. */
    private static native void shutdown();
}
