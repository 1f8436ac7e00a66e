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
 * from the UI thread; {@link ZephronView} forwards them, and owns the surface and the
 * lifecycle calls, so that a host needs none of the calls below but {@link #postMessage}.
 *
 * <p>Accessibility: the viewer describes what is seen in one sentence, message 42
 * ({@code ZEPHRON_VIEW_DESCRIPTION}), whenever its meaning changes. {@link ZephronView}
 * speaks it (it is the view's content description, a polite live region), lists
 * TalkBack's custom actions and takes the keys; each maps to
 * {@code postMessage(141, action)} ({@code NATIVE_STEP_VIEW}) with an action of
 * {@code turn-left}, {@code turn-right}, {@code zoom-in}, {@code zoom-out},
 * {@code next-structure}, {@code previous-structure}, {@code select} or
 * {@code deselect}. A host with a view of its own does the same.
 * {@code postMessage(142, "1")} ({@code NATIVE_SET_REDUCED_MOTION}) turns reduced
 * motion on, as the system's "remove animations" setting asks, and a reset keeps it.
 * docs/messages.md gives their sentences and error lines.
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

    // ---- The view state ----

    /** A key under which a host may keep the state in its saved instance state. */
    public static final String STATE_KEY = "com.pemtoril.zephron.viewState";

    /**
     * The view as the person left it (avatar, layer, selection, colours, visibility,
     * isolation, x-ray, camera and the avatar's turn), as one line of text: call it from
     * {@code onSaveInstanceState} and keep the text ({@code outState.putString(STATE_KEY,
     * ZephronNative.saveState())}). It is taken between frames, on the calling thread.
     *
     * @return the state, or null when there is no viewer
     */
    public static native String saveState();

    /**
     * Brings a view saved by {@link #saveState} back: call it from {@code onCreate} after
     * {@link #create} with the text kept ({@code savedInstanceState.getString(STATE_KEY)};
     * a null text does nothing and returns false). Right after {@link #create} it waits
     * for the viewer's first frame, so that it follows the start-up announcement and the
     * host's answer to it. The viewer answers {@code arDataRequest(31, "0")} when it is
     * restored, {@code "1"} when it refused the text (nothing changed).
     *
     * @param state the text {@link #saveState} gave, or null
     * @return false when there is no viewer or no text
     */
    public static boolean restoreState(String state) {
        return state != null && restoreViewState(state);
    }

    private static native boolean restoreViewState(String state);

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
     * Creates the viewer as {@link #create(int, int)} does, with its avatar read from
     * glTF 2.0 files (a .glb, or a .gltf with its buffers in its own folder): {@code avatar}
     * for both avatars, or {@code femaleAvatar} for the female one; {@code null}: the
     * built-in avatar. Nodes are matched to structures by their names; the structures a
     * file lacks are listed in one log line and left out, and a file that cannot be used
     * is refused with one error line, the built-in avatar shown instead.
     *
     * @param width the screen's width in pixels
     * @param height the screen's height in pixels
     * @param avatar the glTF file of both avatars (or the male one), or {@code null}
     * @param femaleAvatar the glTF file of the female avatar, or {@code null}
     * @return true when this call created the viewer
     */
    public static native boolean createWithAvatar(int width, int height, String avatar, String femaleAvatar);

    /**
     * The same with the bytes of the files (a .glb, or a .gltf whose buffers are data: URIs);
     * the arrays are copied.
     *
     * @param width the screen's width in pixels
     * @param height the screen's height in pixels
     * @param avatar the glTF file's bytes for both avatars (or the male one), or {@code null}
     * @param femaleAvatar the glTF file's bytes for the female avatar, or {@code null}
     * @return true when this call created the viewer
     */
    public static native boolean createWithAvatarBytes(int width, int height, byte[] avatar, byte[] femaleAvatar);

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
     * The view's new size in pixels, for instance after the device was turned; touches
     * are measured in it from then on.
     *
     * @param width the width in pixels
     * @param height the height in pixels
     */
    public static native void setScreenSize(int width, int height);

    /**
     * Draws into the host's window (an {@code android.view.Surface}, Android only); call it
     * from {@code surfaceChanged}, after {@link #setScreenSize} with the same size.
     *
     * @param surface the host's {@code android.view.Surface}
     * @return true when the viewer draws into it; false where there is no window (a desktop JVM)
     */
    public static native boolean attachSurface(Object surface);

    /**
     * Stops drawing into the window; call it from {@code surfaceDestroyed}. Once it
     * returns, no frame draws into the window.
     */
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

    /**
     * The system asks for memory back ({@code onTrimMemory}'s level, such as 20 for
     * {@code TRIM_MEMORY_UI_HIDDEN}). While the view is not on show (paused, without a
     * window, or from level 20 on) the viewer frees its OpenGL ES context with
     * everything built in it; the scene stays, and the next frame drawn builds what it
     * needs again. Any thread; it waits (two seconds at most) for the frame in progress.
     *
     * @param level the trim level Android passes to {@code onTrimMemory}
     */
    public static native void trimMemory(int level);

    // ---- Touches ----

    /**
     * One touch event of the view the viewer is drawn in, as a {@code MotionEvent} gives
     * it: {@code getActionMasked()}, {@code getActionIndex()}, and for each pointer
     * {@code getPointerId(i)}, {@code getX(i)} and {@code getY(i)} (the view's pixels from
     * its top left). The historical samples ({@code getHistoricalX(i, h)} and
     * {@code getHistoricalY(i, h)}) are given as {@code historySize * pointerCount}
     * values, oldest sample first, pointer by pointer within a sample: element
     * {@code h * pointerCount + i}; {@code null} for none.
     *
     * <p>A pointer id is the viewer's finger number. Down, pointer down and pointer up
     * act on the pointer at the action index, move moves every pointer through its
     * samples, up ends the gesture, cancel cancels every finger. The fingers are queued
     * and show in the next frame; call it from the UI thread (any one thread).
     *
     * <p>Returns false, with an error line, when the event is refused and nothing of it
     * is taken: there is no viewer, the action is none of the six above, the index is
     * not one of the pointers, an id is outside 0 to 31 or given twice, the arrays
     * differ in length, the historical arrays are not whole samples, a position is NaN,
     * infinite or beyond a million pixels, or 4,096 finger events wait for a frame that
     * has not come.
     *
     * @param action the event's {@code getActionMasked()}
     * @param actionIndex the event's {@code getActionIndex()}
     * @param pointerIds each pointer's {@code getPointerId(i)}
     * @param x each pointer's {@code getX(i)}
     * @param y each pointer's {@code getY(i)}
     * @param historicalX the historical x positions, sample by sample, or {@code null}
     * @param historicalY the historical y positions, sample by sample, or {@code null}
     * @return true when the event was taken
     */
    public static native boolean touchEvent(int action, int actionIndex, int[] pointerIds, float[] x, float[] y,
            float[] historicalX, float[] historicalY);

    // ---- Accessibility ----

    /**
     * Where the walk through the shown layer's structures stands, as {@link ZephronView}
     * needs it for Tab: {place, count}, the place from 1, 0 while it is on none; {0, 0}
     * without a viewer. Taken between frames, on the calling thread.
     */
    static native int[] walkPlace();

    /**
     * The viewer's description of the view as it was last sent (message 42), for a view
     * that takes the viewer over; null without a viewer or before the first. Taken
     * between frames, on the calling thread.
     */
    static native String viewDescription();

    /** Each description of the view (message 42), on the frame thread, before the host hears it. */
    private static void onViewDescribed(String text) {
        ZephronView.described(text);
    }

    /** Stops the frame thread and unloads the viewer as the VM shuts down. */
    private static native void shutdown();
}
