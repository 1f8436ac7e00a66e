package com.pemtoril.zephron.test;

import com.pemtoril.zephron.ZephronNative;

/**
 * Leaves the VM while the frame thread runs, in one of three ways: "return" (main
 * returns), "exit" (System.exit) or "blocked" (the frame thread is stuck inside a host
 * call that never returns). The process must end soon and cleanly.
 */
public final class ExitScenario {
    private ExitScenario() {}

    public static void main(String[] args) throws Exception {
        String mode = args.length > 0 ? args[0] : "return";
        ZephronProbe.install();
        ZephronProbe.setLogMode(ZephronProbe.LOG_DROP);
        HostVariants.setInstance(true);
        if (!ZephronNative.create(1080, 1920) || !ZephronNative.startFrameThread())
            throw new IllegalStateException("the viewer does not run");
        if (mode.equals("blocked")) {
            HostRecorder.blockCalls();
            ZephronProbe.callSender("DeSelectOrgan");
            long end = System.nanoTime() + 10_000_000_000L;
            while (HostRecorder.blockedCalls() == 0 && System.nanoTime() < end) Thread.sleep(2);
            if (HostRecorder.blockedCalls() == 0) throw new IllegalStateException("the host call never came");
        } else {
            // Keep the frame thread busy with messages and replies up to the end.
            for (int i = 0; i < 2000; i++) ZephronNative.postMessage(117, "");
            long end = System.nanoTime() + 5_000_000_000L;
            while (HostRecorder.count() < 10 && System.nanoTime() < end) Thread.sleep(1);
            if (HostRecorder.count() < 10) throw new IllegalStateException("no replies came");
        }
        System.out.println("exit scenario " + mode + ": leaving with the frame thread running");
        System.out.flush();
        if (mode.equals("exit")) System.exit(0);
    }
}
