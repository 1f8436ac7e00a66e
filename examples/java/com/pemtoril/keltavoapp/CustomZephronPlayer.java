package com.pemtoril.keltavoapp;

import java.util.ArrayList;
import java.util.List;

/**
 * The class through which the viewer answers its host: the viewer calls
 * {@code CustomZephronPlayer.instance.arDataRequest} on its frame thread. A host app
 * declares it under exactly this name; this one keeps the messages for the example.
 */
public class CustomZephronPlayer {
    /** The object the viewer calls; set it before creating the viewer. */
    public static CustomZephronPlayer instance;

    /** One message from the viewer: its ID and parameter ({@code null} for none). */
    public static final class Message {
        /** The message's ID (docs/messages.md lists them). */
        public final int id;
        /** Its parameter string, {@code null} when it has none. */
        public final String param;

        Message(int id, String param) {
            this.id = id;
            this.param = param;
        }

        @Override
        public String toString() {
            return param == null ? Integer.toString(id) : id + " \"" + param + "\"";
        }
    }

    private final List<Message> received = new ArrayList<>();

    /**
     * A message with a parameter.
     *
     * @param id the message's ID
     * @param param its parameter string
     */
    public void arDataRequest(int id, String param) {
        synchronized (received) {
            received.add(new Message(id, param));
        }
    }

    /**
     * A message without a parameter.
     *
     * @param id the message's ID
     */
    public void arDataRequest(int id) {
        synchronized (received) {
            received.add(new Message(id, null));
        }
    }

    /**
     * The messages received so far, taken.
     *
     * @return them in arrival order
     */
    public List<Message> take() {
        synchronized (received) {
            List<Message> out = new ArrayList<>(received);
            received.clear();
            return out;
        }
    }
}
