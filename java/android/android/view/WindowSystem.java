package android.view;

import java.util.ArrayList;
import java.util.List;

/**
 * Not Android's: the tests play the system's part through it, making a SurfaceView's
 * surface, changing its size and destroying it, with the callbacks Android makes, and
 * running the work posted to the UI thread.
 */
public final class WindowSystem {
    /** Android's PixelFormat.RGBA_8888. */
    public static final int RGBA_8888 = 1;

    private WindowSystem() {}

    /** The view's window appears: surfaceCreated, then surfaceChanged with its size. */
    public static void createSurface(SurfaceView view, int width, int height) {
        SurfaceView.Holder holder = view.holder;
        if (holder.surface != null) throw new IllegalStateException("the view has a surface already");
        holder.surface = new Surface();
        for (SurfaceHolder.Callback c : new ArrayList<>(holder.callbacks)) c.surfaceCreated(holder);
        for (SurfaceHolder.Callback c : new ArrayList<>(holder.callbacks)) c.surfaceChanged(holder, RGBA_8888, width, height);
    }

    /** The window takes another size (a rotation, a split screen): surfaceChanged. */
    public static void resizeSurface(SurfaceView view, int width, int height) {
        SurfaceView.Holder holder = view.holder;
        if (holder.surface == null) throw new IllegalStateException("the view has no surface");
        for (SurfaceHolder.Callback c : new ArrayList<>(holder.callbacks)) c.surfaceChanged(holder, RGBA_8888, width, height);
    }

    /** The window goes (the app went to the background): surfaceDestroyed, then the surface is released. */
    public static void destroySurface(SurfaceView view) {
        SurfaceView.Holder holder = view.holder;
        if (holder.surface == null) throw new IllegalStateException("the view has no surface");
        for (SurfaceHolder.Callback c : new ArrayList<>(holder.callbacks)) c.surfaceDestroyed(holder);
        holder.surface.release();
        holder.surface = null;
    }

    public static boolean hasSurface(SurfaceView view) {
        return view.holder.surface != null;
    }

    private static final List<Runnable> uiTasks = new ArrayList<>();

    /** Work posted to the UI thread (View.post) from any thread. */
    static synchronized void postToUi(Runnable task) {
        uiTasks.add(task);
    }

    /** The UI thread runs the work posted so far, on the calling thread; how much there was. */
    public static int runUiTasks() {
        List<Runnable> tasks;
        synchronized (WindowSystem.class) {
            tasks = new ArrayList<>(uiTasks);
            uiTasks.clear();
        }
        for (Runnable task : tasks) task.run();
        return tasks.size();
    }
}
