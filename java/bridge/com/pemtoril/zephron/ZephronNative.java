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
    public static final String START_RECEIVE_NATIVE_CALL = "StartReceiveNativeCall";
    public static final String RECEIVE_NATIVE_CALL_DATA = "ReceiveNativeCallData";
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
     * call of the same message was refused.
     */
    public static native boolean sendHostCall(String objectName, String methodName, String text);

    /**
     * A whole message: its ID and its parameter string ({@code null} or "" for none).
     * Returns false (and logs an error line) when it is refused: there is no viewer, or
     * its inbox is full; a refused message is not delivered at all.
     */
    public static native boolean postMessage(int id, String param);

    // ---- The viewer ----

    /**
     * Creates the viewer with the screen size in pixels; false when it exists already
     * (of two threads calling at once, one creates it). Messages are taken from then on.
     */
    public static native boolean create(int width, int height);

    /**
     * Creates the viewer as {@link #create(int, int)} does, with its avatar read from
     * glTF 2.0 files (a .glb, or a .gltf with its buffers in its own folder): {@code avatar}
     * for both avatars, or {@code femaleAvatar} for the female one; {@code null}: the
     * built-in avatar. Nodes are matched to structures by their names; the structures a
     * file lacks are listed in one log line and left out, and a file that cannot be used
     * is refused with one error line, the built-in avatar shown instead.
     */
    public static native boolean createWithAvatar(int width, int height, String avatar, String femaleAvatar);

    /**
     * The same with the bytes of the files (a .glb, or a .gltf whose buffers are data: URIs);
     * the arrays are copied.
     */
    public static native boolean createWithAvatarBytes(int width, int height, byte[] avatar, byte[] femaleAvatar);

    /**
     * Stops the frame thread and unloads the viewer. Calls not yet delivered are dropped
     * (one log line says how many messages), and messages posted afterwards are refused
     * until the next {@link #create}. False when there is no viewer.
     */
    public static native boolean destroy();

    public static native boolean isCreated();

    /**
     * Runs one frame of {@code dt} seconds on the calling thread, for hosts that pace
     * frames themselves (and tests). Refused while the frame thread runs or while paused.
     */
    public static native boolean step(float dt);

    /** Starts the viewer's own frame thread at its target frame rate (60 by default). */
    public static native boolean startFrameThread();

    /** Stops the frame thread after its current frame; false when it did not end within two seconds. */
    public static native boolean stopFrameThread();

    public static native boolean isFrameThreadRunning();

    /** The host is paused: frames stop and the window surface is released. */
    public static native void pause();

    /** The host resumes: the window surface is made again and frames go on. */
    public static native void resume();

    public static native void setScreenSize(int width, int height);

    /**
     * Draws into the host's window (an {@code android.view.Surface}, Android only); call it
     * from {@code surfaceCreated} and {@code surfaceChanged}.
     */
    public static native boolean attachSurface(Object surface);

    /** Stops drawing into the window; call it from {@code surfaceDestroyed}. */
    public static native void detachSurface();

    /** Stops the frame thread and unloads the viewer as the VM shuts down. */
    private static native void shutdown();
}
