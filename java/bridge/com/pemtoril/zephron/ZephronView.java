package com.pemtoril.zephron;

import android.app.Activity;
import android.content.Context;
import android.os.Bundle;
import android.util.AttributeSet;
import android.view.KeyEvent;
import android.view.MotionEvent;
import android.view.SurfaceHolder;
import android.view.SurfaceView;
import android.view.accessibility.AccessibilityNodeInfo;

/**
 * The Zephron viewer as a view of the host's layout. It owns its surface's callbacks
 * (the viewer is created at the surface's size when it first appears, follows its
 * size, and never draws into it once it is destroyed), forwards its touches to the
 * viewer's fingers, and runs the viewer's frames on their own thread. The Activity
 * passes on three of its calls:
 *
 * <pre>
 * protected void onPause() { super.onPause(); view.onPause(); }
 * protected void onResume() { super.onResume(); view.onResume(); }
 * protected void onDestroy() { view.onDestroy(); super.onDestroy(); }
 * </pre>
 *
 * and, to give memory back when asked, {@code onTrimMemory(level)} to
 * {@link #onTrimMemory}. The viewer lives for the process and keeps its scene when
 * the Activity is made again (a rotation): the new Activity's view takes it over.
 * Messages go through {@link ZephronNative#postMessage} as before; the viewer answers
 * through the host's {@code CustomZephronPlayer}.
 *
 * <p>The view is accessible as it stands. Its content description is the viewer's
 * description of what is seen (message 42), and it is a polite live region, so a screen
 * reader speaks each new one. TalkBack's actions menu lists the view's steps ("Turn
 * left", "Turn right", "Zoom in", "Zoom out", "Next structure", "Previous structure",
 * "Select", "Deselect"). It takes the focus and these keys: Left and Right turn, plus
 * and minus (and the zoom keys) zoom, Tab and Shift+Tab walk the structures of the
 * shown layer, Enter (or the D-pad's centre) selects the one reached, and Escape
 * deselects. So that the keys trap nobody, Tab after the walk's last structure,
 * Shift+Tab before its first, and Tab after Escape pressed twice in a row move the
 * focus on, as Tab does elsewhere.
 *
 * <p>Every method is called on the UI thread, as Android calls a view's.
 */
public class ZephronView extends SurfaceView implements SurfaceHolder.Callback {
    /** What the view says before the viewer has described anything. */
    public static final String DEFAULT_DESCRIPTION = "Anatomy viewer";

    // The view steps (NATIVE_STEP_VIEW): each one's action, the label TalkBack says for
    // it, and the id of its custom accessibility action.
    private static final int STEP_VIEW = 141;
    private static final String[] STEPS = {"turn-left", "turn-right", "zoom-in", "zoom-out", "next-structure",
        "previous-structure", "select", "deselect"};
    private static final String[] STEP_LABELS = {"Turn left", "Turn right", "Zoom in", "Zoom out", "Next structure",
        "Previous structure", "Select", "Deselect"};
    private static final int FIRST_STEP_ACTION = 0x5A450001;

    // The view that speaks the viewer's descriptions: the one made last, until it is destroyed.
    private static volatile ZephronView speaking;

    private boolean destroyed;
    private boolean tabLeaves;  // Escape twice in a row: the next Tab moves the focus on
    private int lastKey;
    private boolean ownFrameThread = true;
    private String stateToRestore;
    // The arrays of the last touch event, used again while the pointer count stays.
    private int[] pointerIds = new int[0];
    private float[] xs = new float[0];
    private float[] ys = new float[0];
    private float[] historicalX = new float[0];
    private float[] historicalY = new float[0];

    /**
     * The view made in code.
     *
     * @param context the Activity the view is shown in
     */
    public ZephronView(Context context) {
        super(context);
        init();
    }

    /**
     * The constructor a layout file inflates.
     *
     * @param context the Activity the view is shown in
     * @param attrs the layout's attributes of the view
     */
    public ZephronView(Context context, AttributeSet attrs) {
        super(context, attrs);
        init();
    }

    private void init() {
        ZephronNative.loadLibrary();
        getHolder().addCallback(this);
        setFocusable(true);
        setContentDescription(DEFAULT_DESCRIPTION);
        setAccessibilityLiveRegion(ACCESSIBILITY_LIVE_REGION_POLITE);
        speaking = this;
    }

