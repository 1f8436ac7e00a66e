package android.view;

import android.content.Context;
import android.util.AttributeSet;
import java.util.ArrayList;
import java.util.List;

/** Stand-in of Android's SurfaceView (test-only): a view with a surface of its own. */
public class SurfaceView extends View {
    /** The holder of the view's surface; the system (WindowSystem) makes and destroys it. */
    final class Holder implements SurfaceHolder {
        final List<Callback> callbacks = new ArrayList<>();
        Surface surface;

        @Override
        public void addCallback(Callback callback) {
            if (!callbacks.contains(callback)) callbacks.add(callback);
        }

        @Override
        public void removeCallback(Callback callback) {
            callbacks.remove(callback);
        }

        @Override
        public Surface getSurface() {
            return surface;
        }
    }

    final Holder holder = new Holder();

    public SurfaceView(Context context) {
        super(context);
    }

    public SurfaceView(Context context, AttributeSet attrs) {
        super(context, attrs);
    }

    public SurfaceHolder getHolder() {
        return holder;
    }
}
