package com.pemtoril.zephron.test;

import com.pemtoril.zephron.ZephronNative;
import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CountDownLatch;

/**
 * A session of the viewer in the JVM, recorded through ZephronNative while its frame
 * thread runs: messages posted from two Java threads (whole ones and the transport's
 * chunks, some malformed), touches through the touch entry point, a pause and a resume.
 * {@code zephron run --expect} replays the recording against the transcript this session
 * saw (the host's calls and the viewer's log lines, each with its frame): the same, frame
 * for frame. Every wait is for the viewer's frames; the CTest timeout bounds them.
 */
public final class RecordingTest extends ViewerTest {
    private static final int WIDTH = 720;
    private static final int HEIGHT = 1280;
    // MotionEvent's masked actions.
    private static final int DOWN = 0, UP = 1, MOVE = 2, POINTER_DOWN = 5, POINTER_UP = 6;

    private final StringBuilder transcript = new StringBuilder();
    private Path dir;

    @Override
    protected void setUp() {
        useStandardHostWithoutViewer();
        ZephronProbe.setLogMode(ZephronProbe.LOG_KEEP_WITH_FRAMES);
        forgetSoFar();
        // Each host call, on the frame thread: the log lines before it, then the call, with its frame.
        HostRecorder.afterEachCall(this::addCalls);
        try {
            dir = Files.createTempDirectory("zephron-jvm-recording");
        } catch (IOException e) {
            throw new IllegalStateException(e);
        }
    }

    @Override
    protected void tearDown() {
        HostRecorder.afterEachCall(null);
        ZephronProbe.setLogMode(ZephronProbe.LOG_KEEP);
        super.tearDown();
        for (File f : dir.toFile().listFiles()) f.delete();
        dir.toFile().delete();
    }

    /** A host call just made, on the frame thread: the log lines before it, then the call, with its frame. */
    private synchronized void addCalls() {
        long frame = ZephronProbe.frame();
        addLog();
        for (HostRecorder.Call c : HostRecorder.take())
            transcript.append("{\"frame\":").append(frame).append(",\"kind\":\"host\",\"id\":").append(c.id)
                    .append(",\"param\":").append(c.withText ? json(c.param) : "null").append("}\n");
    }

    /** The log lines kept so far ("FRAME level: text"), as transcript lines. */
    private synchronized void addLog() {
        for (String record : ZephronProbe.takeLog()) {
            int space = record.indexOf(' ');
            int colon = record.indexOf(": ", space);
            Check.isTrue(space > 0 && colon > space, "a log record with its frame: " + Check.show(record));
            transcript.append("{\"frame\":").append(record, 0, space).append(",\"kind\":\"log\",\"level\":")
                    .append(json(record.substring(space + 1, colon))).append(",\"text\":")
                    .append(json(record.substring(colon + 2))).append("}\n");
        }
    }

