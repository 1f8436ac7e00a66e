// The text of the view state: every state reads back exactly as it was written, and
// text that is not a state of version 1 is refused with its exact error line.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "bridge/ARAPI.h"
#include "bridge/ViewStateText.h"

namespace {

using L = ARAPI::LayerType;
using G = ARAPI::StructureGenders;
using B = ARAPI::BodyParts;

// A state holds structures as indices into this table while its text holds their names, so both
// writing and reading need the table. The order gives Skin 0, Heart 1, Lung_L 2, Biceps_Brachii_L
// 3 and Rib_03_R 4, and the tests below count on those numbers.
void GiveStructures() {
    ARAPI::SetStructures({{"Skin", L::Skin, G::Both, B::skin, "Skin"},
                          {"Heart", L::Organ, G::Both, B::heart, "Heart"},
                          {"Lung_L", L::Organ, G::Both, B::lungs, "Left Lung"},
                          {"Biceps_Brachii_L", L::Muscular_Superficial, G::Both, B::none, "Left Biceps Brachii"},
                          {"Rib_03_R", L::Skeletal, G::Both, B::bones, "Right Rib 03"}});
}

// Compares the bytes, because == takes 0.0f and -0.0f for equal and would hide a lost sign.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Equal to the last bit of every float.
void ExpectSame(const ViewState& a, const ViewState& b) {
    EXPECT_EQ(a.gender, b.gender);
    EXPECT_EQ(a.layer, b.layer);
    EXPECT_EQ(a.organ, b.organ);
    EXPECT_EQ(a.structure, b.structure);
    EXPECT_EQ(a.organVisibility.has_value(), b.organVisibility.has_value());
    // Reading an optional without a value is undefined, and the EXPECT above does not stop the
    // function, so both sides are tested again.
    if (a.organVisibility && b.organVisibility) {
        EXPECT_TRUE(*a.organVisibility == *b.organVisibility);
    }
    EXPECT_EQ(a.colours.size(), b.colours.size());
    // Bounded by both sizes, since a failed size check above still lets the loop run.
    for (std::size_t i = 0; i < a.colours.size() && i < b.colours.size(); ++i) {
        EXPECT_EQ(a.colours[i].first, b.colours[i].first);
        EXPECT_EQ(a.colours[i].second, b.colours[i].second);
    }
    EXPECT_EQ(a.hidden, b.hidden);
    EXPECT_EQ(a.isolated, b.isolated);
    EXPECT_TRUE(SameBits(a.xray, b.xray));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(SameBits(a.cameraPosition[i], b.cameraPosition[i])) << i;
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(SameBits(a.cameraRotation[i], b.cameraRotation[i])) << i;
        EXPECT_TRUE(SameBits(a.avatarRotation[i], b.avatarRotation[i])) << i;
    }
    // An ASSERT here leaves this function but not the test that called it. It keeps the loop from
    // reading past the end of b.looks.
    ASSERT_EQ(a.looks.size(), b.looks.size());
    for (std::size_t i = 0; i < a.looks.size(); ++i) {
        const auto &x = a.looks[i], &y = b.looks[i];
        EXPECT_EQ(x.name, y.name);
        // The first pair gives the element type of the list and the braces after it are converted
        // to that type. The message prints both values when their bits differ.
        for (auto [p, q] : {std::pair{x.textureState, y.textureState}, {x.fadeInHeight, y.fadeInHeight},
                            {x.maxHeight, y.maxHeight}, {x.scale, y.scale}, {x.surfaceDetail, y.surfaceDetail},
                            {x.colour.r, y.colour.r}, {x.colour.a, y.colour.a}, {x.mode, y.mode}})
            EXPECT_TRUE(SameBits(p, q)) << p << " " << q;
        EXPECT_EQ(x.renderQueue, y.renderQueue);
        EXPECT_EQ(x.keywords, y.keywords);
        EXPECT_EQ(x.srcBlend, y.srcBlend);
    }
    EXPECT_EQ(a.copies.size(), b.copies.size());
    EXPECT_EQ(a.heldDetail, b.heldDetail);
    EXPECT_EQ(a.groups, b.groups);
}

class ViewStateTextTest : public ::testing::Test {
protected:
    // The table is shared by the whole program, so each test sets its own and does not depend on
    // what ran before.
    void SetUp() override { GiveStructures(); }
};

