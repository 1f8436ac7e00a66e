package com.pemtoril.zephron.test;

import android.view.KeyEvent;
import android.view.View;
import android.view.WindowSystem;
import android.view.accessibility.AccessibilityNodeInfo;
import com.pemtoril.zephron.ZephronNative;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * The view class as a screen reader and a keyboard meet it: the viewer's descriptions
 * become the view's content description in a polite live region, TalkBack's actions
 * menu lists the view's steps and performs them, and the keys step the view, with Tab
 * moving the focus on at the walk's ends and after Escape twice. A view that takes the
 * viewer over says what is seen at once.
 */
public final class ViewAccessibilityTest extends ViewerTest {
    private static final int WIDTH = 1080;
    private static final int HEIGHT = 1920;
    // The start-up and the avatar's entrance.
    private static final int SETTLE_FRAMES = 800;
    private static final Pattern WALK = Pattern.compile("(\\d+) of (\\d+)\\.");

    private Phone phone;

    @Override
    protected void setUp() {
        useStandardHostWithoutViewer();
        phone = Phone.shownAndStepped(WIDTH, HEIGHT);
        steps(SETTLE_FRAMES);
        WindowSystem.runUiTasks();
        forgetSoFar();
    }

    @Override
    protected void tearDown() {
        phone.view.onDestroy();
        if (ZephronNative.isCreated()) ZephronNative.destroy();
        WindowSystem.runUiTasks();
        HostRecorder.reset();
    }

    /** The descriptions the host heard since the last call. */
    private static List<String> descriptions() {
        List<String> out = new ArrayList<>();
        for (HostRecorder.Call c : HostRecorder.take())
            if (c.id == 42) out.add(c.param);
        return out;
    }

    /** The steps the viewer received since the case began. */
    private static int stepsReceived() {
        int n = 0;
        for (String line : log())
            if (line.contains("View step message received")) n++;
        return n;
    }

    private boolean press(int keyCode, int metaState) {
        boolean taken = phone.view.dispatchKeyEvent(new KeyEvent(0, 0, KeyEvent.ACTION_DOWN, keyCode, 0, metaState));
        phone.view.dispatchKeyEvent(new KeyEvent(0, 0, KeyEvent.ACTION_UP, keyCode, 0, metaState));
        steps(3);
        WindowSystem.runUiTasks();
        return taken;
    }

    private boolean press(int keyCode) {
        return press(keyCode, 0);
    }

    private String said() {
        return String.valueOf(phone.view.getContentDescription());
    }

    /** Where the walk stands, from the view's description ("Heart, 3 of 13."): {place, count}. */
    private int[] walk() {
        Matcher m = WALK.matcher(said());
        Check.isTrue(m.find(), "the description says where the walk is: " + said());
        return new int[] {Integer.parseInt(m.group(1)), Integer.parseInt(m.group(2))};
    }

    @JniTest
    public void theViewSpeaksEachDescriptionAsItsContentDescription() {
        Check.equal(View.ACCESSIBILITY_LIVE_REGION_POLITE, phone.view.getAccessibilityLiveRegion(), "a polite live region");
        Check.isTrue(phone.view.isFocusable(), "the view takes the focus");
        ZephronNative.postMessage(141, "next-structure");
        steps(3);
        List<String> heard = descriptions();
        Check.equal(1, heard.size(), "the host heard one description: " + heard);
        Check.isTrue(!said().equals(heard.get(0)), "shown on the UI thread, not on the frame thread");
        Check.equal(1, WindowSystem.runUiTasks(), "one piece of work for the UI thread");
        Check.equal(heard.get(0), said(), "the view says what the host heard");
        Check.equal(1, walk()[0], "the walk's first structure");

        // A view destroyed while its viewer lives on (the Activity is made again) says nothing more.
        phone.activity.changingConfigurations = true;
        phone.view.onDestroy();
        ZephronNative.postMessage(141, "next-structure");
        steps(3);
        WindowSystem.runUiTasks();
        List<String> later = descriptions();
        Check.equal(1, later.size(), "the host still hears them");
        Check.equal(1, walk()[0], "the destroyed view kept its last description");

        // The next Activity's view takes the viewer over and says what is seen at once.
        phone = Phone.shownAndStepped(WIDTH, HEIGHT);
        Check.equal(later.get(0), said(), "the new view says the last description");
        Check.equal(2, walk()[0], "the walk's second structure");
    }

