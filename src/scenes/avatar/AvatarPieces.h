#pragma once
#include "scenes/avatar/AvatarParts.h"

// The shapes of the avatar's pieces. Every builder makes the piece of the
// body's left side (+x) or, for a single piece, the whole piece.
namespace Zephron::Pieces {

// --- Muscles --------------------------------------------------------------
// A muscle is a pillow-shaped sheet that follows the skin: rays from an axis
// inside the body find the skin, the muscle's outer face lies `inset` below it
// and its inner face a further `thickness` deeper, thinning to nothing at the
// sheet's edges.

// Where the rays of a muscle sheet start.
enum class MuscleRegion {
    Torso,     // vertical axis on the midline; v runs over height (metres, male scale)
    Buttock,   // vertical axis through the buttock; v over height
    Neck,      // neck axis; v from 0 (base) to 1 (top)
    UpperArm,  // shoulder to elbow; v from 0 to 1
    Forearm,   // elbow to wrist
    Thigh,     // hip to knee
    Calf,      // knee to ankle
};

// Angles are in degrees about the axis: 0 faces forwards, 90 out to the
// body's left side (lateral), 180 backwards, -90 towards the midline.
struct MuscleSheet {
    MuscleRegion region = MuscleRegion::Torso;
    float angle0 = 0.0f, angle1 = 0.0f;  // angular extent
    float v0 = 0.0f, v1 = 1.0f;          // extent along the axis
    float inset = 0.003f;                // depth of the outer face below the skin
    float thickness = 0.015f;            // largest thickness
    float skew = 0.0f;                   // degrees the angular window turns from v0 to v1
    float taper = 0.0f;                  // narrows the angular window at both ends (0..1)
    int grooves = 0;                     // tendinous bands across the sheet (abdominals)
    int cols = 7, rows = 9;
};
PieceBuilder Muscle(const MuscleSheet& sheet);

// Muscles that are not sheets.
MeshData PsoasMajor(const PieceContext& c);
MeshData Iliacus(const PieceContext& c);
MeshData Diaphragm(const PieceContext& c);

// --- Skin -----------------------------------------------------------------
MeshData Skin(const PieceContext& c);
MeshData Hand(const BodyShape& b);

// --- Skeleton -------------------------------------------------------------
MeshData Skull(const PieceContext& c);
MeshData Mandible(const PieceContext& c);
// Vertebra by index: 0..6 cervical, 7..18 thoracic, 19..23 lumbar.
PieceBuilder Vertebra(int index);
MeshData Sacrum(const PieceContext& c);
MeshData IntervertebralDiscs(const PieceContext& c);
// Rib 1..12 of the left side.
PieceBuilder Rib(int number);
MeshData Sternum(const PieceContext& c);
MeshData Clavicle(const PieceContext& c);
MeshData Scapula(const PieceContext& c);
MeshData Humerus(const PieceContext& c);
MeshData Radius(const PieceContext& c);
MeshData Ulna(const PieceContext& c);
MeshData CarpalBones(const PieceContext& c);
MeshData MetacarpalBones(const PieceContext& c);
MeshData FingerBones(const PieceContext& c);
MeshData HipBone(const PieceContext& c);
MeshData Femur(const PieceContext& c);
MeshData Patella(const PieceContext& c);
MeshData Tibia(const PieceContext& c);
MeshData Fibula(const PieceContext& c);
MeshData TarsalBones(const PieceContext& c);
MeshData MetatarsalBones(const PieceContext& c);
MeshData ToeBones(const PieceContext& c);
// Cartilage and capsules of the limb joints.
MeshData ShoulderJoint(const PieceContext& c);
MeshData ElbowJoint(const PieceContext& c);
MeshData WristJoint(const PieceContext& c);
MeshData HipJoint(const PieceContext& c);
MeshData KneeJoint(const PieceContext& c);
MeshData AnkleJoint(const PieceContext& c);

// --- Organs ---------------------------------------------------------------
MeshData Brain(const PieceContext& c);
MeshData Thyroid(const PieceContext& c);
MeshData Heart(const PieceContext& c);
MeshData Lung(const PieceContext& c);
MeshData Stomach(const PieceContext& c);
MeshData Liver(const PieceContext& c);
MeshData Bowels(const PieceContext& c);
MeshData Pancreas(const PieceContext& c);
MeshData Kidney(const PieceContext& c);
MeshData Bladder(const PieceContext& c);
MeshData Prostate(const PieceContext& c);

}  // namespace Zephron::Pieces