TEST_F(ViewStateTextTest, EveryStateReadsBackExactly) {
    // A fixed seed gives the same states on each run, so a failure can be repeated.
    std::mt19937 random(23);
    // The ranges stay inside what the parser accepts: 0 to 1 for strengths, and at most 999 for
    // positions, whose limit is 1000.
    std::uniform_real_distribution<float> unit(0.0f, 1.0f), wide(-999.0f, 999.0f), signedUnit(-1.0f, 1.0f);
    // Values where the shortest decimal texts are hardest: the smallest, a half, just below 1.
    const float edges[] = {0.0f, -0.0f, 1e-38f, 1.4e-45f, 0.5f, 0.99999994f, 1.0f, 0.1f, 1.0f / 3.0f};
    // About one value in four comes from the edges, the others from the given range. The edges all
    // lie from 0 to 1, so they are valid for unit and wide alike. A new edge must keep to that.
    const auto pick = [&](std::uniform_real_distribution<float>& d) {
        return random() % 4 == 0 ? edges[random() % std::size(edges)] : d(random);
    };
    for (int round = 0; round < 500; ++round) {
        ViewState s;
        s.gender = static_cast<ARAPI::Gender>(random() % 2);
        // Gives 0 to 4. Layer 5, Skin, is refused by the parser, as a row further down shows.
        s.layer = static_cast<L>(random() % 5);
        s.organ = random() % 3 == 0 ? B::none : static_cast<B>(random() % 11);
        // Gives -1 to 4, that is no structure or one of the five in the table. The number 6 has to
        // follow the size of the table.
        s.structure = static_cast<int>(random() % 6) - 1;
        // Left unset in about half the rounds, so that a state without organ visibility is also
        // written and read.
        if (random() % 2) {
            ARAPI::OrganVisibilityMap map;
            for (int o = 0; o < 11; ++o)
                if (random() % 2) map.Add(static_cast<B>(o), random() % 2 == 0);
            s.organVisibility = map;
        }
        for (int i = 0; i < 5; ++i) {
            // Each index is visited once and in order, because the parser refuses a structure
            // given twice. The channels are whole steps of 1 / 255, which two hex digits can hold
            // exactly: 128 / 255 is written as 80. Alpha stays 1, as the six digits have no place
            // for it.
            if (random() % 2)
                s.colours.emplace_back(i, Engine::Color(static_cast<float>(random() % 256) / 255.0f,
                                                        static_cast<float>(random() % 256) / 255.0f,
                                                        static_cast<float>(random() % 256) / 255.0f, 1.0f));
            if (random() % 3 == 0) s.hidden.push_back(i);
            if (random() % 3 == 0) s.isolated.push_back(i);
        }
        s.xray = pick(unit);
        s.cameraPosition = {pick(wide), pick(wide), pick(wide)};
        // The parser refuses a rotation that is not of unit length, so the random one is
        // normalised. The fixed 0.5 keeps its length away from zero, which could not be
        // normalised.
        s.cameraRotation = glm::normalize(glm::quat(signedUnit(random), signedUnit(random), signedUnit(random), 0.5f));
        s.avatarRotation = glm::normalize(glm::quat(signedUnit(random), 0.0f, signedUnit(random), 0.0f));
        for (const char* name : {"Avatar_Heart", "Avatar_Bone", "Avatar_Skin"}) {
            ViewState::MaterialLook look;
            look.name = name;
            look.textureState = pick(unit);
            look.fadeInHeight = pick(wide);
            look.maxHeight = pick(wide);
            look.scale = pick(unit) * 2.0f;
            look.surfaceDetail = pick(unit);
            look.colour = {pick(unit), pick(unit), pick(unit), pick(unit)};
            // The whole numbers from here on are drawn from accepted ranges. Keywords run from 0
            // to 7, for instance, and a row below shows that 8 is refused.
            look.renderQueue = static_cast<int>(random() % 5001);
            look.mode = static_cast<float>(random() % 4);
            look.zWrite = static_cast<int>(random() % 2);
            look.srcBlend = static_cast<int>(random() % 11);
            look.dstBlend = static_cast<int>(random() % 11);
            look.keywords = static_cast<int>(random() % 8);
            s.looks.push_back(look);
            if (random() % 2) s.heldDetail.push_back(name);
        }
        // The copy repeats an existing look, Avatar_Bone. One is enough per state, since a second
        // copy of the same name is refused.
        if (random() % 2) s.copies.push_back(s.looks[1]);
        // Twelve flags here and two in the state below: the text takes its number of groups from
        // the list itself.
        for (int i = 0; i < 12; ++i) s.groups.push_back(random() % 2 == 0);

        const std::string text = ViewStateText::Format(s);
        // The prefix carries the version, by which the parser decides whether it can read the
        // rest. The text also has to stay on one line.
        ASSERT_EQ(text.rfind("v1;", 0), 0u);
        ASSERT_EQ(text.find('\n'), std::string::npos);
        // A fresh state, so that each value compared afterwards comes from the text or from a
        // default, not from s.
        ViewState read;
        std::string error;
        ASSERT_TRUE(ViewStateText::Parse(text, read, error)) << error << "\n" << text;
        ExpectSame(s, read);
        // Writing the state again also catches fields that ExpectSame does not compare one by one,
        // such as zWrite and dstBlend: one that was read wrongly changes the second text.
        EXPECT_EQ(ViewStateText::Format(read), text);
    }
}

