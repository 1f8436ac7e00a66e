/*
 * Turns a gender into a table of body landmarks and radii, then turns that table into a distance
 * field for the skin. The coordinates are metres with y up from the floor, +x towards the body's
 * left side and -z forwards. The numbers are written for a 1.75 m male body and multiplied by the
 * body's scale, while female proportions come in as extra factors. The skin field reads the
 * finished table, so a landmark moved there carries along the shapes placed relative to it, but
 * not those placed by literal heights.
 */
#include "scenes/avatar/BodyShape.h"

#include <cmath>

namespace Zephron {

// Any gender other than Female gets the male numbers. The order matters: the scale comes first,
// then the shoulder, elbow and wrist, each derived from the one before.
BodyShape MakeBodyShape(AvatarGender gender) {
    BodyShape b;
    const bool female = gender == AvatarGender::Female;
    b.gender = gender;
    b.height = female ? 1.65f : 1.75f;
    // 1 for the male; 1.65 / 1.75, about 0.943, for the female.
    const float s = b.height / 1.75f;
    b.scale = s;
    auto P = [s](float x, float y, float z) { return glm::vec3(x, y, z) * s; };

    b.headRadii = glm::vec3(0.076f, 0.098f, 0.096f) * s * (female ? 0.97f : 1.0f);
    // Placed one vertical radius below the full height, so the crown ends exactly at b.height:
    // 1.75 - 0.098 = 1.652 for the male.
    b.headCenter = glm::vec3(0.0f, b.height - b.headRadii.y, 0.008f * s);
    b.neckBase = P(0.0f, 1.44f, 0.012f);
    b.neckTop = P(0.0f, 1.585f, 0.01f);
    b.neckRadius = 0.057f * s * (female ? 0.86f : 1.0f);

    b.chestY = 1.28f * s;
    b.waistY = 1.09f * s;
    b.pelvisY = 0.945f * s;
    b.crotchY = 0.83f * s;
    b.chestRadii = glm::vec3(0.158f, 0.185f, 0.108f) * s * (female ? glm::vec3(0.93f, 1.0f, 0.95f) : glm::vec3(1.0f));
    b.abdomenRadii = glm::vec3(0.138f, 0.17f, 0.098f) * s * (female ? glm::vec3(0.84f, 1.0f, 0.93f) : glm::vec3(1.0f));
    b.pelvisRadii = glm::vec3(0.152f, 0.112f, 0.1f) * s * (female ? glm::vec3(1.1f, 1.06f, 1.05f) : glm::vec3(1.0f));
    b.shoulderGirdleRadii =
        glm::vec3(0.175f, 0.075f, 0.088f) * s * (female ? glm::vec3(0.9f, 1.0f, 0.92f) : glm::vec3(1.0f));
    if (female) {
        b.breast = 0.058f * s;
        b.breastCenter = P(0.073f, 1.275f, -0.084f);
    }

    // Narrowed before P applies the scale, so the female shoulder ends at 0.185 * 0.91 * 0.943,
    // about 0.159 m from the midline.
    const float shoulderX = female ? 0.185f * 0.91f : 0.185f;
    b.shoulder = P(shoulderX, 1.415f, 0.005f);
    // The upper arm hangs about 10 degrees out, the forearm a little more.
    const glm::vec3 upperDir = glm::normalize(glm::vec3(std::sin(glm::radians(9.5f)), -std::cos(glm::radians(9.5f)), 0.02f));
    // The direction has unit length, so 0.30 is the true upper arm length whatever the angle.
    b.elbow = b.shoulder + upperDir * (0.30f * s);
    // Upper arm and forearm lean opposite ways in z, slightly back and then forwards, which leaves
    // the elbow a little bent.
    const glm::vec3 foreDir = glm::normalize(glm::vec3(std::sin(glm::radians(14.5f)), -std::cos(glm::radians(14.5f)), -0.04f));
    b.wrist = b.elbow + foreDir * (0.255f * s);
    b.handDir = foreDir;
    b.handSide = glm::normalize(glm::cross(glm::vec3(0, 0, 1), foreDir)) * -1.0f;
    // The sign is settled here: the side vector must point away from the body (+x), at right
    // angles to the forearm.
    if (b.handSide.x < 0.0f) b.handSide = -b.handSide;
    b.handLength = 0.19f * s * (female ? 0.95f : 1.0f);
    b.upperArmRadius = 0.044f * s * (female ? 0.85f : 1.0f);
    b.forearmRadius = 0.038f * s * (female ? 0.87f : 1.0f);

    // The female hips are set wider and the knees closer than the male ones, so her thighs slope
    // inwards while his run almost straight down.
    b.hip = P(female ? 0.097f : 0.09f, 0.905f, 0.005f);
    b.knee = P(female ? 0.09f : 0.094f, 0.49f, 0.0f);
    b.ankle = P(0.1f, 0.085f, 0.015f);
    b.heel = P(0.1f, 0.035f, 0.03f);
    b.toe = P(0.113f, 0.018f, -0.19f);
    b.thighRadius = 0.082f * s * (female ? 1.04f : 1.0f);
    b.calfRadius = 0.048f * s * (female ? 0.93f : 1.0f);
    b.muscularity = female ? 0.8f : 1.0f;
    return b;
}

// Fields of b are already scaled; only literals are multiplied by s here, and scaling a field
// again would shrink the female body twice. withBreasts matters for the female only: without it
// she gets neither breasts nor pectorals.
DistanceField MakeSkinField(const BodyShape& b, bool withBreasts) {
    const bool female = b.gender == AvatarGender::Female;
    const float s = b.scale;
    const float m = b.muscularity;
    DistanceField f;

    // Paired parts, built for the left side and mirrored.
    // Ears.
    f.AddEllipsoid(b.headCenter + glm::vec3(b.headRadii.x * 1.0f, -0.025f * s, 0.004f * s),
                   glm::vec3(0.012f, 0.03f, 0.02f) * s, 0.008f * s);
    // Trapezius slope from neck to shoulder.
    f.AddRoundCone(glm::vec3(0.03f, 1.48f, 0.025f) * s, glm::vec3(b.shoulder.x - 0.025f * s, 1.435f * s, 0.02f * s),
                   0.045f * s * (female ? 0.8f : 1.0f), 0.035f * s * (female ? 0.85f : 1.0f), 0.04f * s);
    // Pectorals.
    if (!female)
        f.AddEllipsoid(glm::vec3(0.072f, 1.31f, -0.062f) * s, glm::vec3(0.075f, 0.058f, 0.04f) * s, 0.04f * s,
                       glm::vec3(0, 0, -12.0f));
    else if (withBreasts) {
        f.AddEllipsoid(b.breastCenter, glm::vec3(1.08f, 1.0f, 0.9f) * b.breast, 0.04f * s, glm::vec3(12.0f, 0, -8.0f));
        // A flatter second ellipsoid, lower and slightly further back, fills out the underside.
        f.AddEllipsoid(b.breastCenter + glm::vec3(0.0f, -0.018f, 0.006f) * s, glm::vec3(1.0f, 0.8f, 0.85f) * b.breast,
                       0.03f * s);
    }
    // Buttocks.
    f.AddEllipsoid(glm::vec3(0.068f * (female ? 1.12f : 1.0f), 0.905f, 0.058f * (female ? 1.08f : 1.0f)) * s,
                   glm::vec3(0.075f, 0.092f, 0.068f) * s * (female ? 1.04f : 1.0f), 0.04f * s);

    // Arm.
    const glm::vec3 S = b.shoulder, E = b.elbow, W = b.wrist;
    f.AddEllipsoid(S + glm::vec3(0.008f, -0.02f, 0.0f) * s, glm::vec3(0.05f, 0.078f, 0.058f) * s * (female ? 0.8f : m),
                   0.035f * s, glm::vec3(0, 0, 10.0f));
    f.AddRoundCone(S, E, b.upperArmRadius, b.upperArmRadius * 0.8f, 0.03f * s);
    // Placed at a fraction of the way from shoulder to elbow, so it follows a changed arm. The 9.5
    // degree tilt repeats the upper arm angle in MakeBodyShape, as 14.5 does for the forearm;
    // change them together.
    f.AddEllipsoid(S + (E - S) * 0.55f + glm::vec3(0.0f, 0.0f, -0.012f) * s,
                   glm::vec3(0.037f, 0.085f, 0.038f) * s * (female ? 0.8f : m), 0.02f * s, glm::vec3(0, 0, 9.5f));
    f.AddEllipsoid(S + (E - S) * 0.4f + glm::vec3(0.0f, 0.0f, 0.014f) * s,
                   glm::vec3(0.037f, 0.09f, 0.037f) * s * (female ? 0.82f : m), 0.02f * s, glm::vec3(0, 0, 9.5f));
    f.AddRoundCone(E, W, b.forearmRadius, b.forearmRadius * 0.66f, 0.02f * s);
    f.AddEllipsoid(E + (W - E) * 0.28f, glm::vec3(0.043f, 0.085f, 0.036f) * s * (female ? 0.85f : m), 0.025f * s,
                   glm::vec3(0, 0, 14.5f));
    // The hand is a mesh of its own; the wrist ends in a rounded cap.
    // Leg.
    const glm::vec3 H = b.hip, K = b.knee, A = b.ankle;
    // The thigh stops 0.03 above the knee and the calf starts 0.02 below it. Their end radii,
    // about 0.046 and 0.044 on the male, more than cover that gap of 0.05.
    f.AddRoundCone(H + glm::vec3(-0.002f, -0.015f, 0.0f) * s, K + glm::vec3(0, 0.03f, 0) * s, b.thighRadius, b.thighRadius * 0.56f, 0.05f * s);
    // The thigh bulges take x from the hip but have fixed heights, so moving the hip or knee up or
    // down does not move them.
    f.AddEllipsoid(glm::vec3(H.x + 0.01f * s, 0.70f * s, -0.022f * s), glm::vec3(0.066f, 0.17f, 0.058f) * s * (female ? 0.88f : m),
                   0.03f * s, glm::vec3(0, 0, -2.0f));
    f.AddEllipsoid(glm::vec3(H.x - 0.03f * s, 0.76f * s, 0.0f), glm::vec3(0.045f, 0.1f, 0.055f) * s * (female ? 1.12f : 1.0f),
                   0.03f * s);
    f.AddEllipsoid(glm::vec3(H.x + 0.005f * s, 0.71f * s, 0.03f * s), glm::vec3(0.06f, 0.15f, 0.055f) * s * (female ? 0.92f : m),
                   0.03f * s);
    f.AddEllipsoid(K + glm::vec3(0.0f, 0.01f, -0.032f) * s, glm::vec3(0.026f, 0.03f, 0.018f) * s, 0.02f * s);
    f.AddRoundCone(K - glm::vec3(0, 0.02f, 0) * s, A, b.calfRadius * 0.92f, b.calfRadius * 0.58f, 0.04f * s);
    f.AddEllipsoid(glm::vec3(K.x + 0.005f * s, 0.355f * s, 0.022f * s), glm::vec3(0.046f, 0.11f, 0.048f) * s * (female ? 0.9f : m),
                   0.03f * s);
    f.AddEllipsoid(A, glm::vec3(0.036f, 0.03f, 0.03f) * s, 0.015f * s);
    // Foot: heel, instep, sole and toes.
    f.AddEllipsoid(b.heel, glm::vec3(0.033f, 0.033f, 0.042f) * s, 0.02f * s);
    f.AddRoundCone(A, glm::vec3(0.108f, 0.04f, -0.08f) * s, 0.032f * s, 0.027f * s, 0.03f * s);
    // Heel, sole and toes share one floor level: 0.035 - 0.033, 0.03 - 0.028 and 0.018 - 0.016 all
    // give 0.002. Keep them equal when changing a height or thickness.
    f.AddRoundBox(glm::vec3(0.107f, 0.03f, -0.07f) * s, glm::vec3(0.041f, 0.028f, 0.1f) * s, 0.025f * s, 0.025f * s,
                  glm::vec3(0, 4.0f, 0));
    f.AddRoundBox(b.toe + glm::vec3(0.0f, 0.0f, 0.018f) * s, glm::vec3(0.044f, 0.016f, 0.03f) * s, 0.015f * s,
                  0.015f * s, glm::vec3(0, 6.0f, 0));
    // Must come after the last paired part and before the midline parts, which already span both
    // sides.
    f.MirrorAll();

    // Parts on the midline.
    const glm::vec3 hc = b.headCenter, hr = b.headRadii;
    f.AddEllipsoid(hc, hr, 0.0f);
    // The face shapes are offsets from the head centre, so they move with the head when the height
    // changes.
    f.AddEllipsoid(hc + glm::vec3(0.0f, -0.067f, -0.03f) * s, glm::vec3(0.062f, 0.068f, 0.072f) * s * (female ? 0.95f : 1.0f),
                   0.03f * s);
    f.AddEllipsoid(hc + glm::vec3(0.0f, -0.112f, -0.066f) * s, glm::vec3(0.03f, 0.022f, 0.026f) * s, 0.02f * s);
    f.AddEllipsoid(hc + glm::vec3(0.0f, -0.04f, -0.1f) * s, glm::vec3(0.012f, 0.024f, 0.016f) * s, 0.01f * s,
                   glm::vec3(-15.0f, 0, 0));
    f.AddEllipsoid(hc + glm::vec3(0.0f, 0.0f, -0.078f) * s, glm::vec3(0.055f, 0.016f, 0.018f) * s, 0.025f * s);
    f.AddRoundCone(b.neckBase, b.neckTop, b.neckRadius, b.neckRadius * 0.9f, 0.03f * s);
    f.AddEllipsoid(glm::vec3(0.0f, 1.395f, 0.005f) * s, b.shoulderGirdleRadii, 0.05f * s);
    // chestY, like waistY and pelvisY below, is already scaled, so only the z literal takes s.
    f.AddEllipsoid(glm::vec3(0.0f, b.chestY, 0.005f * s), b.chestRadii, 0.05f * s);
    f.AddEllipsoid(glm::vec3(0.0f, b.waistY, -0.002f * s), b.abdomenRadii, 0.06f * s);
    f.AddEllipsoid(glm::vec3(0.0f, 1.06f * s, -0.045f * s), glm::vec3(0.1f, 0.11f, 0.06f) * s * (female ? 0.85f : 1.0f),
                   0.05f * s);
    f.AddEllipsoid(glm::vec3(0.0f, b.pelvisY - (female ? 0.01f * s : 0.0f), 0.012f * s), b.pelvisRadii, 0.06f * s);
    return f;
}

}  // namespace Zephron
