/*
 * Checks a shared table that ties layer numbers 0 to 31 to names, through lookups both ways, new
 * definitions and bit masks. No test undoes what it defines, so each uses numbers the others
 * expect nothing of: 30 in one, 28 and 29 in another.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

using namespace Engine;

TEST(Layers, TheEngineNamesOnlyItsOwnLayers) {
    EXPECT_EQ(Layers::IndexOf("Default"), 0);
    EXPECT_EQ(Layers::IndexOf("UI"), 1);
    EXPECT_EQ(Layers::IndexOf("NoRayHits"), 4);
    EXPECT_EQ(Layers::NameOf(4), "NoRayHits");
    for (int layer : {2, 3, 5, 31}) EXPECT_EQ(Layers::NameOf(layer), "") << layer;
    for (int layer : {-1, 32}) EXPECT_EQ(Layers::NameOf(layer), "") << layer;
    EXPECT_EQ(Layers::IndexOf(""), -1);
    EXPECT_EQ(Layers::IndexOf("Body"), -1);
}

TEST(Layers, ADefinedLayerIsFoundByNameNumberAndMask) {
    Layers::Define(30, "Thirty");
    Layers::Define(30, "Thirty");  // again: no change
    EXPECT_EQ(Layers::IndexOf("Thirty"), 30);
    EXPECT_EQ(Layers::NameOf(30), "Thirty");
    // An unknown name adds no bit: Thirty gives bit 30, UI bit 1 and Nothing none, so the mask is
    // 0x40000002.
    EXPECT_EQ(static_cast<unsigned>(Layers::Mask({"Thirty", "UI", "Nothing"})), (1u << 30) | (1u << 1));
    Scene scene(0, "layers");
    SceneObject* object = scene.CreateObject("o");
    EXPECT_TRUE(object->SetLayer(std::string_view("Thirty")));
    EXPECT_EQ(object->Layer(), 30);
}

TEST(Layers, ConflictingDefinitionsFailAndChangeNothing) {
    Layers::Define(29, "TwentyNine");
    const struct {
        int layer;
        const char* name;
    } bad[] = {{-1, "Minus"}, {32, "Over"}, {29, "Other"}, {28, "TwentyNine"}, {28, "Default"}, {28, ""}};
    // Each row breaks one rule: number below 0, above 31, number already named, name taken by 29,
    // name taken by 0, empty name.
    for (const auto& c : bad) EXPECT_THROW(Layers::Define(c.layer, c.name), std::invalid_argument) << c.layer << c.name;
    EXPECT_EQ(Layers::NameOf(29), "TwentyNine");
    EXPECT_EQ(Layers::NameOf(28), "");
    EXPECT_EQ(Layers::IndexOf("Other"), -1);
}
