package com.pemtoril.keltavoapp;

import com.pemtoril.zephron.test.HostRecorder;

/** Stand-in of the host's class, as the host declares it. */
public class CustomZephronPlayer {
    public static CustomZephronPlayer instance;

    public void arDataRequest(int id, String param) {
        HostRecorder.onCall(id, param, true);
    }

    public void arDataRequest(int id) {
        HostRecorder.onCall(id, null, false);
    }
}
