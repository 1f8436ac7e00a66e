package com.pemtoril.zephron.test;

import com.pemtoril.zephron.ZephronNative;
import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.concurrent.locks.LockSupport;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * The viewer's lifecycle over and over while Java threads post: create and destroy,
 * pause and resume, the window surface let go and asked for, and every call after
 * destroy. No message is lost, none arrives twice or at a viewer it was not posted to.
 */
public final class CyclesTest extends ViewerTest {
    private static final int THREADS = 4;
    private static final int CYCLES = 100;
    private static final Pattern DROPPED =
            Pattern.compile("info: The viewer was destroyed with (\\d+) host messages? not yet delivered.*");

    /** Every message a posting thread had accepted, and how many were refused. */
    private static final class Poster extends Thread {
        final List<String> accepted = new ArrayList<>();
        int refused;
        private final int index;
        private final AtomicBoolean stop;

        Poster(int index, AtomicBoolean stop) {
            super("poster " + index);
            this.index = index;
            this.stop = stop;
        }

        @Override
        public void run() {
            for (int i = 0; !stop.get(); i++) {
                String text = index + ":" + i;
                if (ZephronNative.postMessage(101, text)) accepted.add(text);
                else refused++;
                LockSupport.parkNanos(200_000);  // a busy host, not a flood
            }
        }
    }

    /** The dropped-message counts of the destroy lines in the log lines, added up. */
    private static int droppedIn(List<String> lines) {
        int dropped = 0;
        for (String line : lines) {
            Matcher m = DROPPED.matcher(line);
            if (m.matches()) dropped += Integer.parseInt(m.group(1));
        }
        return dropped;
    }

    @JniTest
    public void hundredCyclesWhileFourThreadsPost() throws InterruptedException {
        ZephronProbe.setLogMode(ZephronProbe.LOG_KEEP);
        ZephronNative.destroy();
        AtomicBoolean stop = new AtomicBoolean(false);
        List<Poster> posters = new ArrayList<>();
        for (int t = 0; t < THREADS; t++) posters.add(new Poster(t, stop));
        for (Poster p : posters) p.start();
        List<String> delivered = new ArrayList<>();
        List<String> lines = new ArrayList<>();
        for (int cycle = 0; cycle < CYCLES; cycle++) {
            Check.isTrue(ZephronNative.create(1080, 1920), "created, cycle " + cycle);
            if (cycle % 2 == 0) {
                Check.isTrue(ZephronNative.startFrameThread(), "frames, cycle " + cycle);
                sleep(3);
                ZephronNative.pause();
                ZephronNative.resume();
                sleep(2);
            } else {
                for (int f = 0; f < 3; f++) ZephronNative.step(STEP);
            }
            Check.isTrue(ZephronNative.destroy(), "destroyed, cycle " + cycle);
            for (String text : ZephronProbe.takeNativeMessages(false)) delivered.add(text);
            for (String line : ZephronProbe.takeLog()) lines.add(line);
        }
        stop.set(true);
        for (Poster p : posters) p.join();
        for (String text : ZephronProbe.takeNativeMessages(false)) delivered.add(text);
        for (String line : ZephronProbe.takeLog()) lines.add(line);

        int accepted = 0;
        int refused = 0;
        Set<String> acceptedTexts = new HashSet<>();
        for (Poster p : posters) {
            accepted += p.accepted.size();
            refused += p.refused;
            acceptedTexts.addAll(p.accepted);
        }
        Set<String> seen = new HashSet<>();
        for (String text : delivered) {
            Check.isTrue(seen.add(text), "delivered once: " + text);
            Check.isTrue(acceptedTexts.contains(text), "delivered only if accepted: " + text);
        }
        int dropped = droppedIn(lines);
        System.out.println("cycles " + CYCLES + ": " + accepted + " messages accepted (" + delivered.size()
                + " delivered, " + dropped + " dropped by a destroy), " + refused + " refused without a viewer");
        Check.equal(accepted, delivered.size() + dropped, "every accepted message delivered or counted as dropped");
        Check.isTrue(delivered.size() > 0 && refused > 0, "both happened");
        for (String line : lines)
            if (line.startsWith("error: ") && !line.startsWith("error: There is no viewer to take the message 101"))
                Check.isTrue(false, "no other error: " + line);
        Check.isTrue(ZephronNative.create(1080, 1920), "created for the tear-down");
    }

    @JniTest
    public void pauseResumeAndTheSurfaceInALoop() {
        startFrameThread();
        for (int i = 0; i < 100; i++) {
            ZephronNative.pause();
            ZephronNative.detachSurface();
            Check.isTrue(ZephronNative.postMessage(101, "paused " + i), "taken while paused");
            ZephronNative.resume();
            ZephronNative.attachSurface(new Object());  // refused off Android, with an error line
        }
        List<String> texts = nativeMessages(100, false);
        Check.equal(100, texts.size(), "every message arrived");
        for (int i = 0; i < 100; i++) Check.equal("paused " + i, texts.get(i), "in order");
        Check.isTrue(ZephronNative.isFrameThreadRunning(), "frames go on");
    }

    @JniTest
    public void callsAfterDestroyAreClearErrors() {
        startFrameThread();
        Check.isTrue(ZephronNative.destroy(), "destroyed");
        Check.isTrue(!ZephronNative.postMessage(101, "late"), "a message");
        Check.isTrue(!ZephronNative.sendHostCall(ZephronNative.BRIDGE_OBJECT, ZephronNative.START_RECEIVE_NATIVE_CALL, "101"),
                "a transport call");
        Check.isTrue(!ZephronNative.step(STEP), "a frame");
        Check.isTrue(!ZephronNative.startFrameThread(), "a frame thread");
        Check.isTrue(!ZephronNative.destroy(), "a second destroy");
        Check.isTrue(ZephronNative.stopFrameThread(), "no frame thread to stop");
        ZephronNative.pause();
        ZephronNative.resume();
        ZephronNative.setScreenSize(640, 480);
        ZephronNative.detachSurface();
        Check.isTrue(!ZephronNative.isCreated(), "no viewer");
        List<String> lines = log();
        for (String line : new String[] {
                "error: There is no viewer to take the message 101; it is refused",
                "error: There is no viewer to take the host call StartReceiveNativeCall on ZephronBridge; it is refused",
                "error: A frame was asked for while there is no viewer",
                "error: The frame thread cannot start while there is no viewer",
                "error: There is no viewer to destroy"})
            Check.contains(lines, line, "refused");
        Check.isTrue(ZephronNative.create(1080, 1920), "created again");
        steps(1);
        Check.equal(0, ZephronProbe.takeNativeMessages(false).length, "nothing reached the new viewer");
    }

    @JniTest
    public void twoThreadsCreatingAtOnceMakeOneViewer() throws InterruptedException {
        for (int round = 0; round < 10; round++) {
            ZephronNative.destroy();
            final int[] created = new int[2];
            Thread[] threads = new Thread[2];
            for (int t = 0; t < 2; t++) {
                final int index = t;
                threads[t] = new Thread(() -> created[index] = ZephronNative.create(1080, 1920) ? 1 : 0);
            }
            for (Thread t : threads) t.start();
            for (Thread t : threads) t.join();
            Check.equal(1, created[0] + created[1], "one creates, round " + round);
        }
    }
}
