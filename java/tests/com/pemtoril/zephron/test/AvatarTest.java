package com.pemtoril.zephron.test;

import com.pemtoril.zephron.ZephronNative;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.List;

/** The viewer created with a host's avatar: by the files' paths or by their bytes. */
public final class AvatarTest extends ViewerTest {
    private static final String FIXTURES = System.getenv("ZEPHRON_FIXTURES");

    private static long lines(List<String> log, String start) {
        return log.stream().filter(l -> l.startsWith(start)).count();
    }

    /** Creates the viewer again; returns the log lines of its creation and first frames. */
    private List<String> recreate(Runnable create) {
        ZephronNative.destroy();
        int before = log().size();
        create.run();
        steps(3);
        List<String> all = log();
        return all.subList(before, all.size());
    }

    @JniTest
    public void aPathGivesTheViewerTheFilesStructures() {
        String file = FIXTURES + "/naming.gltf";
        List<String> log = recreate(() -> Check.isTrue(ZephronNative.createWithAvatar(1080, 1920, file, null), "created"));
        Check.equal(2L, lines(log, "error: The avatar file " + file + " lacks "), "the missing ones: " + log);
        Check.isTrue(log.stream().anyMatch(l -> l.contains("structures of the male avatar")), "the male avatar's");
        Check.isTrue(log.stream().anyMatch(l -> l.contains("structures of the female avatar")), "the female one's too");
        Check.equal(1L, lines(log, "info: The avatar file " + file + " has 1 meshes that name no structure of the male"),
                    "the unknown mesh");
        Check.isTrue(log.stream().noneMatch(l -> l.contains("cannot be used")), "nothing refused");
    }

    @JniTest
    public void theBytesOfAFileGiveTheFemaleAvatar() throws Exception {
        byte[] glb = Files.readAllBytes(Paths.get(FIXTURES, "quantized.glb"));
        List<String> log = recreate(() -> Check.isTrue(ZephronNative.createWithAvatarBytes(1080, 1920, null, glb), "created"));
        Check.equal(1L, lines(log, "error: The avatar file handed over by the host lacks "), "the female avatar's: " + log);
        Check.isTrue(log.stream().anyMatch(l -> l.contains("structures of the female avatar")), "female");
        Check.isTrue(log.stream().noneMatch(l -> l.contains("of the male avatar")), "the male one is the built-in");
    }

    @JniTest
    public void aFileThatCannotBeUsedGivesTheBuiltInAvatar() {
        String missing = FIXTURES + "/nothing.glb";
        List<String> log = recreate(() -> Check.isTrue(ZephronNative.createWithAvatar(1080, 1920, missing, ""), "created"));
        Check.contains(log, "error: The avatar file " + missing +
                                " cannot be used (it cannot be read: No such file or directory); the built-in male avatar is shown",
                       "the male one");
        Check.contains(log, "error: The avatar file  cannot be used (it cannot be read: no file named); the built-in female avatar is shown",
                       "the female one");
        log = recreate(() -> Check.isTrue(ZephronNative.createWithAvatarBytes(1080, 1920, new byte[] {1, 2, 3}, null), "created"));
        Check.equal(2L, lines(log, "error: The avatar file handed over by the host cannot be used (it is not a glTF file"),
                    "both avatars: " + log);
        log = recreate(() -> Check.isTrue(ZephronNative.create(1080, 1920), "created"));
        Check.isTrue(log.stream().noneMatch(l -> l.contains("avatar file")), "a plain create has the built-in avatar: " + log);
    }
}
