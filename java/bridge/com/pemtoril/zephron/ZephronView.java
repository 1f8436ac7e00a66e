package com.pemtoril.zephron;

import android.app.Activity;
import android.content.Context;
import android.util.AttributeSet;
import android.view.MotionEvent;
import android.view.SurfaceHolder;
import android.view.SurfaceView;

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
 * <p>Every method is called on the UI thread, as Android calls a view's.
 */
public class ZephronView extends SurfaceView implements SurfaceHolder.Callback {
    private boolean destroyed;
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
