package com.example.zephronhost;

import com.pemtoril.keltavoapp.CustomZephronPlayer;
import com.pemtoril.zephron.ZephronNative;
import java.util.List;

/**
 * A JVM host of the viewer, as small as one can be: it creates the viewer, answers its
 * start-up as a phone's host does, colours the heart red, flies the camera to it and
 * selects it, saves the view's state and restores it (as an Activity does across
 * {@code onSaveInstanceState} and {@code onCreate}), and destroys the viewer. It paces the frames itself
 * ({@link ZephronNative#step}); an app would call {@link ZephronNative#startFrameThread}.
 */
public final class ExampleHost {
    private static final float FRAME = 1.0f / 60.0f;

    private ExampleHost() {}

    /**
     * Runs the example; exits with status 1 when the viewer does not answer as expected.
     *
     * @param args not used
     */
    public static void main(String[] args) {
        CustomZephronPlayer.instance = new CustomZephronPlayer();
        check(ZephronNative.create(1080, 1920), "create");

        // 1 (ZEPHRON_STARTUP_COMPLETE): the viewer takes messages now.
        waitFor(1, null, 10);
        // The host's answer: the screen band the avatar fits into, and every organ shown.
        StringBuilder organs = new StringBuilder();
        for (int organ = 0; organ < 14; ++organ) organs.append(organ == 0 ? "" : ";").append(organ).append(":1");
        check(ZephronNative.postMessage(113, "0;1"), "post 113");
        check(ZephronNative.postMessage(122, organs.toString()), "post 122");

        // The heart (organ 2) in red.
        check(ZephronNative.postMessage(115, "2:FF0000"), "post 115");
        // The camera flies to the heart in one second (style 2, SmoothTransition); 10 "0"
        // answers when it has arrived.
        check(ZephronNative.postMessage(110, "2;2;1"), "post 110");
        waitFor(10, "0", 300);

        // The heart selected by its structure name: the camera lands (10 "0"), then the
        // viewer selects it and says so (33 "Heart"); 117 asks which organ is selected,
        // 16 "2" answers: the heart.
        check(ZephronNative.postMessage(133, "Heart;2;1"), "post 133");
        waitFor(33, "Heart", 300);
        check(ZephronNative.postMessage(117, null), "post 117");
        waitFor(16, "2", 10);

        // The view's state, as onSaveInstanceState keeps it, and brought back as onCreate
        // does: 31 "0" answers that it is restored.
        String state = ZephronNative.saveState();
        check(state != null && state.startsWith("v1;"), "saveState");
        check(ZephronNative.restoreState(state), "restoreState");
        waitFor(31, "0", 10);

        check(ZephronNative.destroy(), "destroy");
        System.out.println("example host: done");
    }

    // Runs frames until the viewer sends the message (with that parameter, unless null).
    private static void waitFor(int id, String param, int frames) {
        for (int i = 0; i < frames; ++i) {
            check(ZephronNative.step(FRAME), "step");
            List<CustomZephronPlayer.Message> messages = CustomZephronPlayer.instance.take();
            for (CustomZephronPlayer.Message m : messages) {
                System.out.println("example host: viewer sent " + m);
                if (m.id == id && (param == null || param.equals(m.param))) return;
            }
        }
        fail("no message " + id + (param == null ? "" : " \"" + param + "\"") + " within " + frames + " frames");
    }

    private static void check(boolean ok, String what) {
        if (!ok) fail(what + " was refused");
    }

    private static void fail(String what) {
        System.out.println("example host: " + what);
        System.exit(1);
    }
}
