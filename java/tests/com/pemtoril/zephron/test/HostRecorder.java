package com.pemtoril.zephron.test;

import java.util.ArrayList;
import java.util.List;

/**
 * What the host stand-ins receive. Every stand-in of the host class hands its
 * arDataRequest calls here; a test can make them fail, block or call back.
 */
public final class HostRecorder {
    private HostRecorder() {}

    /** One call of arDataRequest. */
    public static final class Call {
        public final int id;
        public final String param;  // null for the one-argument form
        public final boolean withText;
        public final String threadName;
        public final boolean daemonThread;

        Call(int id, String param, boolean withText) {
            this.id = id;
            this.param = param;
            this.withText = withText;
            this.threadName = Thread.currentThread().getName();
            this.daemonThread = Thread.currentThread().isDaemon();
        }

        @Override
        public String toString() {
            return "arDataRequest(" + id + (withText ? ", \"" + Check.show(param) + "\"" : "") + ") on " + threadName;
        }
    }

    private static final List<Call> calls = new ArrayList<>();
    private static long count;
    private static int lastId;
    private static boolean keep = true;
    private static RuntimeException failure;
    private static boolean block;
    private static int blocked;
    private static Runnable action;

    /** Called by the stand-ins. */
    public static void onCall(int id, String param, boolean withText) {
        RuntimeException fail;
        boolean blockHere;
        Runnable then;
        synchronized (HostRecorder.class) {
            fail = failure;
            blockHere = block;
            then = action;
            if (blockHere) blocked++;
            if (!blockHere && fail == null) {
                count++;
                lastId = id;
                if (keep) calls.add(new Call(id, param, withText));
            }
        }
        if (blockHere) {
            while (true) {  // a host that never returns
                try {
                    Thread.sleep(60_000);
                } catch (InterruptedException e) {
                    // still never returns
                }
            }
        }
        if (fail != null) throw fail;
        if (then != null) then.run();
    }

    public static synchronized void reset() {
        calls.clear();
        count = 0;
        lastId = 0;
        keep = true;
        failure = null;
        block = false;
        action = null;
    }

    /** Takes the calls received so far. */
    public static synchronized List<Call> take() {
        List<Call> out = new ArrayList<>(calls);
        calls.clear();
        return out;
    }

    public static synchronized int pending() {
        return calls.size();
    }

    public static synchronized long count() {
        return count;
    }

    public static synchronized int lastId() {
        return lastId;
    }

    /** Only counts the calls (benchmarks). */
    public static synchronized void countOnly() {
        keep = false;
    }

    /** Every following call throws this (null: calls succeed again). */
    public static synchronized void failWith(RuntimeException e) {
        failure = e;
    }

    /** Every following call blocks for good. */
    public static synchronized void blockCalls() {
        block = true;
    }

    public static synchronized int blockedCalls() {
        return blocked;
    }

    /** Runs after each successful call, on the calling thread (null: nothing). */
    public static synchronized void afterEachCall(Runnable r) {
        action = r;
    }
}
