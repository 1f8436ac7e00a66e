package com.pemtoril.zephron.test;

import java.util.List;
import java.util.Objects;
import java.util.function.BooleanSupplier;

/** Assertions of the JNI tests. */
public final class Check {
    private Check() {}

    public static void equal(Object expected, Object actual, String what) {
        if (!Objects.equals(expected, actual))
            throw new AssertionError(what + ": expected <" + show(expected) + "> but was <" + show(actual) + ">");
    }

    public static void isTrue(boolean condition, String what) {
        if (!condition) throw new AssertionError(what);
    }

    public static void contains(List<String> lines, String line, String what) {
        if (!lines.contains(line))
            throw new AssertionError(what + ": no line <" + show(line) + "> among " + show(lines));
    }

    public static void lacks(List<String> lines, String prefix, String what) {
        for (String l : lines)
            if (l.startsWith(prefix)) throw new AssertionError(what + ": unexpected line <" + show(l) + ">");
    }

    /** Waits until the condition holds, `millis` at most. */
    public static void eventually(BooleanSupplier condition, long millis, String what) {
        long end = System.nanoTime() + millis * 1_000_000L;
        while (!condition.getAsBoolean()) {
            if (System.nanoTime() > end) throw new AssertionError("timed out waiting: " + what);
            try {
                Thread.sleep(2);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
                throw new AssertionError("interrupted waiting: " + what);
            }
        }
    }

    /** Text with the characters that do not print written as \\uXXXX. */
    public static String show(Object value) {
        if (value == null) return "null";
        String s = String.valueOf(value);
        StringBuilder out = new StringBuilder();
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c == '\n') out.append("\\n");
            else if (c < 0x20 || c > 0x7e) out.append(String.format("\\u%04x", (int) c));
            else out.append(c);
        }
        return out.toString();
    }
}
