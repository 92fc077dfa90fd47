// Seeds of the version-6 reader's nodes and geometry: hand-made 6100 files, binary and ASCII,
// with a node of every attribute kind (inline, as an object of its own, and a producer camera),
// every geometry kind with shapes, and the hostile forms: shape indices outside the points,
// "Dimensions" no grid can have, a "LevelCount" far too large, polygon indices past the points.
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
// Writes the size inside a "Properties" block. The limb node below writes "Size" straight into the
// object instead, so both places occur in the seed.
void Size(EkzIO& pIO, double pSize)
{
    Block(pIO, "Properties", [&](EkzIO& pOut) { pOut.FieldWriteD("Size", pSize); });
}

// Shared by the inline camera, the producer camera and the camera attribute that is an object of
// its own. A change here alters all three.
void CameraView(EkzIO& pIO)
{
    Double3(pIO, "Position", 1, 2, 3);
    Double3(pIO, "Up", 0, 1, 0);
    Double3(pIO, "LookAt", 0, 0, 0);
    pIO.FieldWriteB("ShowAudio", true);
    pIO.FieldWriteD("CameraOrthoZoom", 2.0);
}

// Writes the "Model" objects. Their names matter beyond this function: "Model::Null" is a target
// in the connections, and "Model::Camera" is named by the switcher.
void Nodes(EkzIO& pIO)
{
    // These kinds get a body with nothing but a version, and the last one is no kind at all. Each
    // string serves as both the kind and the end of the object's name.
    const char* const kPlain[] = {"LodGroup", "Root", "Effector", "Optical", "CameraStereo", "NoSuchKind"};
    for (const char* lKind : kPlain)
        Object6(pIO, "Model", (std::string("Model::") + lKind).c_str(), lKind,
                [](EkzIO& pIn) { pIn.FieldWriteI("Version", 232); });
    Object6(pIO, "Model", "Model::Null", "Null",
            [](EkzIO& pIn)
            {
                pIn.FieldWriteCH("Shading", 'T');
                pIn.FieldWriteC("Culling", "CullingOnCCW");
                Double3(pIn, "PostTargetRotation", 1, 2, 3);
                Double3(pIn, "UpTargetRotation", 0, 1, 0);
                Size(pIn, 3.0);
            });
    Object6(pIO, "Model", "Model::LimbNode", "LimbNode", [](EkzIO& pIn) { pIn.FieldWriteD("Size", 0.3); });
    Object6(pIO, "Model", "Model::Limb", "Limb",
            [](EkzIO& pIn)
            {
                pIn.FieldWriteD("LimbLength", 2.0);
                Block(pIn, "Properties", [](EkzIO& pOut) { Double3(pOut, "Color", 1, 0, 0); });
            });
    // Three kinds share one body, which has values both inside the "Properties" block and after
    // it.
    for (const char* lKind : {"Marker", "IKEffector", "FKEffector"})
        Object6(pIO, "Model", (std::string("Model::") + lKind).c_str(), lKind,
                [](EkzIO& pIn)
                {
                    Block(pIn, "Properties",
                          [](EkzIO& pOut)
                          {
                              pOut.FieldWriteI("Look", 2);
                              Double3(pOut, "IKPivot", 1, 1, 1);
                          });
                    pIn.FieldWriteD("IKReachTranslation", 0.5);
                });
    Object6(pIO, "Model", "Model::OpticalMarker", "OpticalMarker",
            [](EkzIO& pIn)
            {
                // Opened by hand because a channel has a name between its field and its block,
                // which Block takes no argument for. Each channel closes its block before its
                // field, the inner "Y" before the outer "Color".
                pIn.FieldWriteBegin("Channel");
                pIn.FieldWriteS("Color");
                pIn.FieldWriteBlockBegin();
                pIn.FieldWriteBegin("Channel");
                pIn.FieldWriteS("Y");
                pIn.FieldWriteBlockBegin();
                pIn.FieldWriteD("Default", 0.5);
                pIn.FieldWriteBlockEnd();
                pIn.FieldWriteEnd();
                pIn.FieldWriteBlockEnd();
                pIn.FieldWriteEnd();
            });
    Object6(pIO, "Model", "Model::Light", "Light",
            [](EkzIO& pIn)
            {
                pIn.FieldWriteI("LightTypeVersion", 202);
                Double3(pIn, "Color", 1, 1, 0);
                pIn.FieldWriteD("Intensity", 80.0);
                pIn.FieldWriteI("LightType", 99);
            });
    Object6(pIO, "Model", "Model::Camera", "Camera", CameraView);
    // The position appears twice with different values: 1, 2, 3 from CameraView and 4, 5, 6 as a
    // property. The result of a read therefore tells which of the two was used.
    Object6(pIO, "Model", "Model::Producer Top", "Camera",
            [](EkzIO& pIn)
            {
                CameraView(pIn);
                Properties6(pIn, false,
                            [](EkzIO& pOut)
                            {
                                Property(pOut, false, "Position", "Vector3D", "", "",
                                         [](EkzIO& pValues) {
                                             // The temporary vector lives until the end of this
                                             // statement, so the pointer from data() is valid for
                                             // the call and no longer.
                                             pValues.FieldWrite3D(std::vector<double>{4, 5, 6}.data());
                                         });
                            });
            });
    Object6(pIO, "Model", "Model::Camera Switcher", "",
            [](EkzIO& pIn)
            {
                pIn.FieldWriteI("CameraId", 1);
                // Two names in one field: the first is a camera written just above, the second
                // matches no object in the file.
                pIn.FieldWriteBegin("CameraIndexName");
                pIn.FieldWriteS("Model::Camera");
                pIn.FieldWriteS("Model::Nowhere");
                pIn.FieldWriteEnd();
            });
    // Carries no camera fields of its own, only the name of the attribute object that WriteSeed
    // puts at the head of "Objects".
    Object6(pIO, "Model", "Model::Shared", "Camera",
            [](EkzIO& pIn) { pIn.FieldWriteC("NodeAttributeName", "NodeAttribute::OwnCamera"); });
    // The name given does exist, but it belongs to a model and not to a node attribute.
    Object6(pIO, "Model", "Model::NotAnAttribute", "Mesh",
            [](EkzIO& pIn) { pIn.FieldWriteC("NodeAttributeName", "Model::Null"); });
    Object6(pIO, "Model", "Model::InlineMesh", "Mesh",
            [](EkzIO& pIn)
            {
                QuadMesh(pIn);
                // Three indices stand against 12 numbers, enough for four points, so the two lists
                // disagree in length. Index -3 is below any point.
                Shape(pIn, "Geometry::Face.Open", {0, 9, -3}, {0, 0, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3});
            });
    Object6(pIO, "Model", "Model::InlinePatch", "Patch",
            [](EkzIO& pIn)
            {
                pIn.FieldWriteBegin("PatchType");
                pIn.FieldWriteC("bspline");
                pIn.FieldWriteC("Bezier");
                pIn.FieldWriteEnd();
                // 2 by 2 gives 4 points of three numbers each, which are the 12 numbers below.
                Pair(pIn, "Dimensions", 2, 2);
                Doubles(pIn, "Points", {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0});
            });
    Object6(pIO, "Model", "Model::InlineNurb", "Nurb",
            [](EkzIO& pIn)
            {
                Pair(pIn, "NurbOrder", 2, 2);
                // Again 4 points, but with four numbers each, the last being the weight. The final
                // point has weight 0, unlike those of "Geometry::Sheet".
                Pair(pIn, "Dimensions", 2, 2);
                Doubles(pIn, "Points", {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 1, 0, 0});
            });
}