// A good state of the test table, to spoil one field at a time.
const std::string kGood =
    "v1;gender=1;layer=2;organ=14;structure=Biceps_Brachii_L;organs=0:1,2:0;colours=Heart:FF8000;hidden=Lung_L;"
    "isolated=Heart,Biceps_Brachii_L;xray=0.5;camera=0,0.25,-1.5,1,0,0,0;avatar=0,0,1,0;held=Avatar_Heart;groups=1,0;"
    "look=Avatar_Heart,1,0.87,0.87,1,0.3,0.5,0.5,0.5,1,3000,2,0,5,10,2;copy=Avatar_Heart,1,0.87,0.87,1,0.3,0.5,0.5,0.5,1,"
    "3002,2,0,5,10,2";

// Replaces one whole field of kGood, so value must repeat the field's name. The search includes
// the ";" in front and the "=" behind, which keeps organ apart from organs. For gender the ";" is
// at 2, so at is 3 and end is 11, and the result is "v1;", the new field and then ";layer=2"
// onwards. The field must exist in kGood. The last field has no ";" after it, and then nothing is
// appended.
std::string With(const std::string& field, const std::string& value) {
    const std::size_t at = kGood.find(";" + field + "=") + 1;
    const std::size_t end = kGood.find(';', at);
    return kGood.substr(0, at) + value + (end == std::string::npos ? "" : kGood.substr(end));
}

// The error is the parser's own line, without the "error: " that the log puts in front of it.
struct Refusal {
    const char* name;
    std::string text;
    std::string error;
};

// Takes the table of structures from ViewStateTextTest, so that a row which expects an unknown
// name fails on that name and not on a missing table.
class ViewStateRefusals : public ViewStateTextTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ViewStateRefusals, AreRefusedWithTheirErrorLine) {
    ViewState s;
    // A mark that differs from the layer=2 of kGood. If the parser wrote into the state before it
    // had checked the whole text, the last check would find the mark gone.
    s.layer = L::Skeletal;
    std::string error;
    EXPECT_FALSE(ViewStateText::Parse(GetParam().text, s, error));
    EXPECT_EQ(error, GetParam().error);
    EXPECT_EQ(s.layer, L::Skeletal) << "a refused state leaves what it was given alone";
}

