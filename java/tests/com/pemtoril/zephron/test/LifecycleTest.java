package com.pemtoril.zephron.test;

import com.pemtoril.zephron.ZephronNative;
import java.util.Arrays;

/** The viewer's frame thread and lifecycle as the host drives them. */
public final class LifecycleTest extends ViewerTest {
    private static Thread frameThread() {
        for (Thread t : Thread.getAllStackTraces().keySet())
            if (t.getName().equals("ZephronFrames")) return t;
        return null;
    }

    @JniTest
    public void theFrameThreadIsADaemonOfTheVmAndLeavesItWhenStopped() {
        startFrameThread();
        Check.isTrue(ZephronNative.isFrameThreadRunning(), "it runs");
        Check.eventually(() -> frameThread() != null, WAIT_MILLIS, "the VM knows the frame thread");
        Thread t = frameThread();
        Check.isTrue(t.isDaemon(), "a daemon");
        Check.isTrue(ZephronNative.stopFrameThread(), "it stops");
        Check.isTrue(!ZephronNative.isFrameThreadRunning(), "it no longer runs");
        Check.eventually(() -> frameThread() == null, WAIT_MILLIS, "it has left the VM");
        Check.isTrue(ZephronNative.stopFrameThread(), "stopping again does nothing");
    }

    @JniTest
    public void framesRunAtTheirPaceAndStopWithTheThread() {
        startFrameThread();
        ZephronNative.postMessage(101, "one");
        Check.equal(Arrays.asList("one"), nativeMessages(1, false), "delivered by the frame thread");
        Check.isTrue(ZephronNative.stopFrameThread(), "stops");
        ZephronNative.postMessage(101, "two");
        sleep(100);
        Check.equal(0, ZephronProbe.takeNativeMessages(false).length, "no frames without the thread");
        steps(1);
        Check.equal(Arrays.asList("two"), Arrays.asList(ZephronProbe.takeNativeMessages(false)), "stepped again");
    }

    @JniTest
    public void whatIsRefusedIsAnErrorLine() {
        startFrameThread();
        Check.isTrue(!ZephronNative.startFrameThread(), "a second frame thread");
        Check.isTrue(!ZephronNative.step(STEP), "a step while the thread runs");
        Check.isTrue(!ZephronNative.create(100, 100), "a second viewer");
        ZephronNative.stopFrameThread();
        Check.isTrue(ZephronNative.destroy(), "destroyed");
        Check.isTrue(!ZephronNative.step(STEP), "a step without a viewer");
        Check.isTrue(!ZephronNative.startFrameThread(), "a frame thread without a viewer");
        Check.isTrue(!ZephronNative.attachSurface(new Object()), "a window surface off Android");
        java.util.List<String> lines = log();
        for (String line : new String[] {
                "error: The frame thread runs already",
                "error: A frame was asked for while the frame thread runs the frames",
                "error: The viewer exists already",
                "error: A frame was asked for while there is no viewer",
                "error: The frame thread cannot start while there is no viewer"})
            Check.contains(lines, line, "refused");
    }

    @JniTest
    public void destroyDropsWhatWasNotDeliveredAndCreateStartsAfresh() {
        ZephronNative.postMessage(101, "dropped");
        Check.isTrue(ZephronNative.destroy(), "destroyed");
        Check.isTrue(!ZephronNative.isCreated(), "gone");
        Check.isTrue(ZephronNative.create(720, 1280), "created again");
        ZephronNative.postMessage(101, "kept");
        steps(1);
        Check.equal(Arrays.asList("kept"), Arrays.asList(ZephronProbe.takeNativeMessages(false)), "only the new one");
    }

    @JniTest
    public void aSavedViewComesBackInARecreatedViewer() {
        ZephronNative.postMessage(134, "Heart:FF0000");
        ZephronNative.postMessage(137, "0.5");
        steps(900);  // past the intro and the organs' blend into their zoom-driven strength
        String state = ZephronNative.saveState();
        Check.isTrue(state != null && state.startsWith("v1;"), "a state: " + state);
        Check.isTrue(state.contains(";colours=Heart:FF0000;") && state.contains(";xray=0.5;"), "what was set: " + state);
        // The Activity is made again: the viewer goes and comes back, and is given the state at once.
        Check.isTrue(ZephronNative.destroy(), "destroyed");
        Check.isTrue(ZephronNative.create(1080, 1920), "created again");
        Check.isTrue(ZephronNative.restoreState(state), "taken");
        HostRecorder.reset();
        steps(3);
        boolean restored = false;
        for (HostRecorder.Call c : HostRecorder.take()) restored |= c.id == 31 && "0".equals(c.param);
        Check.isTrue(restored, "restored");
        Check.equal(state, ZephronNative.saveState(), "the same view");
        Check.isTrue(!ZephronNative.restoreState(null), "no state, nothing to restore");
        Check.isTrue(ZephronNative.destroy(), "destroyed");
        Check.isTrue(ZephronNative.saveState() == null, "no viewer, no state");
        Check.isTrue(!ZephronNative.restoreState(state), "no viewer to restore into");
        Check.isTrue(ZephronNative.create(1080, 1920), "created for the tear-down");
    }

    @JniTest
    public void pauseHoldsFramesBackAndResumeDeliversWhatWaited() {
        startFrameThread();
        ZephronNative.pause();
        ZephronNative.postMessage(101, "while paused");
        sleep(150);
        Check.equal(0, ZephronProbe.takeNativeMessages(false).length, "nothing while paused");
        ZephronNative.resume();
        Check.equal(Arrays.asList("while paused"), nativeMessages(1, false), "delivered after the resume");
        ZephronNative.stopFrameThread();
        ZephronNative.pause();
        Check.isTrue(!ZephronNative.step(STEP), "no stepped frame while paused");
        ZephronNative.resume();
        Check.isTrue(ZephronNative.step(STEP), "stepped again after the resume");
    }

    @JniTest
    public void theHostMayStopTheFrameThreadFromInsideItsOwnCall() {
        startFrameThread();
        HostRecorder.afterEachCall(() -> ZephronNative.stopFrameThread());
        ZephronProbe.callSender("DeSelectOrgan");
        Check.eventually(() -> !ZephronNative.isFrameThreadRunning(), WAIT_MILLIS, "the frame thread ends");
        Check.equal(14, oneCall("the call").id, "the call went through");
        HostRecorder.afterEachCall(null);
        startFrameThread();  // and it starts again
        ZephronProbe.callSender("LeaveARMode");
        Check.equal(12, oneCall("after the restart").id, "frames run again");
    }
}
