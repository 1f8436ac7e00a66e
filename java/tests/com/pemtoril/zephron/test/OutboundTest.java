package com.pemtoril.zephron.test;

import com.pemtoril.zephron.ZephronNative;

/** Every sender of the viewer reaches the host with the right form of arDataRequest, ID and text. */
public final class OutboundTest extends ViewerTest {
    // sender call, ID expected, parameter string expected (null: the one-argument form)
    private static final Object[][] SENDERS = {
        {"StartupComplete", 1, null},
        {"ZoomResponse 0", 10, "0"},
        {"ZoomResponse 1", 10, "1"},
        {"ZoomResponse 2", 10, "2"},
        {"EnterARMode", 11, null},
        {"LeaveARMode", 12, null},
        {"SelectOrgan 2", 13, "2"},
        {"SelectOrgan 14", 13, "14"},
        {"DeSelectOrgan", 14, null},
        {"SelectLayerButton", 15, null},
        {"SelectedOrganResponse", 16, "14"},
        {"SelectedLayerResponse 3", 17, "3"},
        {"AvatarVisibilityResponse 1", 18, "1"},
        {"AvatarVisibilityResponse 0", 18, "0"},
        {"GetPerformanceResponse 58;61;60", 19, "58;61;60"},
        {"SelectionTutorialComplete", 20, null},
        {"ZoomTutorialComplete", 21, null},
    };

    private static void checkSenders(boolean frameThread) {
        for (Object[] row : SENDERS) {
            String sender = (String) row[0];
            int id = (Integer) row[1];
            String param = (String) row[2];
            ZephronProbe.callSender(sender);
            if (!frameThread) steps(1);
            HostRecorder.Call call = oneCall(sender);
            Check.equal(id, call.id, sender + ": ID");
            Check.equal(param != null, call.withText, sender + ": the two-argument form");
            Check.equal(param, call.param, sender + ": parameter string");
            if (frameThread) {
                Check.equal("ZephronFrames", call.threadName, sender + ": the calling thread");
                Check.isTrue(call.daemonThread, sender + ": the frame thread is a daemon");
            } else {
                Check.equal(Thread.currentThread().getName(), call.threadName, sender + ": the stepping thread");
            }
            Check.contains(log(), "info: Calling native function: " + id + "\n" + (param != null ? param : ""),
                    sender + ": the transport's log line");
        }
        Check.lacks(log(), "error:", "no errors");
    }

    @JniTest
    public void everySenderArrivesFromTheFrameThread() {
        startFrameThread();
        checkSenders(true);
    }

    @JniTest
    public void everySenderArrivesFromASteppingJavaThread() {
        checkSenders(false);
    }

    @JniTest
    public void startupCompleteLogsBeforeTheTransport() {
        ZephronProbe.callSender("StartupComplete");
        steps(1);
        oneCall("StartupComplete");
        java.util.List<String> lines = log();
        int notice = lines.indexOf("info: Zephron startup complete, notifying native");
        int transport = lines.indexOf("info: Calling native function: 1\n");
        Check.isTrue(notice >= 0 && transport > notice, "the notice comes first: " + lines);
    }

    // parameters sent, parameter string expected (null: the one-argument form)
    private static final String[][] TEXTS = {
        {null, null},
        {"", ""},
        {"16|2", "16;2"},
        {"caf\u00e9 \u20ac \ud83d\ude00 \ud834\udd1e", "caf\u00e9 \u20ac \ud83d\ude00 \ud834\udd1e"},
        {"a\u0000b", "a\u0000b"},
        {"|", ";"},
    };

    @JniTest
    public void parameterTextKeepsEveryCharacter() {
        startFrameThread();
        for (String[] row : TEXTS) {
            String[] parameters = row[0] == null ? new String[0] : row[0].split("\\|", -1);
            ZephronProbe.callNativeFunction(19, parameters);
            HostRecorder.Call call = oneCall("parameters " + Check.show(row[0]));
            Check.equal(19, call.id, "ID");
            Check.equal(row[1] != null, call.withText, Check.show(row[0]) + ": the two-argument form");
            Check.equal(row[1], call.param, "parameter string");
        }
    }

    @JniTest
    public void aNegativeIdSendsNothing() {
        ZephronProbe.callNativeFunction(-1, "x");
        ZephronProbe.callSender("DeSelectOrgan");
        steps(1);
        HostRecorder.Call call = oneCall("the message after");
        Check.equal(14, call.id, "only the message after arrives");
        Check.contains(log(), "error: Enum not setup properly: -1", "the error line");
    }

    @JniTest
    public void aHostThatCallsBackIntoTheViewerInsideArDataRequest() {
        startFrameThread();
        HostRecorder.afterEachCall(() -> {
            if (HostRecorder.count() == 1) ZephronNative.postMessage(117, "");  // asks for the selected organ
        });
        ZephronProbe.callSender("DeSelectOrgan");
        Check.eventually(() -> HostRecorder.count() == 2, WAIT_MILLIS, "the reply to the request made inside the call");
        java.util.List<HostRecorder.Call> calls = HostRecorder.take();
        Check.equal(14, calls.get(0).id, "first");
        Check.equal(16, calls.get(1).id, "the reply");
        Check.equal("14", calls.get(1).param, "no organ selected");
    }

    @JniTest
    public void aViewStepIsAnsweredWithTheViewsDescription() {
        Check.isTrue(ZephronNative.postMessage(141, "next-structure"), "the step is queued");
        steps(1);
        HostRecorder.Call call = oneCall("the walk's description");
        Check.equal(42, call.id, "ID");
        Check.equal("Male, organs. Brain, 1 of 13.", call.param, "the sentence");
        Check.isTrue(ZephronNative.postMessage(141, "jump"), "a bad step is queued too");
        Check.isTrue(ZephronNative.postMessage(142, "1"), "reduced motion is queued");
        steps(1);
        Check.contains(log(), "error: Param error: Unknown view step: jump", "the bad step's error line");
        Check.lacks(log(), "error: Param error: Expected 1 or 0", "reduced motion is taken");
    }
}
