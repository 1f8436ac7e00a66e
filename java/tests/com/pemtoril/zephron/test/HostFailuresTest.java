package com.pemtoril.zephron.test;

import java.util.List;

/**
 * Each way the call into the host can fail is logged, the Java exception is cleared,
 * and the next message reaches the host again. The failures happen on the frame
 * thread, a thread attached from native code.
 */
public final class HostFailuresTest extends ViewerTest {
    private static final String PREFIX = "error: Android communication exception: ";
    private static final String HOST = HostVariants.HOST_CLASS;

    private interface Setup {
        void apply();
    }

    private static final class Case {
        final String name;
        final Setup breakHost;
        final String withText;     // the message logged for arDataRequest(int, String)
        final String withoutText;  // and for arDataRequest(int)

        Case(String name, Setup breakHost, String withText, String withoutText) {
            this.name = name;
            this.breakHost = breakHost;
            this.withText = withText;
            this.withoutText = withoutText;
        }
    }

    private static final Case[] CASES = {
        new Case("class missing", () -> HostVariants.select("none"),
                "java.lang.ClassNotFoundException: " + HOST, "java.lang.ClassNotFoundException: " + HOST),
        new Case("field missing", () -> HostVariants.select("no-field"),
                HOST + " has no static field instance", HOST + " has no static field instance"),
        new Case("instance null", () -> HostVariants.setInstance(false),
                HOST + ".instance is null", HOST + ".instance is null"),
        new Case("method missing", () -> {
                HostVariants.select("no-method");
                HostVariants.setInstance(true);
            }, HOST + " has no method arDataRequest(int, String)", HOST + " has no method arDataRequest(int)"),
        new Case("Java exception", () -> HostRecorder.failWith(new IllegalStateException("the host is busy")),
                "java.lang.IllegalStateException: the host is busy",
                "java.lang.IllegalStateException: the host is busy"),
        new Case("Java exception through reflection", () -> {
                HostVariants.select("loose");
                HostVariants.setInstance(true);
                HostRecorder.failWith(new UnsupportedOperationException("not now"));
            }, "java.lang.UnsupportedOperationException: not now",
                "java.lang.UnsupportedOperationException: not now"),
    };

    private static void repairHost() {
        HostRecorder.failWith(null);
        HostVariants.select("standard");
        HostVariants.setInstance(true);
    }

    private static long count(String line) {
        return log().stream().filter(line::equals).count();
    }

    private static void expectFailureThenRecovery(Case c, String sender, String expected, int id) {
        String line = PREFIX + expected;
        long before = count(line);
        c.breakHost.apply();
        ZephronProbe.callSender(sender);
        Check.eventually(() -> count(line) > before, WAIT_MILLIS, c.name + " (" + sender + "): " + line);
        Check.equal(0, HostRecorder.pending(), c.name + ": nothing arrived");
        repairHost();
        ZephronProbe.callSender(sender);
        HostRecorder.Call call = oneCall(c.name + ": the next message");
        Check.equal(id, call.id, c.name + ": the next message's ID");
    }

    @JniTest
    public void everyFailureIsLoggedAndTheNextMessageArrives() {
        startFrameThread();
        for (Case c : CASES) {
            expectFailureThenRecovery(c, "ZoomResponse 0", c.withText, 10);
            expectFailureThenRecovery(c, "EnterARMode", c.withoutText, 11);
        }
        List<String> lines = log();
        long failures = lines.stream().filter(l -> l.startsWith("error:")).count();
        Check.equal((long) CASES.length * 2, failures, "one error line per failure: " + lines);
    }

    @JniTest
    public void aLooselyDeclaredHostIsStillCalled() {
        startFrameThread();
        HostVariants.select("loose");
        HostVariants.setInstance(true);
        ZephronProbe.callSender("ZoomResponse 1");
        HostRecorder.Call withText = oneCall("arDataRequest(int, String) returning a value");
        Check.equal(10, withText.id, "ID");
        Check.equal("1", withText.param, "text");
        ZephronProbe.callSender("LeaveARMode");
        HostRecorder.Call alone = oneCall("an inherited arDataRequest(int) that is not public");
        Check.equal(12, alone.id, "ID");
        Check.isTrue(!alone.withText, "the one-argument form");
        Check.lacks(log(), "error:", "no errors");
    }

    @JniTest
    public void failuresWhileSteppedFromJavaAreClearedToo() {
        HostRecorder.failWith(new IllegalArgumentException("bad"));
        ZephronProbe.callSender("DeSelectOrgan");
        steps(1);  // a pending exception would fail here, in Java, after the frame
        Check.contains(log(), PREFIX + "java.lang.IllegalArgumentException: bad", "the failure");
        repairHost();
        ZephronProbe.callSender("DeSelectOrgan");
        steps(1);
        Check.equal(14, oneCall("the next message").id, "the next message");
    }
}
