/*
 * Lists the pieces an avatar is made of, with the names, materials and colours derived from them.
 * MakeTable writes one row per structure, and AvatarPartTable builds those rows once and hands the
 * same ones to every caller. AvatarParts expands them for one gender into separate left and right
 * pieces that point back into the table, and FindAvatarPart searches such lists by object name.
 * Row order matters: it fixes the piece order that AvatarModel::pieces and the embedded outline
 * are indexed by, so moving or inserting a row shifts the pieces after it.
 */
#include "scenes/avatar/AvatarParts.h"

#include <fmt/format.h>

#include "scenes/avatar/AvatarPieces.h"

namespace Zephron {
namespace {

using L = AvatarLayerType;
using P = AvatarBodyPart;
using G = AvatarGenders;
using M = AvatarMaterial;
using S = AvatarSide;
using R = Pieces::MuscleRegion;

// Builds the rows through small helpers that fill in whatever a group has in common, so a row
// states only what differs. A paired structure is one row here and becomes two pieces in
// AvatarParts.
std::vector<AvatarPartInfo> MakeTable() {
    std::vector<AvatarPartInfo> t;
    // The braces fill AvatarPartInfo by position, so this order has to follow the order of its
    // fields. Name and builder arrive by value and are moved into the row.
    auto add = [&](std::string name, S side, L layer, P part, G genders, M material, PieceBuilder build) {
        t.push_back({std::move(name), side, layer, part, genders, material, std::move(build)});
    };
    // The material follows from the body part. A part that AvatarOrganMaterial doesn't list would
    // get M::Count, which ends up as "Avatar_Unknown" in white, so a new organ needs a case there
    // too.
    auto organ = [&](std::string name, S side, P part, G genders, PieceBuilder build) {
        add(std::move(name), side, L::Organ, part, genders, AvatarOrganMaterial(part), std::move(build));
    };
    // Bones share one body part and one material, so only the name and side tell their rows apart.
    auto bone = [&](std::string name, S side, PieceBuilder build) {
        add(std::move(name), side, L::Skeletal, P::bones, G::Both, M::Bone, std::move(build));
    };
    auto joint = [&](std::string name, S side, PieceBuilder build) {
        add(std::move(name), side, L::Skeletal, P::joints, G::Both, M::Joint, std::move(build));
    };
    // Muscles carry no body part; the layer is what sorts them into superficial, intermediate and
    // deep.
    auto muscle = [&](std::string name, S side, L layer, PieceBuilder build) {
        add(std::move(name), side, layer, P::none, G::Both, M::Muscle, std::move(build));
    };
    using Pieces::MuscleSheet;
    // The meaning of v0 and v1 depends on the region: the torso rows below run from 0.87 to 1.47,
    // while the arm, thigh, calf and neck rows stay between -0.05 and 0.98. A range can't be
    // carried from one region to another unchanged.
    auto sheet = [](R region, float a0, float a1, float v0, float v1, float inset, float thickness) {
        MuscleSheet s;
        s.region = region;
        s.angle0 = a0;
        s.angle1 = a1;
        s.v0 = v0;
        s.v1 = v1;
        s.inset = inset;
        s.thickness = thickness;
        // Limb muscles are spindles; sheets on the trunk narrow less at their ends.
        s.taper = region == R::Torso || region == R::Buttock ? 0.2f : 0.45f;
        return s;
    };
    // Works on its own copy of the sheet and replaces skew, taper and grooves together. Taper has
    // no default here, so a row that only wants a skew must repeat the value sheet chose:
    // Latissimus_Dorsi passes 0.2 again to keep the torso taper beside its skew of -12.
    auto with = [](MuscleSheet s, float skew, float taper, int grooves = 0) {
        s.skew = skew;
        s.taper = taper;
        s.grooves = grooves;
        return s;
    };

    // The skin: the see-through shell of the whole body.
    add("Skin", S::Single, L::Skin, P::skin, G::Both, M::Skin, Pieces::Skin);

    // Organs.
    organ("Brain", S::Single, P::brain, G::Both, Pieces::Brain);
    organ("Thyroid", S::Single, P::thyroid, G::Both, Pieces::Thyroid);
    organ("Heart", S::Single, P::heart, G::Both, Pieces::Heart);
    organ("Lung", S::Pair, P::lungs, G::Both, Pieces::Lung);
    organ("Stomach", S::Single, P::stomach, G::Both, Pieces::Stomach);
    organ("Liver", S::Single, P::liver, G::Both, Pieces::Liver);
    organ("Bowels", S::Single, P::bowels, G::Both, Pieces::Bowels);
    organ("Pancreas", S::Single, P::pancreas, G::Both, Pieces::Pancreas);
    organ("Kidney", S::Pair, P::kidneys, G::Both, Pieces::Kidney);
    organ("Bladder", S::Single, P::bladder, G::Both, Pieces::Bladder);
    organ("Prostate", S::Single, P::prostate, G::MaleOnly, Pieces::Prostate);

    // Skeleton: skull and spine.
    bone("Skull", S::Single, Pieces::Skull);
    bone("Mandible", S::Single, Pieces::Mandible);
    // Runs down the spine with one zero-based index, while the labels restart at 1 in each
    // section: 0 to 6 give C1 to C7, 7 to 18 give T1 to T12 (7 - 6 = 1), and 19 to 23 give L1 to
    // L5 (19 - 18 = 1). The builder gets the plain index, not the label's number.
    for (int i = 0; i < 24; ++i) {
        const std::string label = i < 7 ? fmt::format("C{}", i + 1)
                                  : i < 19 ? fmt::format("T{}", i - 6)
                                           : fmt::format("L{}", i - 18);
        bone("Vertebra_" + label, S::Single, Pieces::Vertebra(i));
    }
    bone("Sacrum", S::Single, Pieces::Sacrum);
    // The discs are a single piece for the whole spine, unlike the vertebrae, and count as a joint
    // rather than a bone.
    joint("Intervertebral_Discs", S::Single, Pieces::IntervertebralDiscs);
    // Chest.
    for (int r = 1; r <= 12; ++r) bone(fmt::format("Rib_{:02}", r), S::Pair, Pieces::Rib(r));
    bone("Sternum", S::Single, Pieces::Sternum);
    bone("Skeletal_Clavicle", S::Pair, Pieces::Clavicle);
    bone("Skeletal_Scapula", S::Pair, Pieces::Scapula);
    // Arms and hands.
    bone("Skeletal_Humerus", S::Pair, Pieces::Humerus);
    bone("Skeletal_Radius", S::Pair, Pieces::Radius);
    bone("Skeletal_Ulna", S::Pair, Pieces::Ulna);
    bone("Carpal_Bones", S::Pair, Pieces::CarpalBones);
    bone("Metacarpal_Bones", S::Pair, Pieces::MetacarpalBones);
    bone("Finger_Bones", S::Pair, Pieces::FingerBones);
    // Pelvis, legs and feet.
    bone("Hip_Bone", S::Pair, Pieces::HipBone);
    bone("Skeletal_Femur", S::Pair, Pieces::Femur);
    bone("Skeletal_Patella", S::Pair, Pieces::Patella);
    bone("Skeletal_Tibia", S::Pair, Pieces::Tibia);
    bone("Skeletal_Fibula", S::Pair, Pieces::Fibula);
    bone("Tarsal_Bones", S::Pair, Pieces::TarsalBones);
    bone("Metatarsal_Bones", S::Pair, Pieces::MetatarsalBones);
    bone("Toe_Bones", S::Pair, Pieces::ToeBones);
    // Joints.
    joint("Shoulder_Joint", S::Pair, Pieces::ShoulderJoint);
    joint("Elbow_Joint", S::Pair, Pieces::ElbowJoint);
    joint("Wrist_Joint", S::Pair, Pieces::WristJoint);
    joint("Hip_Joint", S::Pair, Pieces::HipJoint);
    joint("Knee_Joint", S::Pair, Pieces::KneeJoint);
    joint("Ankle_Joint", S::Pair, Pieces::AnkleJoint);

    // Superficial muscles (torso heights in metres on the male body).
    const L sup = L::Muscular_Superficial;
    muscle("Pectoralis_Major", S::Pair, sup, Pieces::Muscle(with(sheet(R::Torso, 6, 72, 1.19f, 1.40f, 0.003f, 0.02f), 0, 0.2f)));
    muscle("Deltoid_Muscular", S::Pair, sup, Pieces::Muscle(with(sheet(R::UpperArm, -65, 205, -0.04f, 0.52f, 0.002f, 0.016f), 0, 0.5f)));
    muscle("Biceps_Brachii", S::Pair, sup, Pieces::Muscle(sheet(R::UpperArm, -50, 40, 0.3f, 0.92f, 0.002f, 0.02f)));
    muscle("Triceps_Brachii", S::Pair, sup, Pieces::Muscle(sheet(R::UpperArm, 115, 245, 0.28f, 0.95f, 0.002f, 0.02f)));
    muscle("Brachioradialis_Muscular", S::Pair, sup, Pieces::Muscle(sheet(R::Forearm, 45, 110, -0.05f, 0.65f, 0.002f, 0.014f)));
    muscle("Forearm_Flexors", S::Pair, sup, Pieces::Muscle(with(sheet(R::Forearm, -95, 40, 0.04f, 0.78f, 0.002f, 0.014f), 0, 0.3f)));
    muscle("Forearm_Extensors", S::Pair, sup, Pieces::Muscle(with(sheet(R::Forearm, 115, 255, 0.04f, 0.8f, 0.002f, 0.013f), 0, 0.3f)));
    // A single piece whose range straddles 0, from -15 to 15. The paired torso sheets stay between
    // 6 and 179, so neither side's sheet reaches across 0. This is also the one row that asks for
    // grooves.
    muscle("Rectus_Abdominis", S::Single, sup, Pieces::Muscle(with(sheet(R::Torso, -15, 15, 0.87f, 1.23f, 0.003f, 0.013f), 0, 0.1f, 3)));
    muscle("External_Oblique", S::Pair, sup, Pieces::Muscle(sheet(R::Torso, 17, 105, 0.93f, 1.22f, 0.003f, 0.012f)));
    muscle("Trapezius_Muscular", S::Pair, sup, Pieces::Muscle(with(sheet(R::Torso, 120, 179, 1.1f, 1.47f, 0.003f, 0.012f), 0, 0.6f)));
    muscle("Latissimus_Dorsi", S::Pair, sup, Pieces::Muscle(with(sheet(R::Torso, 100, 172, 0.98f, 1.3f, 0.003f, 0.012f), -12, 0.2f)));
    muscle("Gluteus_Maximus", S::Pair, sup, Pieces::Muscle(sheet(R::Buttock, 110, 235, 0.80f, 1.0f, 0.003f, 0.025f)));
    muscle("Sternocleidomastoid_Muscular", S::Pair, sup, Pieces::Muscle(with(sheet(R::Neck, 10, 38, 0.0f, 0.95f, 0.002f, 0.012f), 75, 0.0f)));
    muscle("Rectus_Femoris", S::Pair, sup, Pieces::Muscle(with(sheet(R::Thigh, -28, 28, 0.08f, 0.92f, 0.003f, 0.022f), 0, 0.3f)));
    muscle("Vastus_Lateralis", S::Pair, sup, Pieces::Muscle(sheet(R::Thigh, 35, 115, 0.15f, 0.95f, 0.003f, 0.02f)));
    muscle("Vastus_Medialis", S::Pair, sup, Pieces::Muscle(sheet(R::Thigh, -90, -30, 0.5f, 0.97f, 0.003f, 0.022f)));
    muscle("Sartorius_Muscular", S::Pair, sup, Pieces::Muscle(with(sheet(R::Thigh, 60, 78, 0.02f, 0.98f, 0.004f, 0.009f), -175, 0.0f)));
    muscle("Adductor_Longus", S::Pair, sup, Pieces::Muscle(with(sheet(R::Thigh, -150, -80, 0.04f, 0.62f, 0.003f, 0.016f), 0, 0.4f)));
    muscle("Biceps_Femoris", S::Pair, sup, Pieces::Muscle(sheet(R::Thigh, 110, 170, 0.12f, 0.93f, 0.003f, 0.02f)));
    muscle("Semitendinosus_Muscular", S::Pair, sup, Pieces::Muscle(sheet(R::Thigh, 170, 230, 0.12f, 0.93f, 0.003f, 0.018f)));
    muscle("Gastrocnemius_Muscular", S::Pair, sup, Pieces::Muscle(sheet(R::Calf, 105, 255, 0.03f, 0.58f, 0.003f, 0.024f)));
    muscle("Tibialis_Anterior", S::Pair, sup, Pieces::Muscle(with(sheet(R::Calf, 8, 62, 0.06f, 0.85f, 0.003f, 0.013f), 0, 0.3f)));
    muscle("Fibularis_Longus", S::Pair, sup, Pieces::Muscle(with(sheet(R::Calf, 65, 105, 0.04f, 0.72f, 0.003f, 0.011f), 0, 0.3f)));

    // Intermediate muscles, under the superficial ones.
    const L mid = L::Muscular_Intermediate;
    // The builder isn't told the layer, so a muscle's depth comes from its inset alone. The
    // superficial rows use 0.002 to 0.004, these 0.01 to 0.024, and the deep sheets 0.013 to
    // 0.045. Moving a muscle to another layer therefore means changing its inset as well.
    muscle("Pectoralis_Minor", S::Pair, mid, Pieces::Muscle(with(sheet(R::Torso, 25, 62, 1.24f, 1.37f, 0.02f, 0.01f), 0, 0.3f)));
    muscle("Serratus_Anterior", S::Pair, mid, Pieces::Muscle(sheet(R::Torso, 68, 115, 1.14f, 1.33f, 0.01f, 0.009f)));
    muscle("Internal_Oblique", S::Pair, mid, Pieces::Muscle(sheet(R::Torso, 18, 100, 0.93f, 1.15f, 0.015f, 0.01f)));
    muscle("Rhomboid_Major", S::Pair, mid, Pieces::Muscle(sheet(R::Torso, 148, 177, 1.24f, 1.39f, 0.015f, 0.01f)));
    muscle("Infraspinatus_Muscular", S::Pair, mid, Pieces::Muscle(sheet(R::Torso, 122, 158, 1.25f, 1.37f, 0.013f, 0.012f)));
    muscle("Levator_Scapulae", S::Pair, mid, Pieces::Muscle(with(sheet(R::Neck, 100, 140, 0.05f, 0.85f, 0.012f, 0.01f), -20, 0.0f)));
    muscle("Brachialis_Muscular", S::Pair, mid, Pieces::Muscle(sheet(R::UpperArm, -60, 60, 0.45f, 0.97f, 0.02f, 0.012f)));
    muscle("Flexor_Digitorum", S::Pair, mid, Pieces::Muscle(sheet(R::Forearm, -50, 40, 0.1f, 0.75f, 0.013f, 0.01f)));
    muscle("Gluteus_Medius", S::Pair, mid, Pieces::Muscle(sheet(R::Buttock, 95, 175, 0.92f, 1.04f, 0.014f, 0.014f)));
    muscle("Vastus_Intermedius", S::Pair, mid, Pieces::Muscle(sheet(R::Thigh, -25, 45, 0.2f, 0.86f, 0.024f, 0.018f)));
    muscle("Semimembranosus_Muscular", S::Pair, mid, Pieces::Muscle(sheet(R::Thigh, 165, 225, 0.3f, 0.92f, 0.02f, 0.014f)));
    muscle("Soleus_Muscular", S::Pair, mid, Pieces::Muscle(sheet(R::Calf, 100, 260, 0.25f, 0.85f, 0.02f, 0.014f)));

    // Deep muscles, next to the skeleton.
    const L deep = L::Muscular_Deep;
    muscle("Intercostals_Muscular", S::Pair, deep, Pieces::Muscle(sheet(R::Torso, 12, 165, 1.15f, 1.38f, 0.02f, 0.006f)));
    muscle("Transversus_Abdominis", S::Pair, deep, Pieces::Muscle(sheet(R::Torso, 10, 110, 0.93f, 1.16f, 0.027f, 0.008f)));
    muscle("Erector_Spinae", S::Pair, deep, Pieces::Muscle(sheet(R::Torso, 158, 178, 0.95f, 1.42f, 0.02f, 0.028f)));
    muscle("Quadratus_Lumborum", S::Pair, deep, Pieces::Muscle(sheet(R::Torso, 132, 160, 0.98f, 1.11f, 0.045f, 0.015f)));
    // This muscle, the iliacus and the diaphragm have builders of their own instead of a sheet
    // laid out by region, angles and range.
    muscle("Psoas_Major", S::Pair, deep, Pieces::PsoasMajor);
    muscle("Iliacus_Muscular", S::Pair, deep, Pieces::Iliacus);
    muscle("Gluteus_Minimus", S::Pair, deep, Pieces::Muscle(sheet(R::Buttock, 95, 150, 0.92f, 1.0f, 0.032f, 0.01f)));
    muscle("Coracobrachialis_Muscular", S::Pair, deep, Pieces::Muscle(sheet(R::UpperArm, -110, -60, 0.1f, 0.5f, 0.013f, 0.01f)));
    muscle("Adductor_Magnus", S::Pair, deep, Pieces::Muscle(sheet(R::Thigh, -175, -95, 0.1f, 0.82f, 0.02f, 0.02f)));
    muscle("Tibialis_Posterior", S::Pair, deep, Pieces::Muscle(sheet(R::Calf, 150, 215, 0.15f, 0.75f, 0.036f, 0.01f)));
    muscle("Diaphragm", S::Single, deep, Pieces::Diaphragm);
    return t;
}

}  // namespace

// The table is made on the first call, which C++ guarantees to happen once even with several
// threads, and isn't changed afterwards. AvatarPart keeps pointers to its rows, so it must stay
// alive and must not grow or be reordered at run time.
const std::vector<AvatarPartInfo>& AvatarPartTable() {
    static const std::vector<AvatarPartInfo> table = MakeTable();
    return table;
}

// The switch has no default, so a compiler can warn when a new AvatarGenders value isn't handled;
// a value outside the enum counts as not present.
bool AvatarHasPart(const AvatarPartInfo& info, AvatarGender gender) {
    switch (info.genders) {
        case AvatarGenders::Both: return true;
        case AvatarGenders::MaleOnly: return gender == AvatarGender::Male;
        case AvatarGenders::FemaleOnly: return gender == AvatarGender::Female;
    }
    return false;
}

// The gender suffix comes before the side: the female right lung is "Lung_Female_R", the male one
// "Lung_R". For a single structure `right` has no effect.
std::string AvatarObjectName(const AvatarPartInfo& info, AvatarGender gender, bool right) {
    std::string name = info.baseName;
    if (gender == AvatarGender::Female) name += "_Female";
    if (info.side == AvatarSide::Pair) name += right ? "_R" : "_L";
    return name;
}

// Male object names have no gender suffix, so asking for the male name gives one that both avatars
// share: "Rib_03_R" names the rib in a male and a female file alike.
std::string AvatarStructureName(const AvatarPartInfo& info, bool right) {
    return AvatarObjectName(info, AvatarGender::Male, right);
}

// Left comes directly before right, and a structure the gender lacks leaves no gap. An index is
// therefore valid for one gender only: Prostate is piece 13 of the male list, where the female
// list already has the skull.
std::vector<AvatarPart> AvatarParts(AvatarGender gender) {
    std::vector<AvatarPart> out;
    // Must stay a reference, because the address of `info` is stored in each piece; with a copy
    // those pointers would dangle after each pass.
    for (const auto& info : AvatarPartTable()) {
        if (!AvatarHasPart(info, gender)) continue;
        out.push_back({AvatarObjectName(info, gender, false), &info, false});
        if (info.side == AvatarSide::Pair) out.push_back({AvatarObjectName(info, gender, true), &info, true});
    }
    return out;
}

// Matches the full object name of the given gender, so "Heart" finds nothing in the female list,
// which holds "Heart_Female". Returns null when no piece matches. The lists are static, so a
// returned pointer stays valid, and the first call builds both whichever gender it asks for.
const AvatarPart* FindAvatarPart(const std::string& objectName, AvatarGender gender) {
    static const std::vector<AvatarPart> male = AvatarParts(AvatarGender::Male);
    static const std::vector<AvatarPart> female = AvatarParts(AvatarGender::Female);
    // Both choices are lvalues of the same type, so the loop runs over the static list itself. If
    // this produced a temporary copy, the returned pointer would dangle.
    for (const auto& part : gender == AvatarGender::Male ? male : female)
        if (part.name == objectName) return &part;
    return nullptr;
}

// Only the skin has a layer of its own, which keeps the outer shell apart from everything inside
// it.
const char* AvatarPhysicsLayer(AvatarLayerType layer) {
    return layer == AvatarLayerType::Skin ? "MainAvatar" : "3DBodyParts";
}

std::string AvatarMaterialName(AvatarMaterial material) {
    switch (material) {
        case M::Skin: return "Avatar_Skin";
        case M::Muscle: return "Avatar_Muscle";
        case M::Bone: return "Avatar_Bone";
        case M::Joint: return "Avatar_Joint";
        case M::Brain: return "Avatar_Brain";
        case M::Thyroid: return "Avatar_Thyroid";
        case M::Heart: return "Avatar_Heart";
        case M::Lungs: return "Avatar_Lungs";
        case M::Stomach: return "Avatar_Stomach";
        case M::Liver: return "Avatar_Liver";
        case M::Bowels: return "Avatar_Bowels";
        case M::Pancreas: return "Avatar_Pancreas";
        case M::Kidneys: return "Avatar_Kidneys";
        case M::Bladder: return "Avatar_Bladder";
        case M::Prostate: return "Avatar_Prostate";
        // Count is not a material but the value AvatarOrganMaterial gives for a part without one;
        // it leaves the switch and gets the fallback name.
        case M::Count: break;
    }
    return "Avatar_Unknown";
}

// Alpha is 1 for every material, the skin included, so the see-through look of the shell can't
// come from this colour. Count falls through to opaque white.
glm::vec4 AvatarMaterialColor(AvatarMaterial material) {
    switch (material) {
        case M::Skin: return {0.93f, 0.78f, 0.68f, 1.0f};
        case M::Muscle: return {0.72f, 0.16f, 0.14f, 1.0f};
        case M::Bone: return {0.93f, 0.89f, 0.78f, 1.0f};
        case M::Joint: return {0.72f, 0.82f, 0.9f, 1.0f};
        case M::Brain: return {0.92f, 0.7f, 0.7f, 1.0f};
        case M::Thyroid: return {0.72f, 0.32f, 0.4f, 1.0f};
        case M::Heart: return {0.78f, 0.1f, 0.1f, 1.0f};
        case M::Lungs: return {0.93f, 0.58f, 0.62f, 1.0f};
        case M::Stomach: return {0.87f, 0.56f, 0.47f, 1.0f};
        case M::Liver: return {0.5f, 0.14f, 0.1f, 1.0f};
        case M::Bowels: return {0.9f, 0.62f, 0.52f, 1.0f};
        case M::Pancreas: return {0.95f, 0.8f, 0.52f, 1.0f};
        case M::Kidneys: return {0.55f, 0.18f, 0.14f, 1.0f};
        case M::Bladder: return {0.9f, 0.8f, 0.45f, 1.0f};
        case M::Prostate: return {0.62f, 0.38f, 0.58f, 1.0f};
        case M::Count: break;
    }
    return glm::vec4(1.0f);
}

// Makes a readable label from the base name, so the gender doesn't show in it: "Skeletal_Femur" on
// the left becomes "Femur (left)", and "Rib_03" on the right becomes "Rib 03 (right)".
std::string AvatarDisplayName(const AvatarPartInfo& info, bool right) {
    std::string name;
    std::size_t start = 0;
    // The last word ends at the size of the name, which sets start to size + 1 and stops the loop.
    // Start may equal the size after a trailing underscore or for an empty name; substr allows
    // that and gives an empty word, which is skipped.
    while (start <= info.baseName.size()) {
        std::size_t end = info.baseName.find('_', start);
        if (end == std::string::npos) end = info.baseName.size();
        const std::string word = info.baseName.substr(start, end - start);
        // Only whole words are dropped: "Deltoid_Muscular" becomes "Deltoid". A name made of
        // nothing but these two words would leave the label empty apart from its side.
        if (!word.empty() && word != "Muscular" && word != "Skeletal") {
            if (!name.empty()) name += ' ';
            name += word;
        }
        start = end + 1;
    }
    if (info.side == AvatarSide::Pair) name += right ? " (right)" : " (left)";
    return name;
}

AvatarMaterial AvatarOrganMaterial(AvatarBodyPart bodyPart) {
    switch (bodyPart) {
        case P::brain: return M::Brain;
        case P::thyroid: return M::Thyroid;
        case P::heart: return M::Heart;
        case P::lungs: return M::Lungs;
        case P::stomach: return M::Stomach;
        case P::liver: return M::Liver;
        case P::bowels: return M::Bowels;
        case P::pancreas: return M::Pancreas;
        case P::kidneys: return M::Kidneys;
        case P::bladder: return M::Bladder;
        case P::prostate: return M::Prostate;
        // Covers skin, bones, joints and none, whose rows name their material directly in
        // MakeTable. Because of this default, a compiler won't point out a new organ that has no
        // case here.
        default: return M::Count;
    }
}

}  // namespace Zephron
