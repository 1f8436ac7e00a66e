package com.pemtoril.zephron.test;

import android.view.MotionEvent;
import com.pemtoril.zephron.ZephronNative;
import java.util.ArrayList;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * Android's touch streams played through the view class, frame by frame, against the
 * same touches played by the script runner: the avatar and the camera end up in the
 * same place, and a tap on the heart selects it.
 */
public final class TouchTest extends ViewerTest {
    private static final int WIDTH = 1080;
    private static final int HEIGHT = 1920;
    // The start-up and the avatar's beam-in, after which gestures move the camera.
    private static final int SETTLE_FRAMES = 783;
    private static final float SAME = 1e-4f;

    private Phone phone;

    @Override
    protected void setUp() {
        useStandardHostWithoutViewer();
        phone = Phone.shownAndStepped(WIDTH, HEIGHT);
        forgetSoFar();
    }

    @Override
    protected void tearDown() {
        phone.view.onDestroy();
        Check.isTrue(!ZephronNative.isCreated(), "the view's destroy destroys the viewer");
        HostRecorder.reset();
    }

    /** Touch events (and host messages) with frames after them, and the same as script lines. */
    private final class Play {
        private final List<Runnable> viewer = new ArrayList<>();
        private final StringBuilder script = new StringBuilder();

        Play touch(MotionEvent event, String lines) {
            viewer.add(() -> Check.isTrue(phone.touch(event), "the view takes " + lines.trim()));
            script.append(lines);
            return this;
        }

        Play send(int id, String param) {
            viewer.add(() -> Check.isTrue(ZephronNative.postMessage(id, param), "message " + id));
            script.append("send ").append(id).append(' ').append(param).append('\n');
            return this;
        }

        Play frames(int n) {
            viewer.add(() -> steps(n));
            script.append("frames ").append(n).append('\n');
            return this;
        }
    }

    private static final Pattern POSITION = Pattern.compile("\"position\":\\[([^\\]]*)\\]");
    private static final Pattern ROTATION = Pattern.compile("\"rotation\":\\[([^\\]]*)\\]");

    private static float[] poseIn(String line) {
        Matcher p = POSITION.matcher(line);
        Matcher r = ROTATION.matcher(line);
        Check.isTrue(p.find() && r.find(), "a pose in " + line);
        float[] pose = new float[6];
        String[] position = p.group(1).split(",");
        String[] rotation = r.group(1).split(",");
        for (int i = 0; i < 3; i++) {
            pose[i] = Float.parseFloat(position[i]);
            pose[3 + i] = Float.parseFloat(rotation[i]);
        }
        return pose;
    }

    /** What the runner's transcript says: the avatar's and the camera's poses, and the host calls. */
    private static final class Outcome {
        float[] avatarBefore, cameraBefore;  // the view's, when the touches begin
        float[] avatar, camera;
        final List<String> hostCalls = new ArrayList<>();
    }

    private static Outcome runner(Play play) {
        // The runner's first frame loads the scene, which the view's create does at once.
        String[] lines = ZephronProbe.runScript("frames " + (SETTLE_FRAMES - 1) + "\n" + play.script
                + "inspect object Avatar\ninspect camera\n");
        Check.isTrue(lines != null, "the runner played the script");
        Outcome o = new Outcome();
        for (String line : lines) {
            if (line.contains("\"what\":\"object\"")) o.avatar = poseIn(line);
            if (line.contains("\"what\":\"camera\"")) o.camera = poseIn(line);
            if (line.contains("\"kind\":\"host\"")) {
                Matcher m = Pattern.compile("\"id\":(\\d+),\"kind\":\"host\",\"param\":(null|\"[^\"]*\")").matcher(line);
                Check.isTrue(m.find(), "a host call in " + line);
                o.hostCalls.add(m.group(1) + " " + m.group(2).replace("\"", ""));
            }
        }
        return o;
    }

    private Outcome viewer(Play play) {
        steps(SETTLE_FRAMES);
        Outcome o = new Outcome();
        o.avatarBefore = ZephronProbe.pose("Avatar");
        o.cameraBefore = ZephronProbe.pose("camera");
        for (Runnable step : play.viewer) step.run();
        o.avatar = ZephronProbe.pose("Avatar");
        o.camera = ZephronProbe.pose("camera");
        for (HostRecorder.Call c : HostRecorder.take()) o.hostCalls.add(c.id + " " + (c.withText ? c.param : "null"));
        return o;
    }

    private static void same(float[] expected, float[] actual, String what) {
        Check.isTrue(expected != null && actual != null, what + ": found");
        for (int i = 0; i < 6; i++)
            if (Math.abs(expected[i] - actual[i]) > SAME && Math.abs(Math.abs(expected[i] - actual[i]) - 360) > SAME)
                throw new AssertionError(what + ": the runner has " + java.util.Arrays.toString(expected)
                        + ", the view " + java.util.Arrays.toString(actual));
    }

