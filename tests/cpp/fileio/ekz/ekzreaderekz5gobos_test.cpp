// The version-5 reader's "GoboManager" block: assigned lights take their gobo's image and
// projection switches; other assignments change nothing.
#include "ekzsdk/fileio/ekz/ekzreaderekz5.h"

#include "ekzsdk/scene/geometry/ekzlight.h"

#include "fileio/ekz/handlegacy.h"
#include "fileio/ekz/reader5fixture.h"

#include <gtest/gtest.h>

#include <initializer_list>

using namespace handlegacy;

namespace
{
// Adds a light lookup to the shared reader fixture; the records a test needs are written by the
// free functions below.
class EkzReaderEkz5GobosTest : public EkzReader5Fixture
{
protected:
    // Takes the node's name without its "Model::" type. The result is null when no node has that
    // name, so the test asserts on it before it reads a property.
    EkzLight* Light(const char* pName)
    {
        EkzNode* lNode = Node(pName);
        return lNode ? lNode->GetLight() : nullptr;
    }
};

// A gobo record; without switches no "DrawComponent" is written.
void Gobo(EkzIO& pIO, const char* pName, const char* pPath, std::initializer_list<bool> pSwitches)
{
    Block(pIO, "Gobo",
          [&](EkzIO& pOut)
          {
              pOut.FieldWriteI("Version", 250);
              pOut.FieldWriteS("GoboName", pName);
              pOut.FieldWriteS("GoboPath", pPath);
              // This return leaves only the lambda, so "DrawComponent" is absent from the record
              // rather than present with no values.
              if (pSwitches.size() == 0)
                  return;
              pOut.FieldWriteBegin("DrawComponent");
              // The order of the values carries their meaning: ground projection, volumetric
              // light, front-facing volumetric light.
              for (bool lSwitch : pSwitches)
                  pOut.FieldWriteB(lSwitch);
              pOut.FieldWriteEnd();
          });
}

void Assign(EkzIO& pIO, const char* pLight, const char* pGobo)
{
    // One field holds both names, the light first and the gobo second. They are written as given,
    // so the caller decides whether a name carries its type.
    pIO.FieldWriteBegin("LightGobo");
    pIO.FieldWriteS(pLight);
    pIO.FieldWriteS(pGobo);
    pIO.FieldWriteEnd();
}
} // namespace

TEST_F(EkzReaderEkz5GobosTest, AssignedLightsTakeTheFirstGoboOfTheirName)
{
    ASSERT_TRUE(Read("gobos.ekz",
                     [](EkzIO& pIO)
                     {
                         for (const char* lLamp : {"Model::lamp", "Model::plain", "Model::twice"})
                             OldModel(pIO, lLamp, [](EkzIO& pIn) { pIn.FieldWriteC("Type", "Light"); });
                         OldModel(pIO, "Model::cam", [](EkzIO& pIn) { pIn.FieldWriteC("Type", "Camera"); });
                         Block(pIO, "GoboManager",
                               [](EkzIO& pOut)
                               {
                                   // Once its type is dropped this gobo is called "spots" as well.
                                   // The next record has another path and all three switches
                                   // reversed, so each check on the lamp would fail if the second
                                   // record won.
                                   Gobo(pOut, "gobo::spots", "spots.png", {true, false, true});
                                   Gobo(pOut, "spots", "second.png", {false, true, false});
                                   Gobo(pOut, "bare", "bare.png", {});
                                   Assign(pOut, "Model::lamp", "spots");
                                   // A camera cannot take a gobo; the assignment must pass without
                                   // making the read fail.
                                   Assign(pOut, "Model::cam", "spots");
                                   // No gobo has this name, so the light keeps its file name
                                   // untouched.
                                   Assign(pOut, "Model::plain", "missing");
                                   // The later assignment wins; a gobo without switches projects nothing.
                                   Assign(pOut, "Model::twice", "spots");
                                   Assign(pOut, "Model::twice", "bare");
                               });
                     }));
    EkzLight* lLamp = Light("lamp");
    ASSERT_NE(lLamp, nullptr);
    EXPECT_STREQ(lLamp->FileName.Get().Buffer(), "spots.png");
    EXPECT_TRUE(lLamp->DrawGroundProjection.Get());
    EXPECT_FALSE(lLamp->DrawVolumetricLight.Get());
    EXPECT_TRUE(lLamp->DrawFrontFacingVolumetricLight.Get());

    EkzLight* lPlain = Light("plain");
    ASSERT_NE(lPlain, nullptr);
    EXPECT_STREQ(lPlain->FileName.Get().Buffer(), "");

    EkzLight* lTwice = Light("twice");
    ASSERT_NE(lTwice, nullptr);
    EXPECT_STREQ(lTwice->FileName.Get().Buffer(), "bare.png");
    // "spots" had this switch and the front-facing one on, so these two checks show that "bare"
    // cleared them and did not merely replace the path.
    EXPECT_FALSE(lTwice->DrawGroundProjection.Get());
    EXPECT_FALSE(lTwice->DrawVolumetricLight.Get());
    EXPECT_FALSE(lTwice->DrawFrontFacingVolumetricLight.Get());
}
