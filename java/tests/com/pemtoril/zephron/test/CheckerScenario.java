package com.pemtoril.zephron.test;

/** Misuses JNI once on purpose, so that the test of the checker's warnings sees one. */
public final class CheckerScenario {
    private CheckerScenario() {}

    public static void main(String[] args) {
        ZephronProbe.install();
        ZephronProbe.provokeCheckerWarning();
        System.out.println("the misuse is done");
    }
}