    /** Plays it both ways; returns the view's outcome after checking it is the runner's. */
    private Outcome sameAsTheRunner(Play play) {
        Outcome expected = runner(play);
        Outcome actual = viewer(play);
        same(expected.avatar, actual.avatar, "the avatar");
        same(expected.camera, actual.camera, "the camera");
        // The start-up announcement, the first frame and the first description of the
        // view go out once for the process's viewer, once for each runner.
        for (String once : new String[] {"1 null", "41 null", "42 Male, organs."}) {
            expected.hostCalls.remove(once);
            actual.hostCalls.remove(once);
        }
        Check.equal(expected.hostCalls, actual.hostCalls, "the host calls");
        Check.lacks(log(), "error: ", "no error lines");
        return actual;
    }

    private static final int DOWN = MotionEvent.ACTION_DOWN, UP = MotionEvent.ACTION_UP, MOVE = MotionEvent.ACTION_MOVE,
            CANCEL = MotionEvent.ACTION_CANCEL, POINTER_DOWN = MotionEvent.ACTION_POINTER_DOWN,
            POINTER_UP = MotionEvent.ACTION_POINTER_UP;
    private static final int[] FIRST = {0};
    private static final int[] BOTH = {0, 1};

    /** A y of the view (from its top) as the runner's y (from the bottom). */
    private static int up(float y) {
        return HEIGHT - Math.round(y);
    }

    @JniTest
    public void aOneFingerTurnWithHistoricalSamples() {
        Play play = new Play()
                .touch(Phone.one(DOWN, 0, 300, 960), "touch down 0 300 960\n").frames(1)
                .touch(Phone.event(MOVE, 0, FIRST, Phone.at(400, 960), Phone.at(500, 960), Phone.at(600, 960),
                               Phone.at(700, 960)),
                        "touch move 0 400 960\ntouch move 0 500 960\ntouch move 0 600 960\ntouch move 0 700 960\n")
                .frames(1)
                .touch(Phone.event(MOVE, 0, FIRST, Phone.at(760, 955), Phone.at(800, 950)),
                        "touch move 0 760 " + up(955) + "\ntouch move 0 800 " + up(950) + "\n")
                .frames(1)
                .touch(Phone.one(UP, 0, 800, 950), "touch up 0 800 " + up(950) + "\n").frames(60);
        Outcome o = sameAsTheRunner(play);
        float turned = Math.abs(o.avatar[4] - o.avatarBefore[4]);
        Check.isTrue(turned > 20 && turned < 340, "the avatar turned: " + o.avatarBefore[4] + " to " + o.avatar[4]);
    }

    @JniTest
    public void aTwoFingerPinchWithPointerDownAndUp() {
        Play play = new Play()
                .touch(Phone.one(DOWN, 0, 500, 960), "touch down 0 500 960\n").frames(2)
                .touch(Phone.event(POINTER_DOWN, 1, BOTH, Phone.at(500, 960, 580, 960)), "touch down 1 580 960\n")
                .frames(2);
        for (int k = 1; k <= 10; k++) {
            float a = 500 - 45 * k, b = 580 + 45 * k;
            play.touch(Phone.event(MOVE, 0, BOTH, Phone.at(a + 22, 960, b - 22, 960), Phone.at(a, 960, b, 960)),
                    "touch move 0 " + (int) (a + 22) + " 960\ntouch move 1 " + (int) (b - 22) + " 960\ntouch move 0 "
                            + (int) a + " 960\ntouch move 1 " + (int) b + " 960\n")
                    .frames(1);
        }
        play.touch(Phone.event(POINTER_UP, 0, BOTH, Phone.at(50, 960, 1030, 960)), "touch up 0 50 960\n").frames(1)
                .touch(Phone.one(UP, 1, 1030, 960), "touch up 1 1030 960\n").frames(30);
        Outcome o = sameAsTheRunner(play);
        Check.isTrue(o.camera[2] - o.cameraBefore[2] > 0.2f,
                "the pinch moved the camera in: z " + o.cameraBefore[2] + " to " + o.camera[2]);
    }

    @JniTest
    public void aTapOnTheHeartSelectsIt() {
        Play play = new Play()
                .send(110, "2;0;0").frames(5)
                .touch(Phone.one(DOWN, 0, 540, 960), "touch down 0 540 960\n").frames(1)
                .touch(Phone.one(UP, 0, 540, 960), "touch up 0 540 960\n").frames(120);
        Outcome o = sameAsTheRunner(play);
        Check.isTrue(o.hostCalls.contains("13 2"), "ZEPHRON_SELECT_ORGAN \"2\" went to the host: " + o.hostCalls);
    }

