package android.content;

/** Stand-in of Android's Context (test-only). */
public abstract class Context {
    public Context() {}
}
