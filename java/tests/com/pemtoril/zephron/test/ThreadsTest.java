package com.pemtoril.zephron.test;

import com.pemtoril.zephron.ZephronNative;
import java.util.List;
import java.util.concurrent.CountDownLatch;

/** Whole messages posted from many Java threads at once: none lost, each thread's in order. */
public final class ThreadsTest extends ViewerTest {
    private static final int THREADS = 4;
    private static final int MESSAGES = 10_000;

    /** Starts the posting threads, all at once. */
    private static Thread[] startPosters() {
        CountDownLatch go = new CountDownLatch(1);
        Thread[] threads = new Thread[THREADS];
        for (int t = 0; t < THREADS; t++) {
            final int thread = t;
            threads[t] = new Thread(() -> {
                try {
                    go.await();
                } catch (InterruptedException e) {
                    return;
                }
                for (int i = 0; i < MESSAGES; i++) ZephronNative.postMessage(101, thread + ":" + i);
            }, "poster " + t);
            threads[t].start();
        }
        go.countDown();
        return threads;
    }

    private static boolean anyAlive(Thread[] threads) {
        for (Thread t : threads)
            if (t.isAlive()) return true;
        return false;
    }

    private static void checkAllInOrder() {
        List<String> texts = nativeMessages(THREADS * MESSAGES, false);
        Check.equal(THREADS * MESSAGES, texts.size(), "every message arrived");
        int[] next = new int[THREADS];
        for (String text : texts) {
            String[] parts = text.split(":");
            Check.equal(2, parts.length, "a whole message: " + Check.show(text));
            int thread = Integer.parseInt(parts[0]);
            int index = Integer.parseInt(parts[1]);
            Check.equal(next[thread], index, "thread " + thread + "'s order");
            next[thread]++;
        }
        for (int t = 0; t < THREADS; t++) Check.equal(MESSAGES, next[t], "all of thread " + t);
    }

    @JniTest
    public void fourThreadsWhileTheFrameThreadRuns() throws InterruptedException {
        ZephronProbe.setLogMode(ZephronProbe.LOG_DROP);
        startFrameThread();
        for (Thread t : startPosters()) t.join();
        checkAllInOrder();
    }

    @JniTest
    public void fourThreadsWhileAJavaThreadSteps() throws InterruptedException {
        ZephronProbe.setLogMode(ZephronProbe.LOG_DROP);
        Thread[] posters = startPosters();
        int frames = 0;
        while (anyAlive(posters)) {
            steps(1);
            frames++;
        }
        for (Thread t : posters) t.join();
        steps(1);  // what came after the last frame
        Check.isTrue(frames > 0, "frames ran while the threads posted");
        checkAllInOrder();
    }
}
