// Seeds of the version-5 reader target's takes, settings and rig links: an old-layout 5800 file
// with two takes of one name, time warps (one id twice), channels of more children than the
// property has values and entries of unknown objects; producer cameras in the settings; legacy
// links to nodes that exist and do not; a character whose links and control set name nodes; and
// gobos with and without switches.
#include "../seedwriters.h"

#include "../../cpp/fileio/ekz/handgeometry6.h"
#include "../../cpp/fileio/ekz/handlegacy.h"
#include "../../cpp/fileio/ekz/handtakes6.h"

namespace
{
using handfile::Block;
using handlegacy::Field;
using handtakes6::Keys;

// Writes a field whose own value is pName and whose block is filled by pInner. Two callers pass an
// empty Body, for entries that have a name and nothing more.
void Named(EkzIO& pIO, const char* pField, const char* pName, const handfile::Body& pInner)
{
    Field(
        pIO, pField, [&](EkzIO& pOut) { pOut.FieldWriteS(pName); }, pInner);
}

void Takes(EkzIO& pIO)
{
    // Kept in a variable because two takes share it: both get exactly the same warps and channels,
    // and differ in nothing but their position.
    const handfile::Body lTake = [](EkzIO& pTake)
    {
        Block(pTake, "TimeWarps",
              [](EkzIO& pWarps)
              {
                  pWarps.FieldWriteI("Version", 100);
                  // Both turns write the id 3, which makes the duplicate.
                  for (int i = 0; i < 2; ++i)
                      Field(
                          pWarps, "TW", [](EkzIO& pOut) { pOut.FieldWriteI(3); },
                          [](EkzIO& pOut) {
                              handtakes6::Channel(pOut, "warp", {}, Keys{EkzTime(0), 3, 0.0f});
                          });
              });
        Named(pTake, "Model", "Model::A",
              [](EkzIO& pOut)
              {
                  // Five children are listed, two more than the usual X, Y and Z.
                  handtakes6::Channel(pOut, "T", {"X", "Y", "Z", "W", "V"}, Keys{EkzTime(0), 2, 1.0f});
                  handtakes6::Channel(pOut, "Visibility", {}, Keys{EkzTime(0), 2, 1.0f});
              });
        // This name has no "Model::" prefix, and Scene writes no node called so. The material and
        // the constraint below are likewise absent from the scene.
        Named(pTake, "Model", "Camera Switcher",
              [](EkzIO& pOut) {
                  handtakes6::Channel(pOut, "Camera Index", {}, Keys{EkzTime(0), 2, 1.0f});
              });
        Named(pTake, "Material", "Material::ghost",
              [](EkzIO& pOut) {
                  handtakes6::Channel(pOut, "Diffuse", {"X"}, Keys{EkzTime(0), 1, 1.0f});
              });
        Named(pTake, "Constraint", "Constraint::none", handfile::Body());
    };
    Block(pIO, "Takes",
          [&](EkzIO& pOut)
          {
              // The current take is chosen by a name that two of the three takes carry, so the
              // name alone does not settle which one is meant.
              pOut.FieldWriteS("Current", "twice");
              Named(pOut, "Take", "twice", lTake);
              Named(pOut, "Take", "twice", lTake);
              // This take has no content of its own, only the name of a file in the folder above.
              Named(pOut, "Take", "side", [](EkzIO& pIn) { pIn.FieldWriteS("FileName", "../outside.tak"); });
          });
}

// Model::A and Model::B come first, and the later sections refer to them by name, with or without
// the "Model::" prefix. The takes come last, so their entries for Model::A find a node that is
// already written.
void Scene(EkzIO& pIO)
{
    handlegacy::OldModel(pIO, "Model::A",
                         [](EkzIO& pOut)
                         {
                             handfile::Doubles(pOut, "Vertices", {0, 0, 0, 1, 0, 0, 1, 1, 0});
                             handfile::Ints(pOut, "PolygonVertexIndex", {0, 1, -3});
                             // The same link is written twice, once to the light below and once to
                             // a node that the scene lacks.
                             for (const char* lLinked : {"Model::B", "Model::nowhere"})
                                 Named(pOut, "Link", lLinked,
                                       [](EkzIO& pIn)
                                       {
                                           // The mesh has vertices 0 to 2, so 9 is out of range.
                                           // There are also three indices but one weight, so the
                                           // two lists cannot be walked in step by the length of
                                           // the first.
                                           handfile::Ints(pIn, "Indexes", {0, 2, 9});
                                           handfile::Doubles(pIn, "Weights", {1.0});
                                           // The associated model is the mesh itself, the same
                                           // node that holds the link.
                                           Field(pIn, "AssociateModel",
                                                 [](EkzIO& pName) { pName.FieldWriteS("Model::A"); });
                                       });
                         });
    handlegacy::OldModel(pIO, "Model::B", [](EkzIO& pOut) { pOut.FieldWriteC("Type", "Light"); });
    Block(pIO, "CHARACTER",
          [](EkzIO& pOut)
          {
              Block(pOut, "REFERENCE", [](EkzIO& pIn) { pIn.FieldWriteS("MODEL", "Model::A"); });
              // This link names its node as plain "B", while "REFERENCE" above uses the full
              // "Model::A"; the character thus mixes both spellings.
              Block(pOut, "GAMEMODEPARENT",
                    [](EkzIO& pIn)
                    { Named(pIn, "LINK", "", [](EkzIO& pLink) { pLink.FieldWriteS("MODEL", "B"); }); });
              Block(pOut, "CONTROLSET",
                    [](EkzIO& pSet)
                    {
                        pSet.FieldWriteI("TYPE", 7);
                        Block(pSet, "BASE",
                              [](EkzIO& pIn) {
                                  // The link's own name carries a prefix, "x::", before "Hips".
                                  Named(pIn, "LINK", "x::Hips",
                                        [](EkzIO& pLink) { pLink.FieldWriteS("MODEL", "B"); });
                              });
                        Block(pSet, "EFFECTOR",
                              [](EkzIO& pIn)
                              {
                                  // Two links without a value on the field itself: the first has
                                  // only a "NAME" and no model, the second only a "MODEL" and no
                                  // name.
                                  Block(pIn, "LINK",
                                        [](EkzIO& pLink) { pLink.FieldWriteS("NAME", "Unknown"); });
                                  Block(pIn, "LINK",
                                        [](EkzIO& pLink) { pLink.FieldWriteS("MODEL", "Model::A"); });
                              });
                    });
          });
    Block(pIO, "Settings",
          [](EkzIO& pOut)
          {
              // The first camera has the "Model::" prefix and a position; the second has neither.
              Named(pOut, "Camera", "Model::Producer Top",
                    [](EkzIO& pIn) {
                        handfile::Doubles(pIn, "Position", {1, 2, 3});
                    });
              Named(pOut, "Camera", "Producer Nowhere", handfile::Body());
          });
    Block(pIO, "GoboManager",
          [](EkzIO& pOut)
          {
              Block(pOut, "Gobo", [](EkzIO& pIn) { pIn.FieldWriteS("GoboName", "g"); });
              // Ties the light Model::B to the gobo "g" declared just above: first value the
              // light, second the gobo.
              pOut.FieldWriteBegin("LightGobo");
              pOut.FieldWriteS("Model::B");
              pOut.FieldWriteS("g");
              pOut.FieldWriteEnd();
              // The same field again with no values, so a reader that expects two names finds
              // none.
              pOut.FieldWriteBegin("LightGobo");
              pOut.FieldWriteEnd();
          });
    Takes(pIO);
}

bool WriteSeeds(const std::string& pFolder, int& pWritten)
{
    // One scene in both encodings, binary first; a failure there returns before the ASCII file is
    // begun.
    for (bool lBinary : {true, false})
    {
        if (!handlegacy::WriteVersion5File(pFolder + (lBinary ? "/ekz5-takes.ekz" : "/ekz5-takes-ascii.ekz"),
                                           lBinary, Scene))
            return false;
        ++pWritten;
    }
    return true;
}
} // namespace

EKZ_SEED_WRITER(ekz5takes, WriteSeeds);