    private static String json(String s) {
        StringBuilder out = new StringBuilder("\"");
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c == '"' || c == '\\') out.append('\\').append(c);
            else if (c < 0x20) out.append(String.format("\\u%04x", (int) c));
            else out.append(c);
        }
        return out.append('"').toString();
    }

    /** Waits until the viewer has run n more frames. */
    private static void waitFrames(int n) {
        long until = ZephronProbe.frame() + n;
        while (ZephronProbe.frame() < until) {
            Check.isTrue(ZephronNative.isFrameThreadRunning(), "the frame thread runs");
            sleep(1);  // how often to look, not how long to wait
        }
    }

    private static void touch(int action, int index, int[] ids, float[] x, float[] y) {
        Check.isTrue(ZephronNative.touchEvent(action, index, ids, x, y, null, null), "the touch is taken");
        waitFrames(1);
    }

    /** Posts messages from a Java thread: whole ones, or as the transport's three calls. */
    private static Thread poster(String name, CountDownLatch go, boolean chunks) {
        Thread t = new Thread(() -> {
            try {
                go.await();
            } catch (InterruptedException e) {
                return;
            }
            for (int i = 0; i < 25; i++) {
                if (!chunks) {
                    ZephronNative.postMessage(i % 2 == 0 ? 117 : 110, i % 3 == 0 ? "2;oops" : "2;2;1");
                } else {
                    ZephronNative.sendHostCall(ZephronNative.BRIDGE_OBJECT, ZephronNative.START_RECEIVE_NATIVE_CALL,
                            i % 5 == 4 ? "12x" : (i % 2 == 0 ? "123" : "115"));
                    if (i % 2 == 1)
                        ZephronNative.sendHostCall(ZephronNative.BRIDGE_OBJECT, ZephronNative.RECEIVE_NATIVE_CALL_DATA,
                                "2:FF0000;4:00FF00");
                    ZephronNative.sendHostCall(ZephronNative.BRIDGE_OBJECT, ZephronNative.END_RECEIVE_NATIVE_CALL, null);
                }
                if (i % 5 == 0) Thread.yield();
            }
        }, name);
        t.start();
        return t;
    }

    @JniTest
    public void aSessionOfTheJvmReplaysFrameForFrame() throws Exception {
        String zephron = System.getProperty("zephron.exe");
        Check.isTrue(zephron != null, "-Dzephron.exe names the zephron command");
        Path recording = dir.resolve("session.txt");
        Path saved = dir.resolve("transcript.json");

        Check.isTrue(ZephronNative.create(WIDTH, HEIGHT), "the viewer is created");
        Check.isTrue(ZephronNative.startRecording(recording.toString()), "the recording starts");
        startFrameThread();
        waitFrames(5);

        CountDownLatch go = new CountDownLatch(1);
        Thread a = poster("poster a", go, false);
        Thread b = poster("poster b", go, true);
        go.countDown();
        a.join();
        b.join();
        waitFrames(3);

        // A drag of one finger, then a second finger down and up again, and a tap.
        int[] one = {0};
        int[] two = {0, 1};
        touch(DOWN, 0, one, new float[] {200}, new float[] {700});
        for (int i = 1; i <= 6; i++) touch(MOVE, 0, one, new float[] {200 + 30 * i}, new float[] {700 - 5 * i});
        touch(POINTER_DOWN, 1, two, new float[] {380, 500}, new float[] {670, 900});
        for (int i = 1; i <= 4; i++)
            touch(MOVE, 0, two, new float[] {380 - 10 * i, 500 + 10 * i}, new float[] {670 - 20 * i, 900 + 20 * i});
        touch(POINTER_UP, 1, two, new float[] {340, 540}, new float[] {590, 980});
        touch(UP, 0, one, new float[] {340}, new float[] {590});
        waitFrames(10);
        touch(DOWN, 0, one, new float[] {360}, new float[] {640});
        touch(UP, 0, one, new float[] {360}, new float[] {640});

        // Paused, the viewer runs no frames; what is posted meanwhile arrives when it resumes.
        ZephronNative.pause();
        Check.isTrue(ZephronNative.postMessage(123, ""), "posted while paused");
        ZephronNative.resume();
        Check.isTrue(ZephronNative.postMessage(117, ""), "posted after the resume");
        waitFrames(60);

        Check.isTrue(ZephronNative.stopFrameThread(), "the frame thread stops");
        Check.isTrue(ZephronNative.stopRecording(), "the recording stops");
        addLog();
        synchronized (this) {
            Files.write(saved, transcript.toString().getBytes(StandardCharsets.UTF_8));
        }

        String recorded = new String(Files.readAllBytes(recording), StandardCharsets.UTF_8);
        Check.isTrue(recorded.startsWith("# A Zephron session recorded on the JNI host"), "the header: " + recorded);
        for (String line : new String[] {"\npause\n", "\nresume\n", "\ntouch move 1 ", "\nstart 12x\n", "\nsend 115 "})
            Check.isTrue(recorded.contains(line), "the recording holds " + Check.show(line));
        String said = new String(Files.readAllBytes(saved), StandardCharsets.UTF_8);
        Check.isTrue(said.contains("\"kind\":\"host\",\"id\":16,"), "the selected organ's reply");
        Check.isTrue(said.contains("\"kind\":\"host\",\"id\":19,"), "the performance reply");

        Process replay = new ProcessBuilder(zephron, "run", "--expect", saved.toString(), recording.toString())
                .redirectErrorStream(true).start();
        String out = new String(replay.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        int status = replay.waitFor();
        List<String> tail = new ArrayList<>();
        for (String line : out.split("\n"))
            if (!line.startsWith("{")) tail.add(line);
        Check.equal(0, status, "the replay's exit status; it says " + tail);
        Check.isTrue(out.contains("The replay matches"), "the replay matches: " + tail);
        java.util.regex.Matcher m = java.util.regex.Pattern.compile("The replay matches .*: (\\d+) lines").matcher(out);
        Check.isTrue(m.find() && Integer.parseInt(m.group(1)) > 150, "a long transcript compared: " + tail);
        System.out.println(tail.get(tail.size() - 1));
    }
}
