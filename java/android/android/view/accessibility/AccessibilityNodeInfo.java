package android.view.accessibility;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/**
 * Stand-in of Android's AccessibilityNodeInfo (test-only): what a view tells the
 * accessibility services of itself, here only its actions.
 */
public class AccessibilityNodeInfo {
    /** An action a service can perform on the view: its id and the label people hear. */
    public static final class AccessibilityAction {
        private final int id;
        private final CharSequence label;

        public AccessibilityAction(int actionId, CharSequence label) {
            this.id = actionId;
            this.label = label;
        }

        public int getId() {
            return id;
        }

        public CharSequence getLabel() {
            return label;
        }
    }

    private final List<AccessibilityAction> actions = new ArrayList<>();

    public void addAction(AccessibilityAction action) {
        actions.add(action);
    }

    public List<AccessibilityAction> getActionList() {
        return Collections.unmodifiableList(actions);
    }
}