    @JniTest
    public void talkBackListsTheStepsAndPerformsThem() {
        AccessibilityNodeInfo info = phone.view.createAccessibilityNodeInfo();
        List<String> labels = new ArrayList<>();
        int next = 0;
        for (AccessibilityNodeInfo.AccessibilityAction a : info.getActionList()) {
            labels.add(a.getLabel().toString());
            if (a.getLabel().toString().equals("Next structure")) next = a.getId();
        }
        Check.equal(Arrays.asList("Turn left", "Turn right", "Zoom in", "Zoom out", "Next structure",
                "Previous structure", "Select", "Deselect").toString(), labels.toString(), "the actions menu");
        Check.isTrue(phone.view.performAccessibilityAction(next, null), "the action is taken");
        steps(3);
        WindowSystem.runUiTasks();
        Check.equal(1, walk()[0], "the walk's first structure");
        Check.isTrue(!phone.view.performAccessibilityAction(1, null), "an action of the system's is not the view's");
        Check.equal(1, stepsReceived(), "one step");
    }

    @JniTest
    public void theKeysStepTheViewAndTabMovesOnAtTheWalksEnds() {
        Check.isTrue(press(KeyEvent.KEYCODE_TAB), "Tab starts the walk");
        int[] at = walk();
        Check.equal(1, at[0], "on the first structure");
        for (int i = 1; i < at[1]; i++) Check.isTrue(press(KeyEvent.KEYCODE_TAB), "Tab walks on");
        Check.equal(at[1], walk()[0], "on the last structure");
        int received = stepsReceived();
        Check.isTrue(!press(KeyEvent.KEYCODE_TAB), "Tab after the last structure moves the focus on");
        Check.equal(received, stepsReceived(), "and takes no step");
        Check.isTrue(press(KeyEvent.KEYCODE_TAB, KeyEvent.META_SHIFT_ON), "Shift+Tab walks back");
        Check.equal(at[1] - 1, walk()[0], "one back");

        // Escape twice: the next Tab moves the focus on, and the screen reader says so.
        Check.isTrue(press(KeyEvent.KEYCODE_ESCAPE), "Escape deselects");
        Check.isTrue(press(KeyEvent.KEYCODE_ESCAPE), "and again");
        Check.equal("[Tab leaves the viewer.]", phone.view.announcements.toString(), "said once");
        received = stepsReceived();
        Check.isTrue(!press(KeyEvent.KEYCODE_TAB), "Tab moves the focus on");
        Check.equal(received, stepsReceived(), "without a step");
        Check.isTrue(press(KeyEvent.KEYCODE_TAB), "the next Tab walks again");

        // The other keys, and the keys the view leaves to the system.
        int[][] taken = {{KeyEvent.KEYCODE_DPAD_LEFT}, {KeyEvent.KEYCODE_DPAD_RIGHT}, {KeyEvent.KEYCODE_PLUS},
            {KeyEvent.KEYCODE_EQUALS}, {KeyEvent.KEYCODE_NUMPAD_ADD}, {KeyEvent.KEYCODE_ZOOM_IN}, {KeyEvent.KEYCODE_MINUS},
            {KeyEvent.KEYCODE_NUMPAD_SUBTRACT}, {KeyEvent.KEYCODE_ZOOM_OUT}, {KeyEvent.KEYCODE_ENTER},
            {KeyEvent.KEYCODE_NUMPAD_ENTER}, {KeyEvent.KEYCODE_DPAD_CENTER}, {KeyEvent.KEYCODE_ESCAPE}};
        for (int[] key : taken) {
            received = stepsReceived();
            Check.isTrue(press(key[0]), "key " + key[0] + " is taken");
            Check.equal(received + 1, stepsReceived(), "key " + key[0] + " takes a step");
        }
        int[] left = {KeyEvent.KEYCODE_A, KeyEvent.KEYCODE_DPAD_UP, KeyEvent.KEYCODE_DPAD_DOWN};
        received = stepsReceived();
        for (int key : left) Check.isTrue(!press(key), "key " + key + " is the system's");
        Check.isTrue(!press(KeyEvent.KEYCODE_TAB, KeyEvent.META_CTRL_ON), "Ctrl+Tab is the system's");
        Check.isTrue(!press(KeyEvent.KEYCODE_DPAD_LEFT, KeyEvent.META_ALT_ON), "Alt+Left is the system's");
        Check.equal(received, stepsReceived(), "they take no step");
    }
}