    /**
     * Whether the view runs the viewer's frames on their own thread (the default), or
     * the host steps them itself with {@link ZephronNative#step} (from a Choreographer
     * callback, say). Turning it off stops the frame thread.
     *
     * @param own true for the viewer's own frame thread
     */
    public void setOwnFrameThread(boolean own) {
        ownFrameThread = own;
        if (!own) ZephronNative.stopFrameThread();
        else if (ZephronNative.isCreated() && !ZephronNative.isFrameThreadRunning()) ZephronNative.startFrameThread();
    }

    /**
     * A view state that {@link ZephronNative#saveState} gave, kept in the saved instance
     * state, to bring back: call it from {@code onCreate}. The viewer takes it once the
     * view has created it; a viewer that outlived the Activity (made again for a
     * rotation) kept its scene, and needs none.
     *
     * @param state the text {@link ZephronNative#saveState} gave, or null for none
     */
    public void restoreState(String state) {
        stateToRestore = ZephronNative.isCreated() ? null : state;
    }

    // ---- The surface ----

    /** The size comes with {@link #surfaceChanged}, which follows at once. */
    @Override
    public void surfaceCreated(SurfaceHolder holder) {}

    /**
     * The surface appeared or took another size: the viewer is created at that size
     * (or takes it on) and draws into the surface; its frame thread starts (unless the
     * host steps the frames).
     */
    @Override
    public void surfaceChanged(SurfaceHolder holder, int format, int width, int height) {
        if (destroyed) return;
        if (!ZephronNative.isCreated()) {
            if (!ZephronNative.create(width, height)) return;
            if (stateToRestore != null) ZephronNative.restoreState(stateToRestore);
            stateToRestore = null;
        } else {
            ZephronNative.setScreenSize(width, height);
        }
        ZephronNative.attachSurface(holder.getSurface());
        // A viewer made before (by an Activity made again, or one that finished) said
        // what is seen already; this view says it too.
        final String said = ZephronNative.viewDescription();
        if (said != null) setContentDescription(said);
        if (ownFrameThread && !ZephronNative.isFrameThreadRunning()) ZephronNative.startFrameThread();
    }

    /** The surface goes: once this returns, nothing draws into it. The scene stays. */
    @Override
    public void surfaceDestroyed(SurfaceHolder holder) {
        ZephronNative.detachSurface();
    }

    // ---- Touches ----

    /** Every touch of the view goes to the viewer, which shows it in its next frame. */
    @Override
    public boolean onTouchEvent(MotionEvent event) {
        final int action = event.getActionMasked();
        switch (action) {
            case MotionEvent.ACTION_DOWN:
            case MotionEvent.ACTION_UP:
            case MotionEvent.ACTION_MOVE:
            case MotionEvent.ACTION_CANCEL:
            case MotionEvent.ACTION_POINTER_DOWN:
            case MotionEvent.ACTION_POINTER_UP:
                break;
            default:
                return super.onTouchEvent(event);
        }
        final int count = event.getPointerCount();
        if (pointerIds.length != count) {
            pointerIds = new int[count];
            xs = new float[count];
            ys = new float[count];
        }
        for (int i = 0; i < count; i++) {
            pointerIds[i] = event.getPointerId(i);
            xs[i] = event.getX(i);
            ys[i] = event.getY(i);
        }
        final int samples = event.getHistorySize();
        float[] hx = null;
        float[] hy = null;
        if (samples > 0) {
            if (historicalX.length != samples * count) {
                historicalX = new float[samples * count];
                historicalY = new float[samples * count];
            }
            for (int h = 0; h < samples; h++) {
                for (int i = 0; i < count; i++) {
                    historicalX[h * count + i] = event.getHistoricalX(i, h);
                    historicalY[h * count + i] = event.getHistoricalY(i, h);
                }
            }
            hx = historicalX;
            hy = historicalY;
        }
        return ZephronNative.touchEvent(action, event.getActionIndex(), pointerIds, xs, ys, hx, hy);
    }

    // ---- Accessibility ----

    /** A description of the view from the frame thread: shown on the UI thread. */
    static void described(final String text) {
        final ZephronView view = speaking;
        if (view == null || text == null) return;
        view.post(new Runnable() {
            @Override
            public void run() {
                if (!view.destroyed) view.setContentDescription(text);
            }
        });
    }

    /** The view's steps as TalkBack's custom actions. */
    @Override
    public void onInitializeAccessibilityNodeInfo(AccessibilityNodeInfo info) {
        super.onInitializeAccessibilityNodeInfo(info);
        for (int i = 0; i < STEPS.length; i++)
            info.addAction(new AccessibilityNodeInfo.AccessibilityAction(FIRST_STEP_ACTION + i, STEP_LABELS[i]));
    }

