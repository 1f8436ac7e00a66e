package com.pemtoril.zephron.test;

import java.io.PrintWriter;
import java.io.StringWriter;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;

/**
 * Runs the {@link JniTest} cases of test classes, one new instance per case, with the
 * class's {@code setUp} and {@code tearDown} around each, and prints the outcome in
 * GoogleTest's manner, ending with a line "N passed, N failed". A failed case also
 * prints the viewer's log since the case began.
 */
public final class TestRunner {
    private TestRunner() {}

    /** Returns the number of failed cases. */
    public static int run(String[] classNames) throws Exception {
        int passed = 0;
        int failed = 0;
        List<String> failures = new ArrayList<>();
        ClassLoader loader = TestRunner.class.getClassLoader();
        for (String className : classNames) {
            Class<?> type = Class.forName(className, true, loader);
            List<Method> cases = new ArrayList<>();
            for (Method m : type.getDeclaredMethods())
                if (m.isAnnotationPresent(JniTest.class)) cases.add(m);
            cases.sort(Comparator.comparing(Method::getName));
            for (Method m : cases) {
                String name = type.getSimpleName() + "." + m.getName();
                System.out.println("[ RUN      ] " + name);
                long start = System.nanoTime();
                Throwable failure = runCase(type, m);
                long millis = (System.nanoTime() - start) / 1_000_000;
                if (failure == null) {
                    passed++;
                    System.out.println("[       OK ] " + name + " (" + millis + " ms)");
                } else {
                    failed++;
                    failures.add(name);
                    StringWriter trace = new StringWriter();
                    failure.printStackTrace(new PrintWriter(trace));
                    System.out.println(trace);
                    System.out.println("The viewer's log of this case:");
                    for (String line : ViewerTest.logOfCase()) System.out.println("  " + line);
                    System.out.println("[  FAILED  ] " + name + " (" + millis + " ms)");
                }
                System.out.flush();
            }
        }
        for (String f : failures) System.out.println("[  FAILED  ] " + f);
        System.out.println(passed + " passed, " + failed + " failed");
        return failed;
    }

    private static Throwable runCase(Class<?> type, Method m) {
        Object instance;
        try {
            instance = type.getDeclaredConstructor().newInstance();
        } catch (ReflectiveOperationException e) {
            return e;
        }
        Throwable failure = invoke(type, "setUp", instance);
        if (failure == null) {
            try {
                m.setAccessible(true);
                m.invoke(instance);
            } catch (InvocationTargetException e) {
                failure = e.getCause();
            } catch (ReflectiveOperationException e) {
                failure = e;
            }
        }
        Throwable down = invoke(type, "tearDown", instance);
        return failure != null ? failure : down;
    }

    private static Throwable invoke(Class<?> type, String name, Object instance) {
        for (Class<?> c = type; c != null; c = c.getSuperclass()) {
            try {
                Method m = c.getDeclaredMethod(name);
                m.setAccessible(true);
                m.invoke(instance);
                return null;
            } catch (NoSuchMethodException e) {
                // look further up
            } catch (InvocationTargetException e) {
                return e.getCause();
            } catch (ReflectiveOperationException e) {
                return e;
            }
        }
        return null;
    }
}
