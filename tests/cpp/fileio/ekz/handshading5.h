#ifndef EKZ_TESTS_FILEIO_EKZ_HANDSHADING5_H
#define EKZ_TESTS_FILEIO_EKZ_HANDSHADING5_H

#include "handlegacy.h"

#include <string>
#include <vector>

// Version-5 materials, textures and media written through the field writer, in the old layout
// (fields of a model, a top-level "Media" section) and in the later one (objects); shared by the
// reader tests and the seed maker of the fuzz targets, so they need no test framework.
namespace handshading5
{
using handfile::Block;
using handfile::Body;
using handlegacy::Field;

// A "Material" field of an old-layout model: its name, then the block pInner fills.
inline void OldMaterial(EkzIO& pIO, const char* pName, const Body& pInner)
{
    Field(
        pIO, "Material", [&](EkzIO& pOut) { pOut.FieldWriteS(pName); }, pInner);
}

// A material of the old layout with the settings every test material shares and its own alpha.
inline void PlainOldMaterial(EkzIO& pIO, const char* pName, double pAlpha)
{
    OldMaterial(pIO, pName,
                [&](EkzIO& pOut)
                {
                    pOut.FieldWriteC("ShadingModel", "Phong");
                    const double lDiffuse[3] = {0.5, 0.25, 0.125};
                    pOut.FieldWrite3D("Diffuse", lDiffuse);
                    pOut.FieldWriteD("Alpha", pAlpha);
                });
}

// A "Texture" field of an old-layout model naming its media.
inline void OldTexture(EkzIO& pIO, const char* pName, const char* pMedia, const Body& pMore = Body())
{
    Field(
        pIO, "Texture", [&](EkzIO& pOut) { pOut.FieldWriteS(pName); },
        [&](EkzIO& pOut)
        {
            pOut.FieldWriteS("Media", pMedia);
            if (pMore)
                pMore(pOut);
        });
}

// One clip of the old layout's media section. pEmbed, when not empty, is written as the clip's
// content (the file must exist while the file is written).
struct Clip
{
    std::string mName;
    std::string mType = "Clip";
    std::string mFileName;
    std::string mRelative;
    std::string mEmbed;
};

// The top-level "Media" section with its clips in order.
inline void Media(EkzIO& pIO, const std::vector<Clip>& pClips)
{
    Block(pIO, "Media",
          [&](EkzIO& pOut)
          {
              Block(pOut, "Video",
                    [&](EkzIO& pVideos)
                    {
                        for (const Clip& lClip : pClips)
                            Field(
                                pVideos, "Video", [&](EkzIO& pName) { pName.FieldWriteS(lClip.mName.c_str()); },
                                [&](EkzIO& pIn)
                                {
                                    pIn.FieldWriteS("Type", lClip.mType.c_str());
                                    pIn.FieldWriteI("Version", 101);
                                    pIn.FieldWriteB("OriginalFormat", true);
                                    pIn.FieldWriteS("Filename", lClip.mFileName.c_str());
                                    pIn.FieldWriteS("RelativeFilename", lClip.mRelative.c_str());
                                    if (!lClip.mEmbed.empty())
                                    {
                                        pIn.FieldWriteBegin("Content");
                                        pIn.FieldWriteEmbeddedFile(lClip.mEmbed.c_str(), lClip.mRelative.c_str());
                                        pIn.FieldWriteEnd();
                                    }
                                });
                    });
          });
}

// A later-layout "Material" object of that name, with a connection to the model given.
inline void LaterMaterial(EkzIO& pIO, const char* pFullName, const char* pShadingModel)
{
    handlegacy::Object(pIO, "Material", pFullName, "",
                       [&](EkzIO& pOut) { pOut.FieldWriteS("ShadingModel", pShadingModel); });
}
} // namespace handshading5

#endif
