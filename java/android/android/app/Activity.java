package android.app;

import android.content.Context;

/** Stand-in of Android's Activity, with the parts a view asks about (test-only). */
public class Activity extends Context {
    public Activity() {}

    /** Whether the activity is being destroyed to be made again (a rotation, say). */
    public boolean isChangingConfigurations() {
        return false;
    }

    public boolean isFinishing() {
        return false;
    }
}
