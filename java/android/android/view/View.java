package android.view;

import android.content.Context;
import android.util.AttributeSet;

/** Stand-in of Android's View, with the parts a view class uses (test-only). */
public class View {
    private final Context context;
    private int left, top, right, bottom;

    public View(Context context) {
        this(context, null);
    }

    public View(Context context, AttributeSet attrs) {
        this.context = context;
    }

    public final Context getContext() {
        return context;
    }

    public final int getWidth() {
        return right - left;
    }

    public final int getHeight() {
        return bottom - top;
    }

    /** Places the view; a new size is told to {@link #onSizeChanged}. */
    public void layout(int l, int t, int r, int b) {
        int oldWidth = getWidth();
        int oldHeight = getHeight();
        left = l;
        top = t;
        right = r;
        bottom = b;
        if (getWidth() != oldWidth || getHeight() != oldHeight) onSizeChanged(getWidth(), getHeight(), oldWidth, oldHeight);
    }

    protected void onSizeChanged(int w, int h, int oldw, int oldh) {}

    /** Hands a touch event to the view. */
    public boolean dispatchTouchEvent(MotionEvent event) {
        return onTouchEvent(event);
    }

    public boolean onTouchEvent(MotionEvent event) {
        return false;
    }

    public boolean performClick() {
        return false;
    }
}