// The parser reports the first thing it finds wrong. Fields have a fixed order, so a swapped or
// empty one is named together with the one expected there. Names that are unknown or given twice
// are reported by the structure, other bad values by quoting the field. Numbers inside a field are
// separated by commas, so "0,5" is two numbers and not a grouped one. The rotation 1,1,0,0 has
// length 1.41 and is no turn. Looks must come before copies.
INSTANTIATE_TEST_SUITE_P(
    Table, ViewStateRefusals,
    ::testing::Values(
        Refusal{"Empty", "", "Param error: View state command is empty"},
        Refusal{"Garbage", "state please", "Param error: Not a view state. Raw string: state please"},
        Refusal{"CapitalV", "V1;gender=0", "Param error: Not a view state. Raw string: V1;gender=0"},
        Refusal{"LaterVersion", "v2;gender=0;whatever", "Param error: View state version is not supported: v2"},
        Refusal{"VersionAlone", "v1", "Param error: View state field missing: gender"},
        Refusal{"EmptyField", "v1;", "Param error: View state field expected: gender, but got: "},
        Refusal{"FieldsSwapped", "v1;layer=0;gender=0", "Param error: View state field expected: gender, but got: layer=0"},
        Refusal{"Gender", With("gender", "gender=2"), "Param error: Invalid view state field: gender=2"},
        Refusal{"GenderSpaced", With("gender", "gender= 1"), "Param error: Invalid view state field: gender= 1"},
        Refusal{"SkinLayer", With("layer", "layer=5"), "Param error: Invalid view state field: layer=5"},
        Refusal{"OrganJoints", With("organ", "organ=11"), "Param error: Invalid view state field: organ=11"},
        Refusal{"UnknownStructure", With("structure", "structure=Spleen"), "Param error: No structure named: Spleen"},
        Refusal{"OrganTwice", With("organs", "organs=0:1,0:0"), "Param error: Invalid view state field: organs=0:1,0:0"},
        Refusal{"OrganVisibilityTwo", With("organs", "organs=0:2"), "Param error: Invalid view state field: organs=0:2"},
        Refusal{"ColourShort", With("colours", "colours=Heart:FF80"),
                "Param error: Invalid view state field: colours=Heart:FF80"},
        Refusal{"ColourTwice", With("colours", "colours=Heart:FF8000,Heart:000000"),
                "Param error: Structure given twice: Heart"},
        Refusal{"HiddenUnknown", With("hidden", "hidden=Lung_R"), "Param error: No structure named: Lung_R"},
        Refusal{"IsolatedTwice", With("isolated", "isolated=Heart,Heart"), "Param error: Structure given twice: Heart"},
        Refusal{"XRayAboveOne", With("xray", "xray=1.5"), "Param error: Invalid view state field: xray=1.5"},
        Refusal{"XRayGrouped", With("xray", "xray=0,5"), "Param error: Invalid view state field: xray=0,5"},
        Refusal{"CameraFarAway", With("camera", "camera=0,0,-1001,1,0,0,0"),
                "Param error: Invalid view state field: camera=0,0,-1001,1,0,0,0"},
        Refusal{"CameraNotATurn", With("camera", "camera=0,0,-1,1,1,0,0"),
                "Param error: Invalid view state field: camera=0,0,-1,1,1,0,0"},
        Refusal{"CameraSixNumbers", With("camera", "camera=0,0,-1,1,0,0"),
                "Param error: Invalid view state field: camera=0,0,-1,1,0,0"},
        Refusal{"AvatarNaN", With("avatar", "avatar=NaN,0,1,0"), "Param error: Invalid view state field: avatar=NaN,0,1,0"},
        Refusal{"GroupTwo", With("groups", "groups=1,2"), "Param error: Invalid view state field: groups=1,2"},
        Refusal{"LookShort", With("look", "look=Avatar_Heart,1"), "Param error: Invalid view state field: look=Avatar_Heart,1"},
        Refusal{"LookStrength", With("look", "look=Avatar_Heart,2,0.87,0.87,1,0.3,0.5,0.5,0.5,1,3000,2,0,5,10,2"),
                "Param error: Invalid view state field: look=Avatar_Heart,2,0.87,0.87,1,0.3,0.5,0.5,0.5,1,3000,2,0,5,10,2"},
        Refusal{"LookKeywords", With("look", "look=Avatar_Heart,1,0.87,0.87,1,0.3,0.5,0.5,0.5,1,3000,2,0,5,10,8"),
                "Param error: Invalid view state field: look=Avatar_Heart,1,0.87,0.87,1,0.3,0.5,0.5,0.5,1,3000,2,0,5,10,8"},
        Refusal{"LookAfterCopy", kGood + ";look=Avatar_Bone,1,0,0,1,0,1,1,1,1,2000,0,1,1,0,0",
                "Param error: Invalid view state field: look=Avatar_Bone,1,0,0,1,0,1,1,1,1,2000,0,1,1,0,0"},
        Refusal{"CopyTwice", kGood + ";copy=Avatar_Heart,1,0,0,1,0,1,1,1,1,2000,0,1,1,0,0",
                "Param error: Invalid view state field: copy=Avatar_Heart,1,0,0,1,0,1,1,1,1,2000,0,1,1,0,0"},
        Refusal{"UnknownLastField", kGood + ";zoom=2", "Param error: View state field expected: look, but got: zoom=2"}),
    [](const auto& info) { return std::string(info.param.name); });

// Shows that the base text of the refusals is itself accepted, so that each row made from it fails
// through its changed part and not through something else in kGood.
TEST_F(ViewStateTextTest, TheGoodStateOfTheTableReads) {
    ViewState s;
    std::string error;
    ASSERT_TRUE(ViewStateText::Parse(kGood, s, error)) << error;
    EXPECT_EQ(s.gender, ARAPI::Gender::Female);
    // Biceps_Brachii_L has index 3 in this table, and isolated below gives Heart and
    // Biceps_Brachii_L as 1 and 3, in the order of the text.
    EXPECT_EQ(s.structure, 3);
    EXPECT_EQ(s.isolated, (std::vector<int>{1, 3}));
    EXPECT_EQ(s.copies.size(), 1u);
    EXPECT_EQ(s.groups, (std::vector<bool>{true, false}));
    // The field organs=0:1,2:0 shows organ 0 and hides organ 2, and the heart is the hidden one.
    EXPECT_FALSE(*s.organVisibility->Find(B::heart));
}

}  // namespace
