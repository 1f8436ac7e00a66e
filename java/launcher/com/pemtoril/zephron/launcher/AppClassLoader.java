package com.pemtoril.zephron.launcher;

import java.net.URL;
import java.net.URLClassLoader;
import java.util.Map;
import java.util.TreeMap;

/**
 * Loads the app's classes (our bridge class, the tests) apart from the class path, as
 * an Android app's classes are loaded: a thread that native code attached to the VM
 * finds none of them through FindClass. The host's class comes from one of several
 * stand-in jars, chosen while running with {@link #selectHost} (or none at all).
 */
public final class AppClassLoader extends URLClassLoader {
    static {
        registerAsParallelCapable();
    }

    public static final String HOST_CLASS = "com.pemtoril.keltavoapp.CustomZephronPlayer";

    /** Defines the host class from one stand-in jar; everything else comes from the app. */
    private static final class HostLoader extends URLClassLoader {
        static {
            registerAsParallelCapable();
        }

        HostLoader(String name, URL jar, ClassLoader app) {
            super("host-" + name, new URL[] {jar}, app);
        }

        Class<?> loadHost(String name) throws ClassNotFoundException {
            synchronized (getClassLoadingLock(name)) {
                Class<?> c = findLoadedClass(name);
                return c != null ? c : findClass(name);
            }
        }

        @Override
        protected Class<?> loadClass(String name, boolean resolve) throws ClassNotFoundException {
            if (HOST_CLASS.equals(name)) return loadHost(name);
            return super.loadClass(name, resolve);
        }
    }

    private final Map<String, HostLoader> hosts = new TreeMap<>();
    private volatile HostLoader selected;

    public AppClassLoader(URL[] classPath, Map<String, URL> hostJars) {
        // Nothing of the launcher's class path shows through: the parent is the platform's loader.
        super("app", classPath, ClassLoader.getPlatformClassLoader());
        for (Map.Entry<String, URL> e : hostJars.entrySet())
            hosts.put(e.getKey(), new HostLoader(e.getKey(), e.getValue(), this));
    }

    /** Chooses the stand-in the host class comes from; "none" or null: there is no host class. */
    public void selectHost(String name) {
        if (name == null || name.equals("none")) {
            selected = null;
            return;
        }
        HostLoader host = hosts.get(name);
        if (host == null) throw new IllegalArgumentException("no host stand-in " + name + "; there are " + hosts.keySet());
        selected = host;
    }

    @Override
    protected Class<?> loadClass(String name, boolean resolve) throws ClassNotFoundException {
        if (HOST_CLASS.equals(name)) {
            HostLoader host = selected;
            if (host == null) throw new ClassNotFoundException(name);
            return host.loadHost(name);
        }
        return super.loadClass(name, resolve);
    }
}
