package com.pemtoril.zephron.test;

import com.pemtoril.zephron.ZephronNative;
import java.awt.image.BufferedImage;
import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Base64;
import java.util.Collections;
import java.util.List;
import java.util.Random;
import javax.imageio.ImageIO;

/**
 * The view class through the lifecycle a phone puts it through, drawing into pbuffers
 * in place of the phone's windows: its surface destroyed and made again, the context
 * taken away, the surface resized, the Activity paused, resumed and made again for a
 * rotation, memory asked back. The scene survives all of it: after each cycle the next
 * picture is the one before it, and the GL objects and what is alive are as they were.
 */
public final class ViewLifecycleTest extends ViewerTest {
    private static final int WIDTH = 90;
    private static final int HEIGHT = 160;
    private static final String CONTEXT_LOST = "error: The OpenGL ES context was lost; it is made again";

    private Phone phone;

    @Override
    protected void setUp() {
        useStandardHostWithoutViewer();
        Check.isTrue(ZephronProbe.usePbufferView(true), "the view draws into pbuffers");
        phone = new Phone(WIDTH, HEIGHT);
        phone.view.onResume();
        forgetSoFar();
    }

    @Override
    protected void tearDown() {
        phone.view.onResume();
        phone.view.onDestroy();
        ZephronProbe.usePbufferView(false);
        HostRecorder.reset();
    }

    // ---- What the test looks at ----

    private static long framesDrawn() {
        return ZephronProbe.viewCounts()[0];
    }

    private static long contextsMade() {
        return ZephronProbe.viewCounts()[1];
    }

    private static byte[] picture() {
        byte[] p = ZephronProbe.picture();
        Check.isTrue(p != null, "a picture");
        return p;
    }

