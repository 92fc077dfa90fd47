// Seeds of the version-5 node and geometry readers: old-layout 5800 files with nodes of every
// attribute kind, camera blocks of each version step, legacy mesh fields and texture layers,
// and the hostile cases: child-name rings, a shape index past its base, a texture position past
// the geometry's textures, a huge UV count and a colour index past the colours.
#include "../seedwriters.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekz/ekzio.h"

#include "../../cpp/fileio/ekz/handgeometry6.h"
#include "../../cpp/fileio/ekz/handlegacy.h"

#include <string>

namespace
{
using namespace handlegacy;
using handfile::Doubles;
using handfile::Ints;
using handfile::Pair;

// Counts a file only once it is written, so after a failure pWritten still tells how many seeds of
// this set succeeded.
bool WriteFile(const std::string& pPath, const Body& pBody, int& pWritten)
{
    if (!handlegacy::WriteVersion5File(pPath, true, pBody))
        return false;
    ++pWritten;
    return true;
}

// Writes one "Children" field with one or two values. Children are given by name only, so a name
// may point to a node written later, or to none.
void Children(EkzIO& pIO, const char* pFirst, const char* pSecond = nullptr)
{
    pIO.FieldWriteBegin("Children");
    pIO.FieldWriteS(pFirst);
    if (pSecond)
        pIO.FieldWriteS(pSecond);
    pIO.FieldWriteEnd();
}

// Four points forming two triangles that share an edge. The per-vertex and per-corner arrays of
// the callers are sized to this: four vertices, two polygons, six polygon corners.
void Triangles(EkzIO& pIO)
{
    Doubles(pIO, "Vertices", {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0});
    // A negative entry closes a polygon and stores -(index + 1), so -3 stands for vertex 2 and the
    // list reads as 0, 1, 2 and 1, 3, 2.
    Ints(pIO, "PolygonVertexIndex", {0, 1, -3, 1, 3, -3});
}

void Kinds(EkzIO& pIO)
{
    // The group comes first and refers to nodes that the loop below writes, so its links are
    // forward references. It asks for "Model::LIMB" as a child but looks at "Model::Limb"; the
    // loop writes only the second spelling, so the child name differs from the node's in case.
    OldModel(pIO, "Model::Group",
             [](EkzIO& pIn)
             {
                 Children(pIn, "Model::Null", "Model::LIMB");
                 pIn.FieldWriteC("Hidden", "True");
                 pIn.FieldWriteCH("Shading", 'T');
                 pIn.FieldWriteS("LookAtModel", "Model::Limb");
                 pIn.FieldWriteS("UpVectorModel", "Model::Null");
                 Block(pIn, "Limits", [](EkzIO& pLimits) { pLimits.FieldWriteD("SXDefault", 2.0); });
                 Block(pIn, "Pivots",
                       [](EkzIO& pPivots)
                       {
                           Block(pPivots, "Package",
                                 [](EkzIO& pSet) { handfile::Double3(pSet, "RotationPivot", 1.0, 2.0, 3.0); });
                       });
             });
    for (const char* lType : {"Null", "Marker", "OpticalMarker", "IKEffector", "FKEffector", "Root", "Limb",
                              "LimbNode", "Effector", "Light", "CameraSwitcher", "Optical", "Mesh", "Other"})
    {
        const std::string lName = std::string("Model::") + lType;
        // The body captures lType by reference, and both it and lName end with this turn of the
        // loop, so the body has to run before OldModel returns.
        OldModel(pIO, lName.c_str(),
                 [&](EkzIO& pIn)
                 {
                     pIn.FieldWriteC("Type", lType);
                     UserProperty(pIn, "Aim", "Vector", {1.0, 2.0, 3.0});
                 });
    }
}

void Cameras(EkzIO& pIO)
{
    // Two pairs of neighbouring versions, 116/117 and 209/210, with 150 between them. The other
    // fields are the same for each camera, so only the version and the node name tell the files'
    // blocks apart.
    for (int lVersion : {116, 117, 150, 209, 210})
    {
        const std::string lName = "Model::Camera" + std::to_string(lVersion);
        OldModel(pIO, lName.c_str(),
                 [&](EkzIO& pIn)
                 {
                     pIn.FieldWriteC("Type", "Camera");
                     pIn.FieldWriteI("Version", lVersion);
                     pIn.FieldWriteD("AspectW", 320.5);
                     pIn.FieldWriteD("AspectH", 200.0);
                     pIn.FieldWriteC("FormatName", "PAL");
                     pIn.FieldWriteC("ApertureFormat", "Imax");
                     pIn.FieldWriteS("BackgroundTexture", "plate.png");
                     pIn.FieldWriteS("Media", "Video::clip");
                     Block(pIn, "CameraAndLens",
                           [](EkzIO& pLens)
                           {
                               // One field with four values, two integers and then two doubles;
                               // their order is their only label.
                               pLens.FieldWriteBegin("DepthOfField");
                               pLens.FieldWriteI(1);
                               pLens.FieldWriteI(0);
                               pLens.FieldWriteD(3.5);
                               pLens.FieldWriteD(200.0);
                               pLens.FieldWriteEnd();
                               pLens.FieldWriteI("UseOverSamplingTime", 0);
                           });
                 });
    }
    // A textured mesh without a "Type" field. Its texture carries the same file name, plate.png,
    // that the cameras above give as their background.
    OldModel(pIO, "Model::Board",
             [](EkzIO& pIn)
             {
                 Triangles(pIn);
                 pIn.FieldWriteS("Texture", "Texture::plate.png");
             });
}

void LegacyMesh(EkzIO& pIO)
{
    OldModel(pIO, "Model::Mesh",
             [](EkzIO& pIn)
             {
                 pIn.FieldWriteI("GeometryVersion", 123);
                 Triangles(pIn);
                 // Twelve numbers make four normals, one for each vertex of Triangles.
                 Doubles(pIn, "Normals", {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1});
                 Ints(pIn, "PolygonGroup", {1, 2});
                 Block(pIn, "VertexColorInfo",
                       [](EkzIO& pColors)
                       {
                           pColors.FieldWriteC("MappingInformationType", "ByVertice");
                           // Eight numbers make two colours of four components, so the valid
                           // indices are 0 and 1. The index list has one entry per vertex, and its
                           // third, 9, lies past the colours.
                           Doubles(pColors, "Colors", {1, 0, 0, 1, 0, 1, 0, 1});
                           Ints(pColors, "ColorIndex", {0, 1, 9, 1});
                       });
                 pIn.FieldWriteS("Material", "Material::Red");
                 pIn.FieldWriteS("Texture", "Texture::Brick");
                 pIn.FieldWriteC("MaterialAssignation", "ByPolygon");
                 // One entry per polygon. The mesh names a single material, so 0 finds it and 3
                 // does not; "TextureId" below does the same with 0 and 5 against its single
                 // texture.
                 Ints(pIn, "Materials", {0, 3});
                 pIn.FieldWriteC("TextureMode", "ByPolygon");
                 Ints(pIn, "TextureId", {0, 5});
                 Block(pIn, "GeometryUVInfo",
                       [](EkzIO& pUV)
                       {
                           pUV.FieldWriteI("UVType", 1);
                           // Six numbers make three UV pairs, indices 0 to 2. The index list has
                           // six entries, one per polygon corner, and the fifth, 7, is past the
                           // pairs.
                           Doubles(pUV, "TextureUV", {0, 0, 1, 0, 0, 1});
                           Ints(pUV, "TextureVertexIndex", {0, 1, 2, 1, 7, 2});
                       });
                 // The shape moves two points: 99, which is far past the four vertices of the
                 // mesh, and 1, which exists. The bad index comes first, so a reader meets it
                 // before the good one.
                 handfile::Shape(pIn, "Shape::Bad", {99, 1}, {5, 5, 5, 0, 0, 2});
                 // A second shape block with neither a name nor indices, holding just one normal.
                 Block(pIn, "Shape", [](EkzIO& pShape) { Doubles(pShape, "Normals", {1, 1, 1}); });
             });
}

void TextureLayers(EkzIO& pIO)
{
    OldModel(pIO, "Model::Tiles",
             [](EkzIO& pIn)
             {
                 Triangles(pIn);
                 pIn.FieldWriteS("Texture", "Texture::first");
                 pIn.FieldWriteS("Texture", "Texture::second");
                 // The three layers step through the modes: case 0 has texture mode 2 and UV mode
                 // 4, case 1 has 6 and 6, case 2 has 6 and 8.
                 for (int lCase = 0; lCase < 3; ++lCase)
                     Block(pIn, "GeometryLayer",
                           [&](EkzIO& pLayer)
                           {
                               Block(pLayer, "LayerTextureInfo",
                                     [&](EkzIO& pInfo)
                                     {
                                         pInfo.FieldWriteI("TextureMode", lCase == 0 ? 2 : 6);
                                         // The mesh names two textures, so {1, 0} picks both in
                                         // reverse order, while 7 in the last case is past them.
                                         // The vector type is spelled out because a conditional
                                         // expression cannot choose between bare braced lists.
                                         Ints(pInfo, "TextureId", lCase == 2 ? std::vector<int>{7, 0}
                                                                             : std::vector<int>{1, 0});
                                         pInfo.FieldWriteI("UVMode", 4 + lCase * 2);
                                         // The count claims a billion, yet "UV" below holds two
                                         // pairs. A reader that sized its storage by this number
                                         // instead of the values present would ask for gigabytes.
                                         pInfo.FieldWriteI("UVCount", 1000000000);
                                         Doubles(pInfo, "UV", {0, 0, 1, 1});
                                         // One entry per polygon corner; only 0 and 1 have a pair
                                         // behind them, 2 to 5 do not.
                                         Ints(pInfo, "UVId", {0, 1, 2, 3, 4, 5});
                                     });
                           });
             });
    OldModel(pIO, "Model::Sheet",
             [](EkzIO& pIn)
             {
                 pIn.FieldWriteC("Type", "Nurb");
                 pIn.FieldWriteI("NurbVersion", 100);
                 pIn.FieldWriteBegin("Form");
                 pIn.FieldWriteC("Closed");
                 pIn.FieldWriteC("Closed");
                 pIn.FieldWriteEnd();
                 Pair(pIn, "NurbOrder", 2, 2);
                 Pair(pIn, "Dimensions", 2, 2);
                 // Sixteen numbers make the 2 by 2 control points with four components each. Each
                 // knot vector below has four knots, the two points of its direction plus the
                 // order 2; change these sizes together.
                 Doubles(pIn, "Points", {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1});
                 Ints(pIn, "MultiplicityU", {2, 2});
                 Ints(pIn, "MultiplicityV", {2, 2});
                 Doubles(pIn, "KnotVectorU", {0, 0, 1, 1});
                 Doubles(pIn, "KnotVectorV", {0, 0, 1, 1});
                 pIn.FieldWriteS("Material", "Material::Sheet");
             });
}

// Each node names the next as its child and the last names the first: with pLength 3, R0 holds R1,
// R1 holds R2 and R2 holds R0. No node of the ring is without a parent, so a search for a root
// finds none there. A length of 0 writes no ring, as the modulo sits inside the loop.
void Ring(EkzIO& pIO, int pLength)
{
    for (int i = 0; i < pLength; ++i)
    {
        const std::string lName = "Model::R" + std::to_string(i);
        const std::string lChild = "Model::R" + std::to_string((i + 1) % pLength);
        OldModel(pIO, lName.c_str(), [&](EkzIO& pIn) { Children(pIn, lChild.c_str()); });
    }
    // A plain node that no other names as a child, so the scene also has something outside the
    // ring.
    OldModel(pIO, "Model::Outside");
}

bool WriteSeeds(const std::string& pFolder, int& pWritten)
{
    // The chain stops at the first file that fails. The ring seeds need a lambda to fix the
    // length, since a body takes only the EkzIO.
    return WriteFile(pFolder + "/ekz5-kinds.ekz", Kinds, pWritten) &&
           WriteFile(pFolder + "/ekz5-cameras.ekz", Cameras, pWritten) &&
           WriteFile(pFolder + "/ekz5-legacymesh.ekz", LegacyMesh, pWritten) &&
           WriteFile(pFolder + "/ekz5-texturelayers.ekz", TextureLayers, pWritten) &&
           WriteFile(pFolder + "/ekz5-ring2.ekz", [](EkzIO& pIO) { Ring(pIO, 2); }, pWritten) &&
           WriteFile(pFolder + "/ekz5-ring3.ekz", [](EkzIO& pIO) { Ring(pIO, 3); }, pWritten);
}
} // namespace

EKZ_SEED_WRITER(ekz5nodes, WriteSeeds);
