// Seeds of the version-5 reader target's materials, textures and media: an old-layout 5800 file
// with equal materials on several models, textures by media name and a media section whose first
// clip carries its file as content, and a later-layout file of materials named by connections.
#include "../seedwriters.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekz/ekzio.h"

#include "../../cpp/fileio/ekz/handshading5.h"

#include <cstdio>
#include <fstream>

namespace
{
using namespace handshading5;

bool WriteFile(const std::string& pPath, bool pBinary, const Body& pBody, int& pWritten)
{
    if (!handlegacy::WriteVersion5File(pPath, pBinary, pBody))
        return false;
    ++pWritten;
    return true;
}

// pClip is the path of a file that must exist while this runs, because its bytes go into the media
// section.
void OldShading(EkzIO& pIO, const std::string& pClip)
{
    handlegacy::OldModel(pIO, "Model::A",
                         [](EkzIO& pOut)
                         {
                             // This material and "Material::Two" on Model::B have the same value,
                             // 0.5, under different names, while "Material::Other" has 0.25. A
                             // reader that merges equal materials can thus join the first two but
                             // has to keep the third apart.
                             PlainOldMaterial(pOut, "Material::One", 0.5);
                             PlainOldMaterial(pOut, "Material::Other", 0.25);
                             OldTexture(pOut, "Texture::Wood", "Video::Clip",
                                        [](EkzIO& pIn)
                                        {
                                            pIn.FieldWriteS("Texture_Mapping_Type", "UV");
                                            pIn.FieldWriteI("WrapU", 1);
                                        });
                         });
    handlegacy::OldModel(pIO, "Model::B",
                         [](EkzIO& pOut)
                         {
                             PlainOldMaterial(pOut, "Material::Two", 0.5);
                             // A second texture on the same clip, but without the mapping and wrap
                             // fields that "Texture::Wood" has.
                             OldTexture(pOut, "Texture::Wood1", "Video::Clip");
                         });
    // The first two entries share the name both textures refer to, but point to different files,
    // and only the first ends with the clip's path. No texture written here asks for
    // "Video::Gone".
    Media(pIO, {{"Video::Clip", "Clip", pClip, "clip.png", pClip},
                {"Video::Clip", "Clip", "again.png", "again.png", ""},
                {"Video::Gone", "Clip", "gone.png", "gone.png", ""}});
}

void LaterShading(EkzIO& pIO)
{
    // Lists the kinds of object that the "Objects" block below holds; add a kind here when adding
    // an object of a new one.
    handlegacy::Definitions(pIO, {"Model", "Material", "Texture", "Video"});
    handfile::Block(pIO, "Objects",
                    [](EkzIO& pOut)
                    {
                        handlegacy::Object(pOut, "Model", "Model::A", "Mesh");
                        LaterMaterial(pOut, "Material::First", "Phong");
                        // The shading name differs from that of the first material only in its
                        // case.
                        LaterMaterial(pOut, "Material::Second", "phong");
                        handlegacy::Object(pOut, "Texture", "Texture::T", "",
                                           [](EkzIO& pIn)
                                           {
                                               pIn.FieldWriteS("FileName", "t.png");
                                               // The texture finds its clip by this name alone; no
                                               // record in "Connections" joins the two.
                                               pIn.FieldWriteS("Media", "Video::V");
                                           });
                        handlegacy::Object(pOut, "Video", "Video::V", "Clip",
                                           [](EkzIO& pIn) { pIn.FieldWriteS("Filename", "v.png"); });
                    });
    handfile::Block(pIO, "Connections",
                    [](EkzIO& pOut)
                    {
                        handlegacy::Connect(pOut, {"OO", "Model::A", "Model::Scene"});
                        // Only the second material is connected to the model. "Material::First"
                        // stays in the file without a user, so taking materials in file order
                        // would give the model the wrong one.
                        handlegacy::Connect(pOut, {"OO", "Material::Second", "Model::A"});
                    });
}

bool WriteSeeds(const std::string& pFolder, int& pWritten)
{
    // The clip's bytes come from a file that lives only while the seeds are written.
    const std::string lClip = pFolder + "/ekz5-clip.png";
    // The stream is a temporary, destroyed at the end of this statement, so the bytes are flushed
    // and the file closed before the first seed reads it. Binary mode keeps the line ends in the
    // signature from being translated.
    std::ofstream(lClip, std::ios::binary) << "\x89PNG\r\n\x1a\nseed clip";
    // The result is kept instead of returned at once, so that the clip is removed below on failure
    // as well. The first two files hold the same scene, once binary and once ASCII.
    const bool lOk = WriteFile(pFolder + "/ekz5-shading.ekz", true, [&](EkzIO& pIO) { OldShading(pIO, lClip); },
                               pWritten) &&
                     WriteFile(pFolder + "/ekz5-shading-ascii.ekz", false,
                               [&](EkzIO& pIO) { OldShading(pIO, lClip); }, pWritten) &&
                     WriteFile(pFolder + "/ekz5-later-shading.ekz", true, LaterShading, pWritten);
    // Must come after the last use of lClip, since both OldShading seeds embed the file.
    std::remove(lClip.c_str());
    return lOk;
}
} // namespace

EKZ_SEED_WRITER(ekz5shading, WriteSeeds);
