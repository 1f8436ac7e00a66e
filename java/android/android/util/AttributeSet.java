package android.util;

/** Stand-in of Android's AttributeSet (test-only). */
public interface AttributeSet {}
