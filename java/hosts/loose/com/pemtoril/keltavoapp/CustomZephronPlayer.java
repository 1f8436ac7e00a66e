package com.pemtoril.keltavoapp;

import com.pemtoril.zephron.test.HostRecorder;

/**
 * Stand-in of the host's class declared more loosely than the usual form: the field
 * holds an Object and is private, the methods return values, one is not public and
 * one is inherited.
 */
public class CustomZephronPlayer extends PlayerBase {
    private static Object instance;

    public boolean arDataRequest(int id, String param) {
        HostRecorder.onCall(id, param, true);
        return true;
    }
}

class PlayerBase {
    String arDataRequest(int id) {
        HostRecorder.onCall(id, null, false);
        return "done";
    }
}
