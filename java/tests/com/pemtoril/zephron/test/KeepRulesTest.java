package com.pemtoril.zephron.test;

import com.pemtoril.zephron.ZephronNative;
import java.io.IOException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * The keep rules a host's R8 build takes (java/bridge/zephron-rules.pro) name what the
 * native side finds by name: every class and member they keep exists, with that
 * signature, and every native method of ours is kept.
 */
public final class KeepRulesTest extends ViewerTest {
    private static final Pattern RULE = Pattern.compile("-keep\\S*\\s+(?:public\\s+)?class\\s+(\\S+)\\s*\\{([^}]*)\\}");
    private static final Pattern FIELD = Pattern.compile("public static (\\S+) (\\w+);");
    private static final Pattern METHOD = Pattern.compile("public void (\\w+)\\(([^)]*)\\);");
    private static final Pattern STATIC_METHOD = Pattern.compile("private static void (\\w+)\\(([^)]*)\\);");

    private static String rules() throws IOException {
        String path = System.getProperty("zephron.keepRules");
        Check.isTrue(path != null, "the rules file is given (-Dzephron.keepRules)");
        return new String(Files.readAllBytes(Paths.get(path)), StandardCharsets.UTF_8);
    }

    private static Class<?> type(String name) throws ClassNotFoundException {
        switch (name) {
            case "int": return int.class;
            case "java.lang.String": return String.class;
            default: return Class.forName(name, false, ZephronNative.class.getClassLoader());
        }
    }

    /** The types of a rule's parameter list ("int, java.lang.String"). */
    private static Class<?>[] parameterTypes(String list) throws ClassNotFoundException {
        List<Class<?>> parameters = new ArrayList<>();
        for (String p : list.split(","))
            if (!p.trim().isEmpty()) parameters.add(type(p.trim()));
        return parameters.toArray(new Class<?>[0]);
    }

    @JniTest
    public void everyKeptMemberExistsAndEveryNativeMethodIsKept() throws Exception {
        String text = rules().replaceAll("(?m)#.*$", "");
        Matcher rule = RULE.matcher(text);
        List<String> classes = new ArrayList<>();
        while (rule.find()) {
            String className = rule.group(1);
            classes.add(className);
            String body = rule.group(2);
            if (className.equals("*")) continue;
            Class<?> kept = type(className);
            Matcher field = FIELD.matcher(body);
            while (field.find()) {
                Check.equal(field.group(1), kept.getDeclaredField(field.group(2)).getType().getName(),
                        "the type of " + className + "." + field.group(2));
                Check.isTrue(Modifier.isStatic(kept.getDeclaredField(field.group(2)).getModifiers()), "static");
            }
            Matcher method = METHOD.matcher(body);
            while (method.find()) {
                Method m = kept.getMethod(method.group(1), parameterTypes(method.group(2)));
                Check.equal(void.class, m.getReturnType(), "returns nothing: " + m);
            }
            Matcher own = STATIC_METHOD.matcher(body);
            while (own.find()) {
                Method m = kept.getDeclaredMethod(own.group(1), parameterTypes(own.group(2)));
                Check.isTrue(Modifier.isStatic(m.getModifiers()) && m.getReturnType() == void.class,
                        "static, returning nothing: " + m);
            }
            if (body.contains("native <methods>")) {
                int natives = 0;
                for (Method m : kept.getDeclaredMethods())
                    if (Modifier.isNative(m.getModifiers())) natives++;
                Check.isTrue(natives > 10, "our native methods: " + natives);
            }
        }
        Check.isTrue(classes.contains(ZephronNative.class.getName()), "ZephronNative is kept");
        Check.isTrue(text.contains("onViewDescribed(java.lang.String)"), "the method hearing the descriptions is kept");
        Check.isTrue(classes.contains(HostVariants.HOST_CLASS), "the host class is kept");
        Check.isTrue(classes.contains("com.pemtoril.zephron.ZephronView"), "the view is kept");
    }
}