// Writes the "Geometry" objects. Connections refer to them by full name, so a renamed object must
// be renamed there too.
void Geometry(EkzIO& pIO)
{
    Object6(pIO, "Geometry", "Geometry::Face", "Mesh",
            [](EkzIO& pIn)
            {
                pIn.FieldWriteI("Smoothness", 3);
                pIn.FieldWriteI("BoundaryRule", 7);
                QuadMesh(pIn);
                Ints(pIn, "Edges", {0, 1, 2, 99, -1});
                // Two indices and two triples, so this shape is well formed. The property
                // "Face.Smile" below carries the same name without its prefix and gives it the
                // value 25.
                Shape(pIn, "Geometry::Face.Smile", {1, 2}, {0, 0, 1, 0, 0, 1});
                Shape(pIn, "Geometry::Face.Frown", {5, -1}, {1, 1, 1, 2, 2, 2});
                // The reverse of a missing point: no indices at all, but one triple of
                // coordinates.
                Shape(pIn, "NoPoint", {}, {1, 1, 1});
                Properties6(pIn, false,
                            [](EkzIO& pOut)
                            {
                                Property(pOut, false, "Face.Smile", "double", "", "AU",
                                         [](EkzIO& pValues) { pValues.FieldWriteD(25.0); });
                            });
            });
    Object6(pIO, "Geometry", "Geometry::Far", "Mesh",
            [](EkzIO& pIn)
            {
                // Six numbers make two points, so only the indices 0 and 1 below can be resolved.
                Doubles(pIn, "Vertices", {0, 0, 0, 1, 0, 0});
                // The last value is the smallest 32-bit int. It is spelled as a subtraction
                // because 2147483648 alone does not fit an int.
                Ints(pIn, "PolygonVertexIndex", {0, 1, 2147483647, -2147483647 - 1});
            });
    Object6(pIO, "Geometry", "Geometry::Ladder", "Subdiv",
            [](EkzIO& pIn)
            {
                // The current level, 5, lies beyond the two levels announced.
                pIn.FieldWriteI("LevelCount", 2);
                pIn.FieldWriteI("CurrentLevel", 5);
            });
    // Announces a billion levels with nothing behind the number, so memory must not be set aside
    // on its word.
    Object6(pIO, "Geometry", "Geometry::DeepLadder", "Subdiv",
            [](EkzIO& pIn) { pIn.FieldWriteI("LevelCount", 1000000000); });
    Object6(pIO, "Geometry", "Geometry::Sheet", "NurbsSurface",
            [](EkzIO& pIn)
            {
                Pair(pIn, "NurbsSurfaceOrder", 2, 2);
                pIn.FieldWriteBegin("Form");
                pIn.FieldWriteC("Open");
                pIn.FieldWriteC("Periodic");
                pIn.FieldWriteEnd();
                // 2 by 2 points of four numbers make the 16 below. Each knot vector has 4 entries,
                // points plus order: 2 + 2.
                Pair(pIn, "Dimensions", 2, 2);
                Doubles(pIn, "Points", {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1});
                Doubles(pIn, "KnotVectorU", {0, 0, 1, 1});
                Doubles(pIn, "KnotVectorV", {0, 0, 1, 1});
                // Written as an integer here but as a bool in "Geometry::Trimmed", so both forms
                // of the field occur.
                pIn.FieldWriteI("FlipNormals", 1);
            });
    Object6(pIO, "Geometry", "Geometry::NegativePatch", "Patch",
            [](EkzIO& pIn) { Pair(pIn, "Dimensions", -1, 3); });
    // The product is about 4.6e18: far too big for 32 bits, though it still fits a signed 64-bit
    // integer. Multiplied by three coordinates it no longer fits that either.
    Object6(pIO, "Geometry", "Geometry::HugePatch", "Patch",
            [](EkzIO& pIn) { Pair(pIn, "Dimensions", 2147483647, 2147483647); });
    Object6(pIO, "Geometry", "Geometry::HugeNurb", "Nurb",
            [](EkzIO& pIn)
            {
                // 70000 * 70000 is 4,900,000,000. Cut to 32 bits it becomes 605,032,704, a
                // positive number that a check for negative sizes lets through. The file holds
                // just one point.
                Pair(pIn, "Dimensions", 70000, 70000);
                Doubles(pIn, "Points", {0, 0, 0, 1});
            });
    Object6(pIO, "Geometry", "Geometry::Curve", "NurbsCurve",
            [](EkzIO& pIn)
            {
                // Consistent throughout: two points of four numbers, and 2 + 2 = 4 knots for order
                // 2.
                pIn.FieldWriteI("Order", 2);
                pIn.FieldWriteC("Form", "Open");
                pIn.FieldWriteI("Dimension", 3);
                Doubles(pIn, "Points", {0, 0, 0, 1, 1, 0, 0, 1});
                Doubles(pIn, "KnotVector", {0, 0, 1, 1});
            });
    Object6(pIO, "Geometry", "Geometry::Trimmed", "TrimNurbsSurface",
            [](EkzIO& pIn) { pIn.FieldWriteB("FlipNormals", true); });
    Object6(pIO, "Geometry", "Geometry::Edge", "Boundary",
            [](EkzIO& pIn) { pIn.FieldWriteI("BoundaryVersion", 100); });
}

