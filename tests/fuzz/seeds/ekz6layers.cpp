// Seeds of the version-6 reader's layer elements, deformers and rig objects: a mesh with an
// element of every kind and the texture records of several channels, counts and indices that
// do not fit, "Layer" blocks past the layers there, "Link" clusters, skins and clusters,
// characters with named and positional links, bind and rest poses, and a character pose.
#include "../seedwriters.h"

#include "../../cpp/fileio/ekz/handgeometry6.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekziofileheaderinfo.h"

#include <string>
#include <vector>

using namespace handfile;

namespace
{
// Writes one layer element. The number after its name is 0 each time, even when a mesh has two
// elements of one kind. pInner adds the arrays after the mapping and reference fields.
void Element(EkzIO& pIO, const char* pName, const char* pMapping, const char* pReference, const Body& pInner)
{
    pIO.FieldWriteBegin(pName);
    pIO.FieldWriteI(0);
    pIO.FieldWriteBlockBegin();
    pIO.FieldWriteI("Version", 102);
    pIO.FieldWriteS("Name", "Element::Seed");
    pIO.FieldWriteC("MappingInformationType", pMapping);
    pIO.FieldWriteC("ReferenceInformationType", pReference);
    pInner(pIO);
    pIO.FieldWriteBlockEnd();
    pIO.FieldWriteEnd();
}

// Each entry pairs an element type with a typed index. Neither these nor pNumber are checked,
// which lets the callers write layers and indices that do not exist.
void Layer(EkzIO& pIO, int pNumber, const std::vector<std::pair<const char*, int>>& pEntries)
{
    pIO.FieldWriteBegin("Layer");
    pIO.FieldWriteI(pNumber);
    pIO.FieldWriteBlockBegin();
    pIO.FieldWriteI("Version", 100);
    for (const auto& lEntry : pEntries)
        Block(pIO, "LayerElement",
              [&](EkzIO& pIn)
              {
                  pIn.FieldWriteC("Type", lEntry.first);
                  pIn.FieldWriteI("TypedIndex", lEntry.second);
              });
    pIO.FieldWriteBlockEnd();
    pIO.FieldWriteEnd();
}

// pType is used twice, as the name of the column and as its type.
void UserDataColumn(EkzIO& pIO, const char* pType, const Body& pValues)
{
    Block(pIO, "UserDataArray",
          [&](EkzIO& pIn)
          {
              pIn.FieldWriteS("UserDataName", pType);
              pIn.FieldWriteS("UserDataType", pType);
              pValues(pIn);
          });
}

// The body of the "Model::Skinned" mesh: first the geometry, then the elements, then the layers
// that refer to them by type and index, and last the old-style links.
void Elements(EkzIO& pIO)
{
    QuadMesh(pIO);
    Element(pIO, "LayerElementNormal", "ByPolygonVertex", "IndexToDirect",
            [](EkzIO& p)
            {
                // Six numbers are two normals, so the valid indices are 0 and 1. The last entry
                // below, 2, is one past the end.
                Doubles(p, "Normals", {0, 0, 1, 0, 1, 0});
                Ints(p, "NormalsIndex", {0, 1, 1, 0, 1, 0, 2});
            });
    // Three vectors, where the other elements mapped by polygon list two values.
    Element(pIO, "LayerElementBinormal", "ByPolygon", "Direct",
            [](EkzIO& p) { Doubles(p, "Binormals", {1, 0, 0, 1, 0, 0, 1, 0, 0}); });
    Element(pIO, "LayerElementTangent", "ByVertice", "Index",
            [](EkzIO& p)
            {
                Doubles(p, "Tangents", {1, 0, 0});
                // There is one tangent, so 0 is the only valid index; -1 falls below the array.
                Ints(p, "TangentsIndex", {0, -1, 0, 0});
            });
    Element(pIO, "LayerElementMaterial", "ByPolygon", "IndexToDirect", [](EkzIO& p) { Ints(p, "Materials", {0, 1}); });
    // A second material element whose "Materials" field is there but has no values. "AllSame"
    // needs one entry, and none can be read.
    Element(pIO, "LayerElementMaterial", "AllSame", "IndexToDirect",
            [](EkzIO& p)
            {
                p.FieldWriteBegin("Materials");
                p.FieldWriteEnd();
            });
    Element(pIO, "LayerElementPolygonGroup", "ByPolygon", "Index", [](EkzIO& p) { Ints(p, "PolygonGroup", {4, -2}); });
    Element(pIO, "LayerElementColor", "ByPolygonVertex", "IndexToDirect",
            [](EkzIO& p)
            {
                // Eight numbers are two colours of four parts each. Index 9 at the end of the next
                // list points well past them.
                Doubles(p, "Colors", {1, 0, 0, 1, 0, 1, 0, 1});
                Ints(p, "ColorIndex", {0, 1, 1, 0, 0, 1, 9});
            });
    Element(pIO, "LayerElementUV", "ByPolygonVertex", "IndexToDirect",
            [](EkzIO& p)
            {
                Doubles(p, "UV", {0, 0, 1, 0, 1, 1});
                Ints(p, "UVIndex", {0, 1, 2, 0, 1, 2, 0});
            });
    // Three numbers make one and a half UV pairs, so the count cannot be divided evenly.
    Element(pIO, "LayerElementBumpUV", "ByVertice", "Direct", [](EkzIO& p) { Doubles(p, "UV", {0, 0, 1}); });
    Element(pIO, "LayerElementSmoothing", "ByPolygon", "Direct", [](EkzIO& p) { Ints(p, "Smoothing", {1, 0}); });
    Element(pIO, "LayerElementVisibility", "ByEdge", "Direct", [](EkzIO& p) { Ints(p, "Visibility", {1, 0, 1}); });
    Element(pIO, "LayerElementEdgeCrease", "ByEdge", "Direct", [](EkzIO& p) { Doubles(p, "EdgeCrease", {0.5}); });
    Element(pIO, "LayerElementVertexCrease", "ByVertice", "Direct",
            [](EkzIO& p) { Doubles(p, "VertexCrease", {0, 0.5, 1, 0}); });
    Element(pIO, "LayerElementHole", "ByPolygon", "Direct", [](EkzIO& p) { Ints(p, "Hole", {0, 1}); });
    Element(pIO, "LayerElementUserData", "ByVertice", "Direct",
            [](EkzIO& p)
            {
                // Between two proper columns stands a "UserDataArray" field with neither value nor
                // block. The float column has four values and the integer column only three, so
                // the columns differ in length.
                p.FieldWriteI("UserDataId", 3);
                UserDataColumn(p, "Float", [](EkzIO& pIn) { Doubles(pIn, "UserData", {0.5, 1, 2, 3}); });
                p.FieldWriteBegin("UserDataArray");
                p.FieldWriteEnd();
                UserDataColumn(p, "Integer", [](EkzIO& pIn) { Ints(pIn, "UserData", {1, 2, 3}); });
            });
    // The column names a type that does not exist, so its values cannot be interpreted by it.
    Element(pIO, "LayerElementUserData", "ByVertice", "Direct",
            [](EkzIO& p) { UserDataColumn(p, "NoSuchType", [](EkzIO& pIn) { Ints(pIn, "UserData", {1}); }); });
    // Each of the three names gets two elements, six in all. The first form is mapped by polygon
    // with ids 0 and -1; the second has a single id, 7, for the whole mesh.
    for (const char* lTexture : {"LayerElementTexture", "LayerElementEmissive_Textures", "LayerElementBumpTextures"})
    {
        Element(pIO, lTexture, "ByPolygon", "IndexToDirect",
                [](EkzIO& p)
                {
                    // The tab belongs to the string, so an exact comparison with "Screen" fails.
                    p.FieldWriteC("BlendMode", "Screen\t");
                    p.FieldWriteD("TextureAlpha", 1.5);
                    Ints(p, "TextureId", {0, -1});
                });
        Element(pIO, lTexture, "AllSame", "Direct", [](EkzIO& p) { Ints(p, "TextureId", {7}); });
    }
    // The ordinary case: one entry per type, each with index 0. The emissive and bump textures are
    // written above but not listed here.
    Layer(pIO, 0,
          {{"LayerElementNormal", 0}, {"LayerElementBinormal", 0}, {"LayerElementTangent", 0},
           {"LayerElementMaterial", 0}, {"LayerElementPolygonGroup", 0}, {"LayerElementColor", 0},
           {"LayerElementUV", 0}, {"LayerElementSmoothing", 0}, {"LayerElementVisibility", 0},
           {"LayerElementEdgeCrease", 0}, {"LayerElementVertexCrease", 0}, {"LayerElementHole", 0},
           {"LayerElementUserData", 0}, {"LayerElementTexture", 0}, {"LayerElementBumpUV", 0}});
    // Jumps from layer 0 to layer 3. Material index 1 is one past 0, the number both material
    // elements carry, and texture index 5 is beyond the two elements written under that name.
    Layer(pIO, 3, {{"LayerElementMaterial", 1}, {"LayerElementTexture", 5}, {"NoSuchType", 0}});
    // Filling in the layers up to this number would take more than two billion of them.
    Layer(pIO, 2147483647, {{"LayerElementMaterial", 0}});
    // Both the layer number and the typed index are negative, which a check against an upper limit
    // alone would miss.
    Layer(pIO, -1, {{"LayerElementUserData", -4}});
    for (const char* lLink : {"Model::Hips", ""})
    {
        pIO.FieldWriteBegin("Link");
        pIO.FieldWriteC(lLink);
        pIO.FieldWriteBlockBegin();
        pIO.FieldWriteC("Mode", "Total1");
        // Three indices, one of them negative, but only one weight. The indices therefore cannot
        // be used to count through the weights.
        Ints(pIO, "Indexes", {0, -5, 3});
        Doubles(pIO, "Weights", {1.0});
        // Only 3 numbers here, while the associate model's "Transform" below has the 16 of a full
        // 4 by 4 matrix.
        Doubles(pIO, "Transform", {1, 0, 0});
        pIO.FieldWriteBegin("AssociateModel");
        // No object of this name is written in Rig, so the reference leads nowhere.
        pIO.FieldWriteC("Model::Root");
        pIO.FieldWriteBlockBegin();
        Doubles(pIO, "Transform", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
        pIO.FieldWriteBlockEnd();
        pIO.FieldWriteEnd();
        pIO.FieldWriteBlockEnd();
        pIO.FieldWriteEnd();
    }
}

// A null pName leaves the field without a value, so the link can be placed only by its position in
// the block. Either way the link points at "Model::Hips".
void CharacterLink(EkzIO& pIO, const char* pName)
{
    pIO.FieldWriteBegin("LINK");
    if (pName)
        pIO.FieldWriteC(pName);
    pIO.FieldWriteBlockBegin();
    pIO.FieldWriteC("NAME", "Model::Hips");
    pIO.FieldWriteD("TOFFSETX", 1.0);
    pIO.FieldWriteD("SOFFSETZ", 2.0);
    Block(pIO, "ROTATIONSPACE",
          [](EkzIO& pIn)
          {
              Double3(pIn, "PRE", 1, 2, 3);
              pIn.FieldWriteI("ORDER", 99);
              Double3(pIn, "MIN", -1, -1, -1);
          });
    pIO.FieldWriteBlockEnd();
    pIO.FieldWriteEnd();
}

// Writes all objects of the file. A new one also needs its count in Definitions raised, and in
// Connections it is known by its full name.
void Rig(EkzIO& pIO)
{
    Object6(pIO, "Model", "Model::Hips", "LimbNode", Body());
    Object6(pIO, "Model", "Model::Skinned", "Mesh", Elements);
    Object6(pIO, "Deformer", "Deformer::Skin", "Skin", [](EkzIO& p) { p.FieldWriteD("Link_DeformAcuracy", 10); });
    Object6(pIO, "Deformer", "SubDeformer::Cluster", "Cluster",
            [](EkzIO& p)
            {
                // One weight for three indices, the last of them negative.
                Ints(p, "Indexes", {0, 1, -1});
                Doubles(p, "Weights", {0.5});
                // A full matrix of 16 numbers; the 1, 2, 3 in its last row are the translation.
                Doubles(p, "TransformLink", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1});
                // The block is opened and closed with nothing inside, and the field has no name
                // before it, unlike the one in Elements.
                p.FieldWriteBegin("AssociateModel");
                p.FieldWriteBlockBegin();
                p.FieldWriteBlockEnd();
                p.FieldWriteEnd();
            });
    Object6(pIO, "Deformer", "Deformer::Cache", "VertexCacheDeformer", [](EkzIO& p) { p.FieldWriteI("Version", 100); });
    Object6(pIO, "Constraint", "Constraint::Rig", "Character",
            [](EkzIO& p)
            {
                p.FieldWriteB("CHARACTERIZE", true);
                Block(p, "REFERENCE", [](EkzIO& pIn) { pIn.FieldWriteC("NAME", "Model::Hips"); });
                // Links found by name: the first names a slot, the second one that does not exist.
                Block(p, "SPINE",
                      [](EkzIO& pIn)
                      {
                          CharacterLink(pIn, "Hips");
                          CharacterLink(pIn, "NoSuchSlot");
                      });
                Block(p, "BASE",
                      [](EkzIO& pIn)
                      {
                          // Forty links without names take the positions 0 to 39, so a table of
                          // slots indexed by position needs a bound.
                          for (int i = 0; i < 40; ++i)
                              CharacterLink(pIn, nullptr);
                      });
            });
    Object6(pIO, "Constraint", "Constraint::Parent", "Parent-Child",
            [](EkzIO& p)
            {
                p.FieldWriteI("Version", 101);
                // Two numbers, one short of a three-part vector.
                Doubles(p, "Offset", {1, 2});
            });
    // Both kinds of pose share one body, so they differ only in name and kind.
    for (const char* lPose : {"BindPose", "RestPose"})
        Object6(pIO, "Pose", (std::string("Pose::") + lPose).c_str(), lPose,
                [](EkzIO& p)
                {
                    // Announces a million nodes, but a single "PoseNode" block follows.
                    p.FieldWriteI("NbPoseNodes", 1000000);
                    Block(p, "PoseNode",
                          [](EkzIO& pIn)
                          {
                              pIn.FieldWriteC("Node", "Model::Hips");
                              // Only the first 4 of the 16 numbers of a matrix.
                              Doubles(pIn, "Matrix", {1, 0, 0, 0});
                              pIn.FieldWriteI("Local", 1);
                          });
                });
    // The nested scene has a version field and nothing else: no objects and no connections.
    Object6(pIO, "Pose", "Pose::Character", "CharacterPose",
            [](EkzIO& p) { Block(p, "PoseScene", [](EkzIO& pIn) { pIn.FieldWriteI("EKZHeaderVersion", 1003); }); });
    // Comes last on purpose of position: a reader that loses its place in the nested "PoseScene"
    // above will not find this node.
    Object6(pIO, "Model", "Model::After", "Null", Body());
}

// Writes one complete file, with every object coming from Rig. It returns false if the file cannot
// be created or its header begun, and otherwise reports lStatus.
bool WriteSeed(const std::string& pPath, bool pBinary)
{
    // Declared before lIO and so destroyed after it. It is read at the end to tell whether the
    // writing went well.
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryNormal, lStatus);
    EkzIOFileHeaderInfo lInfo;
    lInfo.mFileVersion = 6100;
    if (!lIO.ProjectCreateEmpty(pPath.c_str(), nullptr, 6100, pBinary, false) ||
        !lIO.ProjectWrite_BeginFileHeader())
        return false;
    lIO.ProjectWrite_BeginExtendedHeader();
    lIO.ProjectWrite_WriteExtendedHeader(&lInfo);
    lIO.ProjectWrite_EndExtendedHeader();
    lIO.ProjectWrite_EndFileHeader();
    // These counts equal the objects Rig writes: 3 models, 3 deformers, 2 constraints and 3 poses.
    Definitions(lIO, {{"Model", 3, Body()}, {"Deformer", 3, Body()}, {"Constraint", 2, Body()}, {"Pose", 3, Body()}});
    Block(lIO, "Objects", Rig);
    // Links the chain from the bottom up: skin to mesh, cluster to skin, bone to cluster.
    // "Deformer::Cache" is connected to nothing.
    Block(lIO, "Connections",
          [](EkzIO& pOut)
          {
              Connect(pOut, "Deformer::Skin", "Model::Skinned");
              Connect(pOut, "SubDeformer::Cluster", "Deformer::Skin");
              Connect(pOut, "Model::Hips", "SubDeformer::Cluster");
          });
    const bool lWritten = static_cast<bool>(lStatus);
    lIO.ProjectClose();
    return lWritten;
}

bool WriteLayerSeeds(const std::string& pFolder, int& pWritten)
{
    bool lOk = true;
    // The same content is written twice, and the names differ only by "-ascii", so neither file
    // overwrites the other.
    for (bool lBinary : {true, false})
    {
        lOk = WriteSeed(pFolder + "/version6-6100-layers-rig" + (lBinary ? "" : "-ascii") + ".ekz", lBinary) &&
              lOk;
        ++pWritten;
    }
    return lOk;
}
} // namespace

EKZ_SEED_WRITER(ekz6layers, WriteLayerSeeds);
