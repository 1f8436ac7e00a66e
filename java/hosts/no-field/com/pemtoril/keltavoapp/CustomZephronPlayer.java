package com.pemtoril.keltavoapp;

import com.pemtoril.zephron.test.HostRecorder;

/** Stand-in of the host's class without the static field `instance`. */
public class CustomZephronPlayer {
    public static CustomZephronPlayer current;

    public void arDataRequest(int id, String param) {
        HostRecorder.onCall(id, param, true);
    }

    public void arDataRequest(int id) {
        HostRecorder.onCall(id, null, false);
    }
}
