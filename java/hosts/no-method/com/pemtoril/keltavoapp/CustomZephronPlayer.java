package com.pemtoril.keltavoapp;

import com.pemtoril.zephron.test.HostRecorder;

/** Stand-in of the host's class whose methods take other arguments than the viewer passes. */
public class CustomZephronPlayer {
    public static CustomZephronPlayer instance;

    public void arDataRequest(long id, String param) {
        HostRecorder.onCall((int) id, param, true);
    }

    public void arDataRequest(String id) {
        HostRecorder.onCall(Integer.parseInt(id), null, false);
    }
}