    /** A custom action performed: the view takes that step. */
    @Override
    public boolean performAccessibilityAction(int action, Bundle arguments) {
        final int step = action - FIRST_STEP_ACTION;
        if (step >= 0 && step < STEPS.length && ZephronNative.isCreated())
            return ZephronNative.postMessage(STEP_VIEW, STEPS[step]);
        return super.performAccessibilityAction(action, arguments);
    }

    /** The step a key takes, or null for a key the view leaves to the system. */
    private static String stepOfKey(int keyCode, KeyEvent event) {
        switch (keyCode) {
            case KeyEvent.KEYCODE_DPAD_LEFT: return "turn-left";
            case KeyEvent.KEYCODE_DPAD_RIGHT: return "turn-right";
            case KeyEvent.KEYCODE_PLUS:
            case KeyEvent.KEYCODE_EQUALS:
            case KeyEvent.KEYCODE_NUMPAD_ADD:
            case KeyEvent.KEYCODE_ZOOM_IN: return "zoom-in";
            case KeyEvent.KEYCODE_MINUS:
            case KeyEvent.KEYCODE_NUMPAD_SUBTRACT:
            case KeyEvent.KEYCODE_ZOOM_OUT: return "zoom-out";
            case KeyEvent.KEYCODE_TAB: return event.isShiftPressed() ? "previous-structure" : "next-structure";
            case KeyEvent.KEYCODE_ENTER:
            case KeyEvent.KEYCODE_NUMPAD_ENTER:
            case KeyEvent.KEYCODE_DPAD_CENTER: return "select";
            case KeyEvent.KEYCODE_ESCAPE: return "deselect";
            default: return null;
        }
    }

    /** The keys step the view (see the class's description); others go to the system. */
    @Override
    public boolean onKeyDown(int keyCode, KeyEvent event) {
        final String step = event.isCtrlPressed() || event.isAltPressed() || event.isMetaPressed() ? null
                                                                                                 : stepOfKey(keyCode, event);
        if (step == null || !ZephronNative.isCreated()) return super.onKeyDown(keyCode, event);
        final boolean tab = keyCode == KeyEvent.KEYCODE_TAB;
        if (tab && (tabLeaves || walkEnds(event.isShiftPressed()))) {
            tabLeaves = false;
            lastKey = 0;
            return super.onKeyDown(keyCode, event);  // the focus moves on
        }
        final boolean escape = keyCode == KeyEvent.KEYCODE_ESCAPE;
        final boolean again = escape && lastKey == KeyEvent.KEYCODE_ESCAPE && event.getRepeatCount() == 0;
        lastKey = keyCode;
        if (!escape) tabLeaves = false;
        ZephronNative.postMessage(STEP_VIEW, step);
        if (again) {
            tabLeaves = true;
            announceForAccessibility("Tab leaves the viewer.");
        }
        return true;
    }

    /**
     * Whether the walk would run past its end (after the last structure going forwards,
     * before the first going backwards; it goes round there): then Tab moves the focus on.
     */
    private static boolean walkEnds(boolean backwards) {
        final int[] walk = ZephronNative.walkPlace();
        if (walk == null || walk[1] <= 0 || walk[0] == 0) return false;  // on none: Tab starts the walk
        return backwards ? walk[0] <= 1 : walk[0] >= walk[1];
    }

    // ---- The Activity's lifecycle ----

    /** From the Activity's onPause: frames stop and the surface is let go; the scene stays. */
    public void onPause() {
        ZephronNative.pause();
    }

    /** From the Activity's onResume: frames go on where they were. */
    public void onResume() {
        ZephronNative.resume();
    }

    /**
     * From the Activity's onDestroy: the view lets go of the viewer, which is destroyed
     * unless the Activity is only being made again (its configuration changed, as in a
     * rotation); then the next Activity's view takes it over, scene and all.
     */
    public void onDestroy() {
        if (destroyed) return;
        destroyed = true;
        if (speaking == this) speaking = null;
        getHolder().removeCallback(this);
        ZephronNative.detachSurface();
        Context context = getContext();
        if (context instanceof Activity && ((Activity) context).isChangingConfigurations()) return;
        ZephronNative.stopFrameThread();
        ZephronNative.destroy();
    }

    /**
     * From the Activity's (or the application's) onTrimMemory: while the view is not on
     * show, the viewer frees its OpenGL ES context and everything built in it, and makes
     * them again when it is drawn next.
     *
     * @param level the trim level Android passes to {@code onTrimMemory}
     */
    public void onTrimMemory(int level) {
        ZephronNative.trimMemory(level);
    }
}
