#ifndef EKZ_TESTS_FILEIO_EKZ_HANDLEGACY_H
#define EKZ_TESTS_FILEIO_EKZ_HANDLEGACY_H

#include "handrecords.h"

#include "ekzsdk/core/base/ekzstatus.h"

#include <initializer_list>
#include <string>

// Version-5 and version-6 records written one by one through the field writer; shared by the
// reader tests and the seed maker of the fuzz targets, so they need no test framework.
namespace handlegacy
{
using handfile::Block;
using handfile::Body;

// One "Connect" record: the kind, then the names.
inline void Connect(EkzIO& pIO, std::initializer_list<const char*> pValues)
{
    pIO.FieldWriteBegin("Connect");
    for (const char* lValue : pValues)
        pIO.FieldWriteS(lValue);
    pIO.FieldWriteEnd();
}

// A field with its values written by pValues and an optional block.
inline void Field(EkzIO& pIO, const char* pName, const Body& pValues, const Body& pInner = Body())
{
    pIO.FieldWriteBegin(pName);
    pValues(pIO);
    if (pInner)
    {
        pIO.FieldWriteBlockBegin();
        pInner(pIO);
        pIO.FieldWriteBlockEnd();
    }
    pIO.FieldWriteEnd();
}

// A node of the old layout: its full name, then its block.
inline void OldModel(EkzIO& pIO, const char* pFullName, const Body& pInner = Body())
{
    Field(
        pIO, "Model", [&](EkzIO& pOut) { pOut.FieldWriteS(pFullName); },
        [&](EkzIO& pOut)
        {
            pOut.FieldWriteI("Version", 232);
            if (pInner)
                pInner(pOut);
        });
}

// "Definitions" naming the types, without counts or templates.
inline void Definitions(EkzIO& pIO, std::initializer_list<const char*> pTypes)
{
    Block(pIO, "Definitions",
          [&](EkzIO& pOut)
          {
              pOut.FieldWriteI("Version", 100);
              for (const char* lType : pTypes)
                  Field(pOut, "ObjectType", [&](EkzIO& pValue) { pValue.FieldWriteS(lType); },
                        [](EkzIO& pInner) { pInner.FieldWriteI("Count", 1); });
          });
}

// An object of the later layout: type, full name, subtype, block.
inline void Object(EkzIO& pIO, const char* pType, const char* pFullName, const char* pSubType,
                   const Body& pInner = Body())
{
    Field(
        pIO, pType,
        [&](EkzIO& pOut)
        {
            pOut.FieldWriteS(pFullName);
            pOut.FieldWriteS(pSubType);
        },
        [&](EkzIO& pOut)
        {
            pOut.FieldWriteI("Version", 232);
            if (pInner)
                pInner(pOut);
        });
}

// A node's "UserProperty" block; three values, or none for a property without "Value".
inline void UserProperty(EkzIO& pIO, const char* pName, const char* pType, std::initializer_list<double> pValue)
{
    Block(pIO, "UserProperty",
          [&](EkzIO& pIn)
          {
              pIn.FieldWriteS("Name", pName);
              pIn.FieldWriteS("Type", pType);
              if (pValue.size() == 3)
                  pIn.FieldWrite3D("Value", pValue.begin());
          });
}

// A "Version5" block with fog, three counted shadow planes of which two are there, two time
// markers and the top producer camera as the default camera.
inline void Version5Settings(EkzIO& pIO)
{
    Block(pIO, "Version5",
          [](EkzIO& pOut)
          {
              Block(pOut, "AmbientRenderSettings",
                    [](EkzIO& pIn)
                    {
                        const double lColor[4] = {0.25, 0.5, 0.75, 1.0};
                        pIn.FieldWrite4D("AmbientLightColor", lColor);
                    });
              Block(pOut, "FogOptions",
                    [](EkzIO& pIn)
                    {
                        pIn.FieldWriteB("FlogEnable", true);
                        pIn.FieldWriteI("FogMode", 1);
                        pIn.FieldWriteD("FogDensity", 0.5);
                        const double lColor[4] = {1.0, 0.0, 0.0, 0.5};
                        pIn.FieldWrite4D("FogColor", lColor);
                    });
              Block(pOut, "ShadowPlanes",
                    [](EkzIO& pIn)
                    {
                        pIn.FieldWriteI("Count", 3);
                        for (int i = 0; i < 2; ++i)
                        {
                            pIn.FieldWriteBegin("Plane");
                            const double lOrigin[3] = {0.0, double(i), 0.0};
                            const double lNormal[3] = {0.0, 1.0, 0.0};
                            pIn.FieldWriteDn(lOrigin, 3);
                            pIn.FieldWriteDn(lNormal, 3);
                            pIn.FieldWriteB(i == 0);
                            pIn.FieldWriteEnd();
                        }
                        pIn.FieldWriteB("UseShadow", true);
                        pIn.FieldWriteD("ShadowIntensity", 0.75);
                    });
              Block(pOut, "Settings",
                    [](EkzIO& pIn)
                    {
                        pIn.FieldWriteC("FrameRate", "24");
                        pIn.FieldWriteI("TimeFormat", 1);
                        pIn.FieldWriteI("SnapOnFrames", 2);
                        pIn.FieldWriteLL("TimeLineStartTime", 141120000LL);
                        for (const char* lName : {"TimeMarker::First", "Second"})
                            Field(
                                pIn, "TimeMarker", [&](EkzIO& pValue) { pValue.FieldWriteS(lName); },
                                [](EkzIO& pMarker)
                                {
                                    pMarker.FieldWriteT("Time", EkzTime(141120000LL * 2));
                                    pMarker.FieldWriteI("Loop", 1);
                                });
                        pIn.FieldWriteI("ReferenceTimeIndex", 1);
                    });
              Block(pOut, "RendererSetting",
                    [](EkzIO& pIn)
                    {
                        pIn.FieldWriteS("DefaultCamera", "Model::Producer Top");
                        pIn.FieldWriteI("DefaultViewingMode", 1);
                    });
          });
}
// Two nodes of the old layout with values of non-animatable properties and a user property.
inline void OldLayoutScene(EkzIO& pIO)
{
    OldModel(pIO, "Model::A",
             [](EkzIO& pOut)
             {
                 Block(pOut, "Properties",
                       [](EkzIO& pIn)
                       {
                           pIn.FieldWriteI("Version", 100);
                           pIn.FieldWriteB("Freeze", true);
                           pIn.FieldWriteD("PreferedAngleX", 12.5);
                           // Animatable: not taken from this block.
                           const double lMoved[3] = {1.0, 2.0, 3.0};
                           pIn.FieldWrite3D("Lcl Translation", lMoved);
                           pIn.FieldWriteD("NoSuchProperty", 1.0);
                       });
                 Block(pOut, "UserProperty",
                       [](EkzIO& pIn)
                       {
                           pIn.FieldWriteS("Name", "Weight");
                           pIn.FieldWriteS("Type", "Number");
                           pIn.FieldWriteD("Value", 0.5);
                           pIn.FieldWriteD("Min", 0.0);
                       });
                 UserProperty(pOut, "Aim", "Vector", {4.0, 5.0, 6.0});
                 UserProperty(pOut, "Tint", "Color", {});
                 UserProperty(pOut, "Shade", "Color", {1.0, 0.5, 0.25});
             });
    OldModel(pIO, "Model::B",
             [](EkzIO& pOut)
             {
                 Block(pOut, "Properties",
                       [](EkzIO& pIn)
                       {
                           // Too old a block: ignored.
                           pIn.FieldWriteI("Version", 99);
                           pIn.FieldWriteB("Freeze", true);
                       });
             });
}

// The later layout: definitions, objects and connections by name.
inline void LaterLayoutScene(EkzIO& pIO)
{
    Definitions(pIO, {"Model", "Deformer", "Constraint", "GenericNode"});
    Block(pIO, "Objects",
          [](EkzIO& pOut)
          {
              Object(pOut, "Model", "Model::A", "Mesh");
              Object(pOut, "Model", "Model::B", "Null");
              Object(pOut, "Deformer", "Deformer::Skin", "Skin");
              Object(pOut, "Deformer", "Deformer::Shape", "BlendShape");
              Object(pOut, "Constraint", "Constraint::Wrong", "aim");
              Object(pOut, "GenericNode", "GenericNode::G", "", [](EkzIO& pIn) { pIn.FieldWriteS("Other", "x"); });
          });
    Block(pIO, "Connections",
          [](EkzIO& pOut)
          {
              Connect(pOut, {"OO", "Model::A", "Model::Scene"});
              Connect(pOut, {"OO", "Model::B", "Model::A"});
              Connect(pOut, {"OO", "Model::B", "Model::A"});
              Connect(pOut, {"OO", "Deformer::Skin", "Model::A"});
              Connect(pOut, {"OO", "Deformer::Shape", "Model::A"});
              // No property-to-property records in version 5.
              Connect(pOut, {"PP", "Model::A", "Show", "Model::B", "Show"});
              Connect(pOut, {"OP", "GenericNode::G", "Model::B", "Show"});
              Connect(pOut, {"PO", "Model::B", "Freeze", "Model::A"});
          });
}

// A 5800 file of the body, binary or ASCII; false when it cannot be written.
inline bool WriteVersion5File(const std::string& pPath, bool pBinary, const Body& pBody)
{
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryNormal, lStatus);
    EkzIOFileHeaderInfo lInfo;
    lInfo.mFileVersion = 5800;
    if (!lIO.ProjectCreateEmpty(pPath.c_str(), nullptr, 5800, pBinary, false) || !lIO.ProjectWrite_BeginFileHeader())
        return false;
    lIO.ProjectWrite_BeginExtendedHeader();
    lIO.ProjectWrite_WriteExtendedHeader(&lInfo);
    lIO.ProjectWrite_EndExtendedHeader();
    lIO.ProjectWrite_EndFileHeader();
    pBody(lIO);
    lIO.ProjectClose();
    return static_cast<bool>(lStatus);
}
} // namespace handlegacy

#endif
