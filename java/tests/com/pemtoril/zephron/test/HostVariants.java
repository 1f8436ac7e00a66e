package com.pemtoril.zephron.test;

import com.pemtoril.zephron.ZephronNative;
import java.lang.reflect.Constructor;
import java.lang.reflect.Field;

/**
 * Switches the stand-in of the host class (through the launcher's class loader) and
 * sets its static field {@code instance}. The host class is only ever reached by
 * name, as the viewer reaches it.
 */
public final class HostVariants {
    public static final String HOST_CLASS = "com.pemtoril.keltavoapp.CustomZephronPlayer";

    private HostVariants() {}

    private static ClassLoader appLoader() {
        return ZephronNative.class.getClassLoader();
    }

    /** "standard", "no-field", "no-method", "loose", or "none" for no host class at all. */
    public static void select(String variant) {
        ClassLoader loader = appLoader();
        try {
            loader.getClass().getMethod("selectHost", String.class).invoke(loader, variant);
        } catch (ReflectiveOperationException e) {
            throw new IllegalStateException("the app's class loader cannot switch host classes", e);
        }
    }

    /** The current host class. */
    public static Class<?> hostClass() throws ClassNotFoundException {
        return appLoader().loadClass(HOST_CLASS);
    }

    /** Fills the host class's field {@code instance} with a new object, or empties it. */
    public static void setInstance(boolean present) {
        try {
            Class<?> host = hostClass();
            Field field = host.getDeclaredField("instance");
            field.setAccessible(true);
            Object value = null;
            if (present) {
                Constructor<?> make = host.getDeclaredConstructor();
                make.setAccessible(true);
                value = make.newInstance();
            }
            field.set(null, value);
        } catch (ReflectiveOperationException e) {
            throw new IllegalStateException("cannot set " + HOST_CLASS + ".instance", e);
        }
    }
}
