package android.view;

import android.content.Context;
import android.os.Bundle;
import android.util.AttributeSet;
import android.view.accessibility.AccessibilityNodeInfo;

/** Stand-in of Android's View, with the parts a view class uses (test-only). */
public class View {
    public static final int ACCESSIBILITY_LIVE_REGION_NONE = 0;
    public static final int ACCESSIBILITY_LIVE_REGION_POLITE = 1;

    private final Context context;
    private int left, top, right, bottom;
    private boolean focusable, focusableInTouchMode;
    private CharSequence contentDescription;
    private int liveRegion = ACCESSIBILITY_LIVE_REGION_NONE;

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

    public void setFocusable(boolean focusable) {
        this.focusable = focusable;
    }

    public final boolean isFocusable() {
        return focusable;
    }

    public void setFocusableInTouchMode(boolean focusableInTouchMode) {
        this.focusableInTouchMode = focusableInTouchMode;
    }

    public final boolean isFocusableInTouchMode() {
        return focusableInTouchMode;
    }

    public void setContentDescription(CharSequence contentDescription) {
        this.contentDescription = contentDescription;
    }

    public CharSequence getContentDescription() {
        return contentDescription;
    }

    public void setAccessibilityLiveRegion(int mode) {
        liveRegion = mode;
    }

    public int getAccessibilityLiveRegion() {
        return liveRegion;
    }

    /** Hands a key event to the view: a press to onKeyDown, a release to onKeyUp. */
    public boolean dispatchKeyEvent(KeyEvent event) {
        return event.getAction() == KeyEvent.ACTION_DOWN ? onKeyDown(event.getKeyCode(), event)
                                                         : onKeyUp(event.getKeyCode(), event);
    }

    public boolean onKeyDown(int keyCode, KeyEvent event) {
        return false;
    }

    public boolean onKeyUp(int keyCode, KeyEvent event) {
        return false;
    }

    /** What an accessibility service learns of the view. */
    public AccessibilityNodeInfo createAccessibilityNodeInfo() {
        AccessibilityNodeInfo info = new AccessibilityNodeInfo();
        onInitializeAccessibilityNodeInfo(info);
        return info;
    }

    public void onInitializeAccessibilityNodeInfo(AccessibilityNodeInfo info) {}

    public boolean performAccessibilityAction(int action, Bundle arguments) {
        return false;
    }

    /** What the view asked the screen reader to say, oldest first (test-only). */
    public final java.util.List<CharSequence> announcements = new java.util.ArrayList<>();

    public void announceForAccessibility(CharSequence text) {
        announcements.add(text);
    }

    /** Runs the work on the UI thread, later (see WindowSystem.runUiTasks). */
    public boolean post(Runnable action) {
        WindowSystem.postToUi(action);
        return true;
    }
}
