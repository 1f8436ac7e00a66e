package android.view;

/** Stand-in of Android's Surface (test-only): a window's buffer queue. */
public class Surface {
    private boolean valid = true;

    Surface() {}

    public boolean isValid() {
        return valid;
    }

    void release() {
        valid = false;
    }
}
