/*
 * Checks the table of avatar parts and the names made from it. Names are looked up to reach a
 * part, whose info leads to its table row, and the layer, body part, side and material are judged
 * from that row. Other checks walk the parts of each avatar or the table itself, gathering names
 * in a set to find duplicates. Each test builds its own sets and needs no other test to run first.
 */
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scenes/avatar/AvatarParts.h"

using namespace Zephron;

namespace {

// Cuts a name at its underscores: "Rib_07_L" gives "Rib", "07" and "L". An empty name gives no
// pieces, and an underscore at the very end adds no empty last piece.
std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream in(s);
    std::string piece;
    while (std::getline(in, piece, '_')) out.push_back(piece);
    return out;
}

}  // namespace

TEST(AvatarParts, NamesFollowTheTable) {
    struct Case {
        const char* name;
        AvatarGender gender;
        AvatarLayerType layer;
        AvatarBodyPart part;
    };
    // In a paired female name the word Female stands before the side, as in "Lung_Female_R", while
    // an unpaired one ends with it. The layer cannot be told from the wording:
    // "Deltoid_Muscular_R" is superficial but "Soleus_Muscular_L" is intermediate. Muscles have no
    // body part of their own and expect none.
    const Case cases[] = {
        {"Skin", AvatarGender::Male, AvatarLayerType::Skin, AvatarBodyPart::skin},
        {"Skin_Female", AvatarGender::Female, AvatarLayerType::Skin, AvatarBodyPart::skin},
        {"Heart", AvatarGender::Male, AvatarLayerType::Organ, AvatarBodyPart::heart},
        {"Heart_Female", AvatarGender::Female, AvatarLayerType::Organ, AvatarBodyPart::heart},
        {"Lung_L", AvatarGender::Male, AvatarLayerType::Organ, AvatarBodyPart::lungs},
        {"Lung_Female_R", AvatarGender::Female, AvatarLayerType::Organ, AvatarBodyPart::lungs},
        {"Kidney_R", AvatarGender::Male, AvatarLayerType::Organ, AvatarBodyPart::kidneys},
        {"Prostate", AvatarGender::Male, AvatarLayerType::Organ, AvatarBodyPart::prostate},
        {"Brain_Female", AvatarGender::Female, AvatarLayerType::Organ, AvatarBodyPart::brain},
        {"Skull", AvatarGender::Male, AvatarLayerType::Skeletal, AvatarBodyPart::bones},
        {"Skeletal_Femur_R", AvatarGender::Male, AvatarLayerType::Skeletal, AvatarBodyPart::bones},
        {"Rib_07_L", AvatarGender::Male, AvatarLayerType::Skeletal, AvatarBodyPart::bones},
        {"Vertebra_T12_Female", AvatarGender::Female, AvatarLayerType::Skeletal, AvatarBodyPart::bones},
        {"Knee_Joint_L", AvatarGender::Male, AvatarLayerType::Skeletal, AvatarBodyPart::joints},
        {"Biceps_Brachii_L", AvatarGender::Male, AvatarLayerType::Muscular_Superficial, AvatarBodyPart::none},
        {"Biceps_Brachii_Female_L", AvatarGender::Female, AvatarLayerType::Muscular_Superficial, AvatarBodyPart::none},
        {"Rectus_Abdominis", AvatarGender::Male, AvatarLayerType::Muscular_Superficial, AvatarBodyPart::none},
        {"Deltoid_Muscular_R", AvatarGender::Male, AvatarLayerType::Muscular_Superficial, AvatarBodyPart::none},
        {"Soleus_Muscular_L", AvatarGender::Male, AvatarLayerType::Muscular_Intermediate, AvatarBodyPart::none},
        {"Erector_Spinae_Female_R", AvatarGender::Female, AvatarLayerType::Muscular_Deep, AvatarBodyPart::none},
        {"Diaphragm", AvatarGender::Male, AvatarLayerType::Muscular_Deep, AvatarBodyPart::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AvatarPart* part = FindAvatarPart(c.name, c.gender);
        // The part is dereferenced next, so a name that is not found ends the whole test and the
        // rows after it are not tried.
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->info->layer, c.layer);
        EXPECT_EQ(part->info->bodyPart, c.part);
        // A name of one avatar is not found on the other.
        EXPECT_EQ(FindAvatarPart(c.name, c.gender == AvatarGender::Male ? AvatarGender::Female : AvatarGender::Male),
                  nullptr);
    }
    // A well-formed name is not enough: the female avatar has no prostate, so the lookup gives
    // null, just as it does for a name that no row has.
    EXPECT_EQ(FindAvatarPart("Prostate_Female", AvatarGender::Female), nullptr);
    EXPECT_EQ(FindAvatarPart("Tail", AvatarGender::Male), nullptr);
}

