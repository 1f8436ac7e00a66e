package com.pemtoril.zephron.test;

import com.pemtoril.zephron.ZephronNative;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import java.util.List;

/** Host calls reach the viewer whole, in order, with every character, and bad ones are error lines. */
public final class InboundTest extends ViewerTest {
    private static final int NATIVE_MESSAGE = 101;
    private static final String BRIDGE = ZephronNative.BRIDGE_OBJECT;

    private static void start(String id) {
        ZephronNative.sendHostCall(BRIDGE, ZephronNative.START_RECEIVE_NATIVE_CALL, id);
    }

    private static void data(String chunk) {
        ZephronNative.sendHostCall(BRIDGE, ZephronNative.RECEIVE_NATIVE_CALL_DATA, chunk);
    }

    private static void end() {
        ZephronNative.sendHostCall(BRIDGE, ZephronNative.END_RECEIVE_NATIVE_CALL, null);
    }

    static String hex(String text) {
        StringBuilder out = new StringBuilder();
        for (byte b : text.getBytes(StandardCharsets.UTF_8)) out.append(String.format("%02x", b & 0xff));
        return out.toString();
    }

    @JniTest
    public void aMessageInChunksFromAnotherThreadArrivesWhole() throws Exception {
        startFrameThread();
        StringBuilder whole = new StringBuilder();
        for (int i = 0; i < 2000; i++) whole.append("field ").append(i).append(i % 7 == 0 ? "\ud83e\uddec;" : ";");
        String text = whole.toString();
        Thread host = new Thread(() -> {
            start(Integer.toString(NATIVE_MESSAGE));
            for (int at = 0; at < text.length(); at += 333) data(text.substring(at, Math.min(text.length(), at + 333)));
            end();
        }, "host sender");
        host.start();
        host.join();
        List<String> received = nativeMessages(1, false);
        Check.equal(1, received.size(), "one message");
        Check.equal(text, received.get(0), "the whole parameter string");
        Check.contains(log(), "info: Zephron received call with enum: " + NATIVE_MESSAGE, "the dispatcher's line");
    }

    // Text outside the basic plane, NUL, two- and three-byte characters.
    private static final String WIDE = "a\ud83d\ude00b\ud834\udd1e\u0000\u00e9\u20ac\ud83e\uddec";

    @JniTest
    public void charactersOutsideTheBasicPlaneSurviveEveryChunkSplit() {
        for (int cut = 0; cut <= WIDE.length(); cut++) {
            start(Integer.toString(NATIVE_MESSAGE));
            data(WIDE.substring(0, cut));
            data(WIDE.substring(cut));
            end();
            steps(1);
            List<String> hexes = Arrays.asList(ZephronProbe.takeNativeMessages(true));
            Check.equal(Arrays.asList(hex(WIDE)), hexes, "UTF-8 inside the viewer, cut at " + cut);
        }
        // Cut into single UTF-16 units, and sent back out unchanged.
        start(Integer.toString(NATIVE_MESSAGE));
        for (int i = 0; i < WIDE.length(); i++) data(WIDE.substring(i, i + 1));
        end();
        steps(1);
        List<String> texts = Arrays.asList(ZephronProbe.takeNativeMessages(false));
        Check.equal(Arrays.asList(WIDE), texts, "the text cut into single units");
        ZephronProbe.callNativeFunction(19, WIDE);
        steps(1);
        Check.equal(WIDE, oneCall("the text sent back").param, "the text sent back out");
        Check.lacks(log(), "error:", "no errors");
    }

    // parameter string sent, text received: lone halves of a pair become U+FFFD
    private static final String[][] LONE_HALVES = {
        {"x\ud83dy", "x\ufffdy"},
        {"x\ude00y", "x\ufffdy"},
        {"x\ud83d", "x\ufffd"},
        {"\ude00\ud83d", "\ufffd\ufffd"},
    };

    @JniTest
    public void loneHalvesOfAPairBecomeTheReplacementCharacter() {
        for (String[] row : LONE_HALVES) {
            ZephronNative.postMessage(NATIVE_MESSAGE, row[0]);
            // and in the three-call form, cut after every unit
            start(Integer.toString(NATIVE_MESSAGE));
            for (int i = 0; i < row[0].length(); i++) data(row[0].substring(i, i + 1));
            end();
            steps(1);
            List<String> texts = Arrays.asList(ZephronProbe.takeNativeMessages(false));
            Check.equal(Arrays.asList(row[1], row[1]), texts, Check.show(row[0]));
        }
    }

    @JniTest
    public void aWholeMessageArrivesAsOneUnit() {
        ZephronNative.postMessage(NATIVE_MESSAGE, "3;2;1.5");
        ZephronNative.postMessage(NATIVE_MESSAGE, "");
        ZephronNative.postMessage(NATIVE_MESSAGE, null);
        ZephronNative.postMessage(117, null);
        steps(1);
        Check.equal(Arrays.asList("3;2;1.5", "", ""), Arrays.asList(ZephronProbe.takeNativeMessages(false)),
                "the texts");
        HostRecorder.Call reply = oneCall("the reply to 117");
        Check.equal(16, reply.id, "the selected organ's reply");
    }

    @JniTest
    public void callsWaitForTheNextFrameAndKeepTheirOrder() {
        ZephronNative.postMessage(NATIVE_MESSAGE, "first");
        start(Integer.toString(NATIVE_MESSAGE));
        data("sec");
        data("ond");
        end();
        ZephronNative.postMessage(NATIVE_MESSAGE, "third");
        sleep(50);
        Check.equal(0, ZephronProbe.takeNativeMessages(false).length, "nothing before the frame");
        steps(1);
        Check.equal(Arrays.asList("first", "second", "third"), Arrays.asList(ZephronProbe.takeNativeMessages(false)),
                "all, in order, at the next frame");
    }

    @JniTest
    public void unknownObjectsAndMethodsAreErrorLines() {
        startFrameThread();
        ZephronNative.sendHostCall("NoSuchObject", "StartReceiveNativeCall", "101");
        ZephronNative.sendHostCall(BRIDGE, "NoSuchMethod", "text");
        ZephronNative.sendHostCall(null, null, null);
        ZephronNative.sendHostCall(BRIDGE, null, "text");
        ZephronNative.postMessage(NATIVE_MESSAGE, "still working");
        Check.equal(Arrays.asList("still working"), nativeMessages(1, false), "the message after");
        List<String> lines = log();
        Check.contains(lines, "error: Host call StartReceiveNativeCall for an unknown object: NoSuchObject",
                "unknown object");
        Check.contains(lines, "error: Host call for an unknown method: NoSuchMethod on " + BRIDGE, "unknown method");
        Check.contains(lines, "error: Host call  for an unknown object: ", "no names at all");
        Check.contains(lines, "error: Host call for an unknown method:  on " + BRIDGE, "no method name");
    }

    @JniTest
    public void aStartCallWithoutANumberIsAnErrorLine() {
        start("abc");
        end();
        ZephronNative.postMessage(NATIVE_MESSAGE, "after");
        steps(1);
        Check.equal(Arrays.asList("after"), Arrays.asList(ZephronProbe.takeNativeMessages(false)), "the message after");
        List<String> lines = log();
        Check.contains(lines, "error: Invalid enum passed to AR Scanner: abc", "the start call's failure");
        Check.isTrue(lines.stream().anyMatch(l -> l.startsWith("error: No API implemented for enum") && l.endsWith("0")),
                "the end call dispatches ID 0: " + lines);
    }
}
