package com.pemtoril.zephron.test;

import android.app.Activity;
import android.view.MotionEvent;
import android.view.WindowSystem;
import com.pemtoril.zephron.ZephronNative;
import com.pemtoril.zephron.ZephronView;

/**
 * A phone as the view class meets it: an Activity holding a {@link ZephronView} laid
 * out at a size, whose surface the system makes, resizes and destroys, and touch
 * events made the way Android makes them.
 */
final class Phone {
    /** An Activity that can be made again (a rotation) or finish. */
    static final class TestActivity extends Activity {
        boolean changingConfigurations;

        @Override
        public boolean isChangingConfigurations() {
            return changingConfigurations;
        }
    }

    final TestActivity activity = new TestActivity();
    final ZephronView view;
    int width, height;

    /** The Activity's onCreate: the view in its layout at this size. */
    Phone(int width, int height) {
        view = new ZephronView(activity);
        layout(width, height);
    }

    /**
     * A phone whose view is shown and resumed, with the test stepping the frames: the
     * view made the viewer (or took it over) at its size.
     */
    static Phone shownAndStepped(int width, int height) {
        Phone phone = new Phone(width, height);
        phone.view.setOwnFrameThread(false);
        phone.view.onResume();
        phone.showSurface();
        Check.isTrue(ZephronNative.isCreated(), "the view made the viewer at its size");
        Check.isTrue(!ZephronNative.isFrameThreadRunning(), "the test steps the frames");
        return phone;
    }

    void layout(int w, int h) {
        width = w;
        height = h;
        view.layout(0, 0, w, h);
    }

    void showSurface() {
        WindowSystem.createSurface(view, width, height);
    }

    void resizeSurface(int w, int h) {
        layout(w, h);
        WindowSystem.resizeSurface(view, w, h);
    }

    void destroySurface() {
        WindowSystem.destroySurface(view);
    }

    boolean hasSurface() {
        return WindowSystem.hasSurface(view);
    }

    /** Dispatches a touch event to the view; whether it took it. */
    boolean touch(MotionEvent event) {
        return view.dispatchTouchEvent(event);
    }

    // ---- Touch events as Android makes them ----

    private static long clock = 1000;

    /**
     * A touch event: the action (a pointer down or up carries the index of its pointer),
     * the pointers' ids, and for each sample (oldest first, the current one last) every
     * pointer's x and y in the view's pixels from its top left.
     */
    static MotionEvent event(int action, int index, int[] ids, float[][]... samples) {
        int count = ids.length;
        MotionEvent.PointerProperties[] properties = new MotionEvent.PointerProperties[count];
        for (int i = 0; i < count; i++) {
            properties[i] = new MotionEvent.PointerProperties();
            properties[i].id = ids[i];
            properties[i].toolType = MotionEvent.TOOL_TYPE_FINGER;
        }
        int combined = action | (index << MotionEvent.ACTION_POINTER_INDEX_SHIFT);
        MotionEvent e = null;
        for (float[][] sample : samples) {
            MotionEvent.PointerCoords[] coords = new MotionEvent.PointerCoords[count];
            for (int i = 0; i < count; i++) {
                coords[i] = new MotionEvent.PointerCoords();
                coords[i].x = sample[i][0];
                coords[i].y = sample[i][1];
            }
            clock += 4;
            if (e == null)
                e = MotionEvent.obtain(900, clock, combined, count, properties, coords, 0, 0, 1.0f, 1.0f, 0, 0,
                        0x1002, 0);
            else
                e.addBatch(clock, coords, 0);
        }
        return e;
    }

    /** One pointer's event without history. */
    static MotionEvent one(int action, int id, float x, float y) {
        return event(action, 0, new int[] {id}, new float[][] {{x, y}});
    }

    static float[][] at(float... xy) {
        float[][] pointers = new float[xy.length / 2][];
        for (int i = 0; i < pointers.length; i++) pointers[i] = new float[] {xy[2 * i], xy[2 * i + 1]};
        return pointers;
    }
}