    /** How many pixels of two pictures differ. */
    private static int differing(byte[] a, byte[] b) {
        if (a.length != b.length) return -1;
        int n = 0;
        for (int i = 8; i + 3 < a.length; i += 4)
            if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2] || a[i + 3] != b[i + 3]) n++;
        return n;
    }

    /** How many pixels are not the background (the colour of the first one). */
    private static int drawn(byte[] p) {
        int n = 0;
        for (int i = 8; i + 3 < p.length; i += 4)
            if (p[i] != p[8] || p[i + 1] != p[9] || p[i + 2] != p[10]) n++;
        return n;
    }

    /** A frame that moves nothing on (no time passes), so that pictures compare. */
    private static boolean stillFrame() {
        return ZephronNative.step(0.0f);
    }

    /**
     * The viewer made by the view, its avatar beamed in and the frame rate on screen at
     * rest (without a surface, which is quicker), and the surface shown again: from here
     * on still frames draw the same picture.
     */
    private void settle() {
        phone.view.setOwnFrameThread(false);
        phone.showSurface();
        Check.isTrue(ZephronNative.isCreated(), "the view made the viewer");
        phone.destroySurface();
        steps(900);
        for (int i = 0; i < 1000; i++) Check.isTrue(stillFrame(), "a still frame");
        phone.showSurface();
        Check.isTrue(stillFrame(), "the first frame drawn");
        forgetSoFar();
    }

    // ---- What a phone does ----

    private enum Op { DETACH, LOSE_CONTEXT, ATTACH, RESIZE, PAUSE, RESUME, TRIM, RECREATE }

    private boolean paused;

    private void apply(Op op) {
        switch (op) {
            case DETACH:  // the app goes to the background
                if (phone.hasSurface()) phone.destroySurface();
                break;
            case LOSE_CONTEXT:
                ZephronProbe.loseContext();
                break;
            case ATTACH:
                if (phone.hasSurface()) phone.resizeSurface(WIDTH, HEIGHT);
                else phone.showSurface();
                break;
            case RESIZE:  // the surface takes the other orientation's size
                if (phone.hasSurface()) phone.resizeSurface(HEIGHT, WIDTH);
                else {
                    phone.layout(HEIGHT, WIDTH);
                    phone.showSurface();
                }
                break;
            case PAUSE:
                phone.view.onPause();
                paused = true;
                break;
            case RESUME:
                phone.view.onResume();
                paused = false;
                break;
            case TRIM:
                phone.view.onTrimMemory(80);  // TRIM_MEMORY_COMPLETE
                break;
            case RECREATE: {  // a rotation: the Activity is made again, the viewer kept
                if (!paused) phone.view.onPause();
                if (phone.hasSurface()) phone.destroySurface();
                phone.activity.changingConfigurations = true;
                phone.view.onDestroy();
                Check.isTrue(ZephronNative.isCreated(), "the viewer outlives the Activity made again");
                Phone next = new Phone(phone.height, phone.width);
                next.view.setOwnFrameThread(false);
                if (!paused) next.view.onResume();
                next.showSurface();
                phone = next;
                break;
            }
        }
        stillFrame();  // refused while paused
    }

    /** Back on show at the first size, resumed. */
    private void restore() {
        phone.view.onResume();
        paused = false;
        if (phone.width != WIDTH || phone.height != HEIGHT) {
            if (phone.hasSurface()) phone.resizeSurface(WIDTH, HEIGHT);
            else phone.layout(WIDTH, HEIGHT);
        }
        if (!phone.hasSurface()) phone.showSurface();
    }

    /**
     * The host asks for a picture of the view (140) and gets the view as it shows, a PNG
     * of the size asked for, in base64 (40).
     */
    @JniTest
    public void aPictureRequestIsAnsweredWithTheViewShown() throws IOException {
        settle();
        ZephronNative.postMessage(140, WIDTH + ";" + HEIGHT);
        Check.isTrue(stillFrame(), "a frame delivers the request");
        List<HostRecorder.Call> pictures = new ArrayList<>();
        for (HostRecorder.Call c : HostRecorder.take())
            if (c.id == 40) pictures.add(c);
        Check.equal(1, pictures.size(), "one picture answer");
        BufferedImage png = ImageIO.read(new ByteArrayInputStream(Base64.getDecoder().decode(pictures.get(0).param)));
        Check.isTrue(png != null, "the answer is a PNG");
        Check.equal(WIDTH + "x" + HEIGHT, png.getWidth() + "x" + png.getHeight(), "the size asked for");
        int background = png.getRGB(0, 0), drawn = 0;
        for (int y = 0; y < HEIGHT; y++)
            for (int x = 0; x < WIDTH; x++)
                if (png.getRGB(x, y) != background) drawn++;
        Check.isTrue(drawn > WIDTH * HEIGHT / 10, "the picture shows the avatar and the controls (" + drawn + ")");
        Check.isTrue(drawn(picture()) > WIDTH * HEIGHT / 10, "the view still shows them");
    }

    @JniTest
    public void aThousandCyclesInEveryOrder() {
        settle();
        byte[] before = picture();
        long[] census = ZephronProbe.glObjects();
        long[] alive = ZephronProbe.liveCounts();
        Check.isTrue(drawn(before) > WIDTH * HEIGHT / 10, "the picture shows the avatar and the controls");
        Check.isTrue(census != null && census[0] > 0, "the GL objects are counted");

        List<Op> order = new ArrayList<>(Arrays.asList(Op.DETACH, Op.LOSE_CONTEXT, Op.ATTACH, Op.RESIZE, Op.PAUSE,
                Op.RESUME));
        List<List<Op>> orders = new ArrayList<>();
        permutations(order, 0, orders);
        Check.equal(720, orders.size(), "every order of the six");
        Random random = new Random(22);
        while (orders.size() < 1000) {
            List<Op> more = new ArrayList<>(order);
            more.add(Op.TRIM);
            more.add(Op.RECREATE);
            Collections.shuffle(more, random);
            orders.add(more);
        }
        int cycle = 0;
        for (List<Op> ops : orders) {
            for (Op op : ops) apply(op);
            restore();
            Check.isTrue(stillFrame(), "a frame after cycle " + cycle);
            byte[] after = picture();
            if (differing(before, after) != 0)
                throw new AssertionError("cycle " + cycle + " " + ops + ": " + differing(before, after)
                        + " pixels differ");
            Check.equal(Arrays.toString(census), Arrays.toString(ZephronProbe.glObjects()),
                    "the GL objects after cycle " + cycle + " " + ops);
            // Routines aside: a pause and a resume each start a two-second timer, which
            // still frames do not run out (they are counted at the end).
            long[] now = ZephronProbe.liveCounts();
            now[3] = alive[3];
            Check.equal(Arrays.toString(alive), Arrays.toString(now), "what is alive after cycle " + cycle + " " + ops);
            cycle++;
        }
        steps(180);
        Check.equal(Arrays.toString(alive), Arrays.toString(ZephronProbe.liveCounts()), "what is alive at the end");
        Check.isTrue(contextsMade() > 1000, "a context made again in every cycle: " + contextsMade());
        for (String line : log())
            if (line.startsWith("error: ")) Check.equal(CONTEXT_LOST, line, "no other error");
    }

    private static void permutations(List<Op> ops, int from, List<List<Op>> out) {
        if (from == ops.size()) {
            out.add(new ArrayList<>(ops));
            return;
        }
        for (int i = from; i < ops.size(); i++) {
            Collections.swap(ops, from, i);
            permutations(ops, from + 1, out);
            Collections.swap(ops, from, i);
        }
    }

    private static List<String> stateReplies() {
        List<String> replies = new ArrayList<>();
        for (HostRecorder.Call c : HostRecorder.take())
            if (c.id == 31) replies.add(c.param);
        return replies;
    }

    @JniTest
    public void aSavedStateComesBackIntoTheViewersOfNewActivitiesOnly() {
        phone.view.setOwnFrameThread(false);
        phone.showSurface();
        steps(3);
        String state = ZephronNative.saveState();
        Check.isTrue(state != null && !state.isEmpty(), "the state is saved");

        // The app ended in the background: a new Activity's view makes a new viewer and
        // hands it the state.
        phone.view.onDestroy();
        Check.isTrue(!ZephronNative.isCreated(), "the finished Activity's view destroyed the viewer");
        HostRecorder.reset();
        phone = new Phone(WIDTH, HEIGHT);
        phone.view.setOwnFrameThread(false);
        phone.view.restoreState(state);
        phone.view.onResume();
        phone.showSurface();
        steps(5);
        Check.equal(Arrays.asList("0"), stateReplies(), "the state is restored");

        // A rotation: the viewer is kept with its scene, and the state is not given again.
        phone.activity.changingConfigurations = true;
        phone.view.onPause();
        phone.destroySurface();
        phone.view.onDestroy();
        Check.isTrue(ZephronNative.isCreated(), "the viewer outlives the Activity made again");
        phone = new Phone(HEIGHT, WIDTH);
        phone.view.setOwnFrameThread(false);
        phone.view.restoreState(state);
        phone.view.onResume();
        phone.showSurface();
        steps(5);
        Check.equal(new ArrayList<String>(), stateReplies(), "nothing to restore");
        Check.lacks(log(), "error: ", "no error lines");
    }

    /** Waits until the viewer's frame thread has run a frame (a message it delivers). */
    private static void aFrameRuns() {
        ZephronNative.postMessage(101, "frame");
        Check.equal(Arrays.asList("frame"), nativeMessages(1, false), "a frame ran");
    }

    @JniTest
    public void theFrameThreadNeverDrawsWhileTheSurfaceIsGoneOrThePhonePaused() {
        phone.showSurface();
        Check.isTrue(ZephronNative.isFrameThreadRunning(), "the view runs the frames");
        aFrameRuns();
        aFrameRuns();
        Check.isTrue(framesDrawn() > 0, "frames are drawn");
        phone.destroySurface();
        long drawn = framesDrawn();
        aFrameRuns();
        aFrameRuns();
        Check.equal(drawn, framesDrawn(), "nothing drawn without the surface");
        phone.showSurface();
        aFrameRuns();
        aFrameRuns();
        Check.isTrue(framesDrawn() > drawn, "drawn again");
        phone.view.onPause();
        drawn = framesDrawn();
        ZephronNative.postMessage(101, "while paused");
        phone.view.onTrimMemory(20);  // TRIM_MEMORY_UI_HIDDEN
        Check.equal(0L, ZephronProbe.viewCounts()[2], "the context is freed while hidden");
        Check.equal(drawn, framesDrawn(), "nothing drawn while paused");
        phone.view.onResume();
        Check.equal(Arrays.asList("while paused"), nativeMessages(1, false), "frames go on");
        aFrameRuns();
        Check.isTrue(framesDrawn() > drawn, "drawn after the resume, in a new context");
        Check.lacks(log(), "error: ", "no error lines");
    }

    @JniTest
    public void theFrameThreadThroughRandomLifecycles() {
        settle();
        phone.view.setOwnFrameThread(true);
        Random random = new Random(7);
        Op[] ops = Op.values();
        for (int i = 0; i < 200; i++) {
            Op op = ops[random.nextInt(ops.length)];
            if (op == Op.RECREATE) {
                // With the viewer's own frame thread, as a phone runs it.
                if (!paused) phone.view.onPause();
                if (phone.hasSurface()) phone.destroySurface();
                phone.activity.changingConfigurations = true;
                phone.view.onDestroy();
                Phone next = new Phone(phone.height, phone.width);
                if (!paused) next.view.onResume();
                next.showSurface();
                phone = next;
            } else if (op == Op.LOSE_CONTEXT) {
                ZephronProbe.loseContext();
            } else {
                switch (op) {
                    case DETACH: if (phone.hasSurface()) phone.destroySurface(); break;
                    case ATTACH: if (!phone.hasSurface()) phone.showSurface(); break;
                    case RESIZE: if (phone.hasSurface()) phone.resizeSurface(phone.height, phone.width); break;
                    case PAUSE: phone.view.onPause(); paused = true; break;
                    case RESUME: phone.view.onResume(); paused = false; break;
                    case TRIM: phone.view.onTrimMemory(random.nextBoolean() ? 10 : 80); break;
                    default: break;
                }
            }
            if (!paused) aFrameRuns();
        }
        restore();
        Check.isTrue(ZephronNative.isFrameThreadRunning(), "the frame thread still runs");
        aFrameRuns();
        aFrameRuns();
        // What the context holds after all that is what a fresh one holds.
        long[] census = ZephronProbe.glObjects();
        Check.isTrue(ZephronProbe.loseContext(), "the context taken away");
        aFrameRuns();
        aFrameRuns();
        Check.equal(Arrays.toString(census), Arrays.toString(ZephronProbe.glObjects()), "the GL objects at the end");
        for (String line : log())
            if (line.startsWith("error: ")) Check.equal(CONTEXT_LOST, line, "no other error");
    }
}