// Writes one complete file, as binary or ASCII after pBinary. It returns false if the file cannot
// be created or its header begun, and otherwise whatever lStatus says after the last block.
bool WriteSeed(const std::string& pPath, bool pBinary)
{
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryNormal, lStatus);
    EkzIOFileHeaderInfo lInfo;
    // The same version goes into the header info and into ProjectCreateEmpty; change both
    // together.
    lInfo.mFileVersion = 6100;
    if (!lIO.ProjectCreateEmpty(pPath.c_str(), nullptr, 6100, pBinary, false) ||
        !lIO.ProjectWrite_BeginFileHeader())
        return false;
    // The extended header nests inside the file header, and both must be closed before the first
    // block of content.
    lIO.ProjectWrite_BeginExtendedHeader();
    lIO.ProjectWrite_WriteExtendedHeader(&lInfo);
    lIO.ProjectWrite_EndExtendedHeader();
    lIO.ProjectWrite_EndFileHeader();
    Definitions(lIO, {{"NodeAttribute", 1, Body()}, {"Geometry", 11, Body()}, {"Model", 24, Body()}});
    // This id is 2, while the "Model::Camera Switcher" object says 1, so the two sources can be
    // told apart after reading.
    Block(lIO, "Switcher", [](EkzIO& pOut) { pOut.FieldWriteI("CameraId", 2); });
    // Attribute first, then geometry, then nodes: by the time "Model::Shared" names its camera,
    // that camera has already been written.
    Block(lIO, "Objects",
          [](EkzIO& pOut)
          {
              Object6(pOut, "NodeAttribute", "NodeAttribute::OwnCamera", "Camera", CameraView);
              Geometry(pOut);
              Nodes(pOut);
          });
    // Child first, parent second. Three geometries go to the one null node, while the curve
    // reaches the trimmed surface through its boundary. Objects such as "Geometry::HugePatch" stay
    // unconnected.
    Block(lIO, "Connections",
          [](EkzIO& pOut)
          {
              Connect(pOut, "Geometry::Ladder", "Model::Null");
              Connect(pOut, "Geometry::Face", "Model::Null");
              Connect(pOut, "Geometry::Far", "Model::Null");
              Connect(pOut, "Geometry::Curve", "Geometry::Edge");
              Connect(pOut, "Geometry::Sheet", "Geometry::Trimmed");
              Connect(pOut, "Geometry::Edge", "Geometry::Trimmed");
              Connect(pOut, "Model::Null", "Model::Scene");
          });
    const bool lWritten = static_cast<bool>(lStatus);
    lIO.ProjectClose();
    return lWritten;
}

bool WriteGeometrySeeds(const std::string& pFolder, int& pWritten)
{
    bool lOk = true;
    for (bool lBinary : {true, false})
    {
        // WriteSeed stands left of &&, so the ASCII file is still attempted after the binary one
        // fails. Swapping the operands would skip it.
        lOk = WriteSeed(pFolder + "/version6-6100-nodes-geometry" + (lBinary ? "" : "-ascii") + ".ekz",
                        lBinary) &&
              lOk;
        ++pWritten;
    }
    return lOk;
}
} // namespace

EKZ_SEED_WRITER(ekz6geometry, WriteGeometrySeeds);
