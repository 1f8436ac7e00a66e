package android.view;

import java.util.ArrayList;
import java.util.List;

/**
 * Stand-in of Android's MotionEvent (test-only): the actions, the pointers and their
 * historical samples, made with Android's own obtain and addBatch.
 */
public final class MotionEvent {
    public static final int ACTION_MASK = 0xff;
    public static final int ACTION_DOWN = 0;
    public static final int ACTION_UP = 1;
    public static final int ACTION_MOVE = 2;
    public static final int ACTION_CANCEL = 3;
    public static final int ACTION_OUTSIDE = 4;
    public static final int ACTION_POINTER_DOWN = 5;
    public static final int ACTION_POINTER_UP = 6;
    public static final int ACTION_HOVER_MOVE = 7;
    public static final int ACTION_SCROLL = 8;
    public static final int ACTION_HOVER_ENTER = 9;
    public static final int ACTION_HOVER_EXIT = 10;
    public static final int ACTION_POINTER_INDEX_MASK = 0xff00;
    public static final int ACTION_POINTER_INDEX_SHIFT = 8;
    public static final int TOOL_TYPE_FINGER = 1;

    /** A pointer's id and tool. */
    public static final class PointerProperties {
        public int id;
        public int toolType;

        public PointerProperties() {}
    }

    /** A pointer's place (and more, unused here). */
    public static final class PointerCoords {
        public float x;
        public float y;
        public float pressure;
        public float size;

        public PointerCoords() {}
    }

    private long downTime;
    private int action;
    private int[] ids;
    // Samples, oldest first; the last one is the current one: [sample][pointer] = {x, y}.
    private final List<float[][]> samples = new ArrayList<>();
    private final List<Long> times = new ArrayList<>();

    private MotionEvent() {}

    public static MotionEvent obtain(long downTime, long eventTime, int action, int pointerCount,
            PointerProperties[] pointerProperties, PointerCoords[] pointerCoords, int metaState, int buttonState,
            float xPrecision, float yPrecision, int deviceId, int edgeFlags, int source, int flags) {
        MotionEvent e = new MotionEvent();
        e.downTime = downTime;
        e.action = action;
        e.ids = new int[pointerCount];
        for (int i = 0; i < pointerCount; i++) e.ids[i] = pointerProperties[i].id;
        e.addBatch(eventTime, pointerCoords, metaState);
        return e;
    }

    public static MotionEvent obtain(long downTime, long eventTime, int action, float x, float y, int metaState) {
        PointerProperties p = new PointerProperties();
        p.id = 0;
        p.toolType = TOOL_TYPE_FINGER;
        PointerCoords c = new PointerCoords();
        c.x = x;
        c.y = y;
        return obtain(downTime, eventTime, action, 1, new PointerProperties[] {p}, new PointerCoords[] {c}, metaState,
                0, 1.0f, 1.0f, 0, 0, 0x1002, 0);
    }

    /** A new current sample; the one before becomes historical. */
    public final void addBatch(long eventTime, PointerCoords[] pointerCoords, int metaState) {
        float[][] sample = new float[ids.length][];
        for (int i = 0; i < ids.length; i++) sample[i] = new float[] {pointerCoords[i].x, pointerCoords[i].y};
        samples.add(sample);
        times.add(eventTime);
    }

    public final int getAction() {
        return action;
    }

    public final int getActionMasked() {
        return action & ACTION_MASK;
    }

    public final int getActionIndex() {
        return (action & ACTION_POINTER_INDEX_MASK) >> ACTION_POINTER_INDEX_SHIFT;
    }

    public final long getDownTime() {
        return downTime;
    }

    public final long getEventTime() {
        return times.get(times.size() - 1);
    }

    public final int getPointerCount() {
        return ids.length;
    }

    public final int getPointerId(int pointerIndex) {
        return ids[pointerIndex];
    }

    public final int findPointerIndex(int pointerId) {
        for (int i = 0; i < ids.length; i++)
            if (ids[i] == pointerId) return i;
        return -1;
    }

    public final float getX() {
        return getX(0);
    }

    public final float getY() {
        return getY(0);
    }

    public final float getX(int pointerIndex) {
        return samples.get(samples.size() - 1)[pointerIndex][0];
    }

    public final float getY(int pointerIndex) {
        return samples.get(samples.size() - 1)[pointerIndex][1];
    }

    public final int getHistorySize() {
        return samples.size() - 1;
    }

    public final float getHistoricalX(int pointerIndex, int pos) {
        if (pos >= getHistorySize()) throw new IllegalArgumentException("no historical sample " + pos);
        return samples.get(pos)[pointerIndex][0];
    }

    public final float getHistoricalY(int pointerIndex, int pos) {
        if (pos >= getHistorySize()) throw new IllegalArgumentException("no historical sample " + pos);
        return samples.get(pos)[pointerIndex][1];
    }

    public final void recycle() {}
}