    @JniTest
    public void aCancelInMidGestureCancelsEveryFinger() {
        Play play = new Play()
                .touch(Phone.one(DOWN, 0, 300, 960), "touch down 0 300 960\n").frames(1)
                .touch(Phone.one(MOVE, 0, 500, 960), "touch move 0 500 960\n").frames(1)
                .touch(Phone.event(POINTER_DOWN, 1, BOTH, Phone.at(500, 960, 800, 900)), "touch down 1 800 1020\n")
                .frames(1)
                .touch(Phone.event(MOVE, 0, BOTH, Phone.at(520, 960, 820, 900)),
                        "touch move 0 520 960\ntouch move 1 820 1020\n")
                .frames(1)
                .touch(Phone.event(CANCEL, 0, BOTH, Phone.at(520, 960, 820, 900)),
                        "touch cancel 0 520 960\ntouch cancel 1 820 1020\n")
                .frames(60);
        sameAsTheRunner(play);
    }

    @JniTest
    public void anIdComesBackAfterItsPointerWentUp() {
        Play play = new Play()
                .touch(Phone.one(DOWN, 0, 400, 900), "touch down 0 400 1020\n").frames(2)
                .touch(Phone.event(POINTER_DOWN, 1, BOTH, Phone.at(400, 900, 700, 900)), "touch down 1 700 1020\n")
                .frames(2)
                .touch(Phone.event(POINTER_UP, 0, BOTH, Phone.at(400, 900, 700, 900)), "touch up 0 400 1020\n")
                .frames(2)
                // Android gives the next pointer the free id 0 again, at index 0.
                .touch(Phone.event(POINTER_DOWN, 0, BOTH, Phone.at(300, 1100, 700, 900)), "touch down 0 300 820\n")
                .frames(2);
        for (int k = 1; k <= 6; k++)
            play.touch(Phone.event(MOVE, 0, BOTH, Phone.at(300 - 30 * k, 1100, 700 + 30 * k, 900)),
                    "touch move 0 " + (300 - 30 * k) + " 820\ntouch move 1 " + (700 + 30 * k) + " 1020\n").frames(1);
        play.touch(Phone.event(POINTER_UP, 1, BOTH, Phone.at(120, 1100, 880, 900)), "touch up 1 880 1020\n").frames(1)
                .touch(Phone.one(UP, 0, 120, 1100), "touch up 0 120 820\n").frames(30);
        sameAsTheRunner(play);
    }

    @JniTest
    public void refusedEventsAreErrorLinesAndTouchNothing() {
        float[] before = ZephronProbe.pose("camera");
        Check.isTrue(!ZephronNative.touchEvent(DOWN, 0, new int[] {0}, new float[] {1, 2}, new float[] {1}, null, null),
                "arrays of different lengths");
        Check.isTrue(!ZephronNative.touchEvent(POINTER_DOWN, 3, BOTH, new float[] {1, 2}, new float[] {1, 2}, null, null),
                "an index out of range");
        Check.isTrue(!ZephronNative.touchEvent(DOWN, 0, FIRST, new float[] {Float.NaN}, new float[] {1}, null, null),
                "NaN");
        Check.isTrue(!ZephronNative.touchEvent(DOWN, 0, FIRST, new float[] {1e9f}, new float[] {1}, null, null),
                "an enormous position");
        Check.isTrue(!ZephronNative.touchEvent(7, 0, FIRST, new float[] {1}, new float[] {1}, null, null),
                "an unknown action");
        Check.isTrue(!ZephronNative.touchEvent(MOVE, 0, null, null, null, null, null), "no pointers");
        Check.isTrue(!phone.touch(Phone.one(MotionEvent.ACTION_HOVER_MOVE, 0, 1, 1)), "the view passes hovers on");
        steps(10);
        same(before, ZephronProbe.pose("camera"), "nothing moved");
        List<String> lines = log();
        Check.contains(lines, "error: The touch event is refused: its arrays differ in length (1 pointer ids, 2 x and 1 y)",
                "lengths");
        Check.contains(lines, "error: The touch event is refused: its action index 3 is out of range (it has 2 pointers)",
                "index");
        Check.contains(lines, "error: The touch event is refused: pointer 0 is at (nan, 1), not a place in the view "
                + "(not a number, or beyond 1000000 pixels)", "NaN");
        Check.contains(lines, "error: The touch event is refused: pointer 0 is at (1000000000, 1), not a place in the "
                + "view (not a number, or beyond 1000000 pixels)", "enormous");
        Check.contains(lines, "error: The touch event is refused: its action 7 is none of down (0), up (1), move (2), "
                + "cancel (3), pointer down (5) and pointer up (6)", "action");
        Check.contains(lines, "error: The touch event is refused: it has no pointers", "no pointers");
        // Without a viewer.
        phone.view.onDestroy();
        Check.isTrue(!phone.touch(Phone.one(DOWN, 0, 5, 5)), "no viewer");
        Check.contains(log(), "error: There is no viewer to take the touch event; it is refused", "no viewer");
        phone = new Phone(WIDTH, HEIGHT);
        phone.showSurface();
    }
}
