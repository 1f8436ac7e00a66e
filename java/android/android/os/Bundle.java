package android.os;

/** Stand-in of Android's Bundle (test-only): the arguments of an accessibility action. */
public final class Bundle {
    public Bundle() {}
}
