package android.view;

/** Stand-in of Android's SurfaceHolder, with the parts a view uses (test-only). */
public interface SurfaceHolder {
    /** Told when the surface is made, changes format or size, and is destroyed. */
    interface Callback {
        void surfaceCreated(SurfaceHolder holder);

        void surfaceChanged(SurfaceHolder holder, int format, int width, int height);

        void surfaceDestroyed(SurfaceHolder holder);
    }

    void addCallback(Callback callback);

    void removeCallback(Callback callback);

    Surface getSurface();
}
