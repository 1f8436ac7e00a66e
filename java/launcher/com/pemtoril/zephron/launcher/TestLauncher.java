package com.pemtoril.zephron.launcher;

import java.io.File;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.net.MalformedURLException;
import java.net.URL;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * Runs the JNI tests: loads the app's classes through an {@link AppClassLoader} and
 * then either the test runner over test classes or a scenario's main method.
 *
 * <pre>
 * TestLauncher --classpath JAR... [--host NAME=JAR]... [--select NAME]
 *              (--run TESTCLASS... | --main CLASS [ARG...])
 * </pre>
 *
 * The host stand-in "standard" is selected first when there is one. With --run the
 * launcher returns normally when every test passed, so the VM's own exit is part of
 * every run; it exits with 1 otherwise.
 */
public final class TestLauncher {
    private TestLauncher() {}

    public static void main(String[] args) throws Exception {
        List<URL> classPath = new ArrayList<>();
        Map<String, URL> hosts = new LinkedHashMap<>();
        String select = null;
        int i = 0;
        for (; i < args.length; i++) {
            String a = args[i];
            if (a.equals("--classpath")) {
                classPath.add(toUrl(args[++i]));
            } else if (a.equals("--host")) {
                String[] nameAndJar = args[++i].split("=", 2);
                hosts.put(nameAndJar[0], toUrl(nameAndJar[1]));
            } else if (a.equals("--select")) {
                select = args[++i];
            } else {
                break;
            }
        }
        if (i >= args.length) usage("nothing to run");
        AppClassLoader loader = new AppClassLoader(classPath.toArray(new URL[0]), hosts);
        loader.selectHost(select != null ? select : hosts.containsKey("standard") ? "standard" : null);
        Thread.currentThread().setContextClassLoader(loader);

        String mode = args[i];
        String[] rest = Arrays.copyOfRange(args, i + 1, args.length);
        try {
            if (mode.equals("--run")) {
                Method run = loader.loadClass("com.pemtoril.zephron.test.TestRunner").getMethod("run", String[].class);
                int failures = (Integer) run.invoke(null, (Object) rest);
                if (failures != 0) System.exit(1);
            } else if (mode.equals("--main") && rest.length > 0) {
                Method main = loader.loadClass(rest[0]).getMethod("main", String[].class);
                main.invoke(null, (Object) Arrays.copyOfRange(rest, 1, rest.length));
            } else {
                usage("unknown mode " + mode);
            }
        } catch (InvocationTargetException e) {
            System.out.println("[  FAILED  ] the run ended with " + e.getCause());
            e.getCause().printStackTrace(System.out);
            System.exit(2);
        }
    }

    private static URL toUrl(String path) throws MalformedURLException {
        return new File(path).toURI().toURL();
    }

    private static void usage(String problem) {
        System.err.println("TestLauncher: " + problem);
        System.err.println("usage: TestLauncher --classpath JAR... [--host NAME=JAR]... [--select NAME]"
                + " (--run TESTCLASS... | --main CLASS [ARG...])");
        System.exit(2);
    }
}