TEST(AvatarParts, NamesAreUniqueAndReadAsDisplayNames) {
    for (AvatarGender g : {AvatarGender::Male, AvatarGender::Female}) {
        // The set starts empty for each avatar, so names must be unique within one avatar; the
        // next-to-last check below keeps the two avatars apart by the word Female.
        std::set<std::string> seen;
        for (const AvatarPart& part : AvatarParts(g)) {
            SCOPED_TRACE(part.name);
            EXPECT_TRUE(seen.insert(part.name).second);
            const auto pieces = Split(part.name);
            EXPECT_EQ(part.name.find(' '), std::string::npos);
            // Comparing two truth values tests both directions at once: a female name without the
            // word fails, and so does a male name with it.
            EXPECT_EQ(g == AvatarGender::Female, part.name.find("Female") != std::string::npos);
            // Selectable muscles and bones of a pair carry at least two words before
            // the side, so their display name starts with "Left"/"Right".
            const AvatarLayerType layer = part.info->layer;
            // Organs are left out because "Lung_L" has only two pieces. A bone named "Femur_L"
            // would fail for the same reason, whereas "Skeletal_Femur_R" has three and passes.
            if (part.info->side == AvatarSide::Pair && layer != AvatarLayerType::Organ) {
                EXPECT_GE(pieces.size(), 3u);
                EXPECT_EQ(pieces.back(), part.right ? "R" : "L");
            }
        }
    }
}

TEST(AvatarParts, LayersAndMaterials) {
    EXPECT_STREQ(AvatarPhysicsLayer(AvatarLayerType::Skin), "MainAvatar");
    for (auto layer : {AvatarLayerType::Organ, AvatarLayerType::Skeletal, AvatarLayerType::Muscular_Superficial,
                       AvatarLayerType::Muscular_Intermediate, AvatarLayerType::Muscular_Deep})
        EXPECT_STREQ(AvatarPhysicsLayer(layer), "3DBodyParts");
    std::set<std::string> materialNames;
    // Count stands one past the last material, so the loop reaches a newly added material by
    // itself, provided it is placed before Count and the values run on without gaps.
    for (int m = 0; m < static_cast<int>(AvatarMaterial::Count); ++m)
        EXPECT_TRUE(materialNames.insert(AvatarMaterialName(static_cast<AvatarMaterial>(m))).second);
    EXPECT_EQ(AvatarMaterialName(AvatarMaterial::Heart), "Avatar_Heart");
    EXPECT_EQ(AvatarMaterialName(AvatarMaterial::Skin), "Avatar_Skin");
    for (const auto& info : AvatarPartTable()) {
        SCOPED_TRACE(info.baseName);
        EXPECT_TRUE(static_cast<bool>(info.build));
        // The expected material follows from the layer, and for organs and the skeleton also from
        // the body part: "Knee_Joint_L" is in joints and takes Joint, "Skull" is in bones and
        // takes Bone. The default case stands for the three muscular layers, so a newly added
        // layer would be expected to use Muscle until it gets a case.
        switch (info.layer) {
            case AvatarLayerType::Organ: EXPECT_EQ(info.material, AvatarOrganMaterial(info.bodyPart)); break;
            case AvatarLayerType::Skin: EXPECT_EQ(info.material, AvatarMaterial::Skin); break;
            case AvatarLayerType::Skeletal:
                EXPECT_EQ(info.material, info.bodyPart == AvatarBodyPart::joints ? AvatarMaterial::Joint : AvatarMaterial::Bone);
                break;
            default: EXPECT_EQ(info.material, AvatarMaterial::Muscle); break;
        }
    }
    // For a body part that is not an organ the answer is Count, which is no real material, so a
    // caller must check for it before using the result.
    EXPECT_EQ(AvatarOrganMaterial(AvatarBodyPart::bones), AvatarMaterial::Count);
}

// Every piece of either avatar has a structure name that hosts can send back: one per
// piece, the same on both avatars, and free of the message separators.
TEST(AvatarParts, StructureNamesAreUniqueSharedByBothAvatarsAndPlain) {
    std::set<std::string> names;
    std::size_t pieces = 0;
    for (const AvatarPartInfo& info : AvatarPartTable()) {
        // A paired row yields two names, left first and then right; any other row yields one,
        // asked for with right as false. The piece counter grows in step with this.
        const std::vector<bool> sides = info.side == AvatarSide::Pair ? std::vector<bool>{false, true}
                                                                      : std::vector<bool>{false};
        for (bool right : sides) {
            const std::string name = AvatarStructureName(info, right);
            ++pieces;
            EXPECT_TRUE(names.insert(name).second) << name;
            EXPECT_EQ(name.find_first_of(":; "), std::string::npos) << name;
            // The structure name is the male object name, so renaming a part in the table also
            // changes the name that hosts send back.
            EXPECT_EQ(name, AvatarObjectName(info, AvatarGender::Male, right));
            if (info.side == AvatarSide::Pair) {
                // Takes the last two characters; a name shorter than that would make substr throw,
                // because the subtraction wraps round to a huge position.
                EXPECT_EQ(name.substr(name.size() - 2), right ? "_R" : "_L");
            }
        }
    }
    EXPECT_EQ(names.size(), pieces);
    // This holds in one direction only: each part's structure name must come from the table, but a
    // table name may be absent from one avatar, as "Prostate" is from the female one.
    for (AvatarGender gender : {AvatarGender::Male, AvatarGender::Female})
        for (const AvatarPart& part : AvatarParts(gender))
            EXPECT_TRUE(names.count(AvatarStructureName(*part.info, part.right))) << part.name;
}
