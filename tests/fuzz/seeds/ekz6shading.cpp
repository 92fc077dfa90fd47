// Seeds of the version-6 reader's shading, media and take kinds: materials of both record forms,
// file and layered textures, binding tables with an embedded description file, a thumbnail, a
// cache, a video with embedded content, and a take with layers, a time warp and transform curves.
#include "../seedwriters.h"

#include "../../cpp/fileio/ekz/handrecords6.h"
#include "../../cpp/fileio/ekz/handtakes6.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekziofileheaderinfo.h"

#include <cstdio>
#include <fstream>
#include <string>

using namespace handfile;

namespace
{
// Writes by hand a 6100 file whose objects cover shading and media, followed by a take that
// animates one of them. WriteShadingSeeds creates a small file to embed and calls WriteSeed for
// both encodings; WriteSeed writes the header, then runs Shading and Takes on the same open EkzIO.
// The two parts are linked by object names alone: "Model::cube" is defined in Shading and animated
// in Takes. The file to embed is opened by path during Shading, so it must exist until the last
// seed is done.
void Shading(EkzIO& pIO, const std::string& pEmbedded)
{
    // The counts mirror the objects written below: two materials and one of each other type.
    // Adding an object means raising its count here.
    Definitions(pIO, {{"Material", 2, Body()}, {"Texture", 1, Body()}, {"LayeredTexture", 1, Body()},
                      {"BindingTable", 1, Body()}, {"Thumbnail", 1, Body()}, {"Cache", 1, Body()},
                      {"Video", 1, Body()}, {"Implementation", 1, Body()}, {"Model", 1, Body()}});
    Block(pIO, "Objects",
          [&](EkzIO& pOut)
          {
              Object6(pOut, "Model", "Model::cube", "Null", Body());
              // This material has no subtype and describes itself through version, layer and
              // property records, whereas the next one states "Lambert" as its subtype and uses a
              // default Body.
              Object6(pOut, "Material", "Material::old", "",
                      [](EkzIO& pIn)
                      {
                          pIn.FieldWriteI("Version", 101);
                          pIn.FieldWriteI("MultiLayer", 1);
                          Properties6(pIn, false,
                                      [](EkzIO& pRecords)
                                      {
                                          Property(pRecords, false, "Opacity", "double", "Number", "",
                                                   [](EkzIO& pValue) { pValue.FieldWriteD(0.25); });
                                      });
                      });
              Object6(pOut, "Material", "Material::lambert", "Lambert", Body());
              Object6(pOut, "Texture", "Texture::wood", "",
                      [](EkzIO& pIn)
                      {
                          pIn.FieldWriteS("TextureName", "Texture::wood");
                          pIn.FieldWriteS("FileName", "wood.png");
                          pIn.FieldWriteS("RelativeFilename", "wood.png");
                          // The texture finds its media by name, so this must equal the name of
                          // the Video object written further down.
                          pIn.FieldWriteS("Media", "Video::clip");
                          pIn.FieldWriteS("Texture_Alpha_Source", "Alpha_Black");
                          // One field holds all four numbers; it stays open across the loop, since
                          // separate fields would each need the name again.
                          pIn.FieldWriteBegin("Cropping");
                          for (int lValue : {1, 2, 3, 4})
                              pIn.FieldWriteI(lValue);
                          pIn.FieldWriteEnd();
                      });
              Object6(pOut, "LayeredTexture", "LayeredTexture::layers", "",
                      [](EkzIO& pIn)
                      {
                          // Three modes share one field, and the last of them is negative, so the
                          // values cover more than small positive numbers.
                          pIn.FieldWriteBegin("BlendModes");
                          for (int lMode : {3, 31, -1})
                              pIn.FieldWriteI(lMode);
                          pIn.FieldWriteEnd();
                      });
              Object6(pOut, "BindingTable", "BindingTable::table", "",
                      [&](EkzIO& pIn)
                      {
                          // The four strings form two pairs in one field: "a" with
                          // EkzPropertyEntry and "b" with EkzSemanticEntry. Entries must be added
                          // two strings at a time.
                          pIn.FieldWriteBegin("Entry");
                          for (const char* lText : {"a", "EkzPropertyEntry", "b", "EkzSemanticEntry"})
                              pIn.FieldWriteS(lText);
                          pIn.FieldWriteEnd();
                          Block(pIn, "File",
                                [&](EkzIO& pFile)
                                {
                                    // The full path is that of the temporary file, which is gone
                                    // once the seeds are made. The content of the file travels in
                                    // the Content field below.
                                    pFile.FieldWriteS("Filename", pEmbedded.c_str());
                                    pFile.FieldWriteS("RelativeFilename", "description.xml");
                                    pFile.FieldWriteBegin("Content");
                                    // The first argument is the file on disk whose bytes are
                                    // embedded, the second the name written for it.
                                    pFile.FieldWriteEmbeddedFile(pEmbedded.c_str(), "description.xml");
                                    pFile.FieldWriteEnd();
                                });
                      });
              Object6(pOut, "Thumbnail", "Thumbnail::small", "",
                      [](EkzIO& pIn)
                      {
                          pIn.FieldWriteI("Format", 0);
                          // The size and the loop below belong together: 64 * 64 * 3 gives 12288
                          // values, three for each pixel of a 64 by 64 image. A change of size
                          // must reach both places.
                          pIn.FieldWriteI("Size", 64);
                          pIn.FieldWriteBegin("ImageData");
                          for (int i = 0; i < 64 * 64 * 3; ++i)
                              pIn.FieldWriteI(i);
                          pIn.FieldWriteEnd();
                      });
              Object6(pOut, "Cache", "Cache::points", "", Body());
              Object6(pOut, "Implementation", "Implementation::impl", "", Body());
              Object6(pOut, "Video", "Video::clip", "Clip",
                      [&](EkzIO& pIn)
                      {
                          pIn.FieldWriteI("Version", 101);
                          pIn.FieldWriteS("OriginalFilename", "clip.png");
                          pIn.FieldWriteS("RelativeFilename", "clip.png");
                          pIn.FieldWriteBegin("Content");
                          // The same small XML file serves as the content here under the name of
                          // an image, which keeps the seed small and saves a second temporary
                          // file.
                          pIn.FieldWriteEmbeddedFile(pEmbedded.c_str(), "clip.png");
                          pIn.FieldWriteEnd();
                      });
          });
    Block(pIO, "Connections",
          [](EkzIO& pOut)
          {
              // A connection is one field of three strings: its kind, the source and the
              // destination. The line joins "Model::cube" to "Model::Scene".
              pOut.FieldWriteBegin("Connect");
              for (const char* lValue : {"OO", "Model::cube", "Model::Scene"})
                  pOut.FieldWriteS(lValue);
              pOut.FieldWriteEnd();
          });
}

// Writes one take with a layer, a time warp and curves for the cube. Fields that have a value
// ahead of their block are opened and closed by hand, so each begin needs its matching end in
// reverse order.
void Takes(EkzIO& pIO)
{
    Block(pIO, "Takes",
          [](EkzIO& pTakes)
          {
              // The current take is chosen by name and must equal the name of the Take below.
              pTakes.FieldWriteS("Current", "take");
              pTakes.FieldWriteBegin("Take");
              pTakes.FieldWriteS("take");
              pTakes.FieldWriteBlockBegin();
              Block(pTakes, "LayerNames",
                    [](EkzIO& pLayers)
                    {
                        // The layer is given as an index and a name, and CurrentLayer below refers
                        // to it by the same index, 1.
                        pLayers.FieldWriteBegin("LN");
                        pLayers.FieldWriteI(1);
                        pLayers.FieldWriteS("extra");
                        pLayers.FieldWriteEnd();
                        pLayers.FieldWriteI("CurrentLayer", 1);
                    });
              Block(pTakes, "TimeWarps",
                    [](EkzIO& pWarps)
                    {
                        // A time warp is keyed by a number, here 3, and its block holds a single
                        // channel with the warp curve.
                        pWarps.FieldWriteBegin("TW");
                        pWarps.FieldWriteI(3);
                        pWarps.FieldWriteBlockBegin();
                        handtakes6::Channel(pWarps, "warp", {}, handtakes6::Keys{EkzTime(0), 3, 0.0f});
                        pWarps.FieldWriteBlockEnd();
                        pWarps.FieldWriteEnd();
                    });
              // The channels in this block apply to the object named first, so the name has to
              // match the model from Shading exactly.
              pTakes.FieldWriteBegin("Model");
              pTakes.FieldWriteS("Model::cube");
              pTakes.FieldWriteBlockBegin();
              handtakes6::TransformChannel(pTakes, handtakes6::Keys{EkzTime(0), 4, 1.0f});
              handtakes6::Channel(pTakes, "Visibility", {}, handtakes6::Keys{EkzTime(0), 2, 1.0f});
              pTakes.FieldWriteBlockEnd();
              pTakes.FieldWriteEnd();
              pTakes.FieldWriteBlockEnd();
              pTakes.FieldWriteEnd();
          });
}

// Writes one file and reports the state of lStatus after both content parts. The embedded path is
// just handed through to Shading.
bool WriteSeed(const std::string& pPath, bool pBinary, const std::string& pEmbedded)
{
    // Declared ahead of lIO, which reports into it, so that the status outlives the writer.
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryNormal, lStatus);
    lIO.Ekz7Support(true);
    EkzIOFileHeaderInfo lInfo;
    lInfo.mFileVersion = 6100;
    // Creation comes first and the header is begun only if it succeeded. The version passed here
    // and the one in lInfo are the same 6100.
    if (!lIO.ProjectCreateEmpty(pPath.c_str(), nullptr, 6100, pBinary, false) ||
        !lIO.ProjectWrite_BeginFileHeader())
        return false;
    lIO.ProjectWrite_BeginExtendedHeader();
    lIO.ProjectWrite_WriteExtendedHeader(&lInfo);
    lIO.ProjectWrite_EndExtendedHeader();
    lIO.ProjectWrite_EndFileHeader();
    Shading(lIO, pEmbedded);
    Takes(lIO);
    // Shading and Takes return nothing, so the status is the one place where their errors can be
    // seen.
    const bool lWritten = static_cast<bool>(lStatus);
    lIO.ProjectClose();
    return lWritten;
}

bool WriteShadingSeeds(const std::string& pFolder, int& pWritten)
{
    // The embedded file is written beside the seeds only while they are made.
    const std::string lEmbedded = pFolder + "/version6-embedded.xml";
    // The stream is a temporary, so the file is complete and closed when the statement ends,
    // before a seed embeds it.
    std::ofstream(lEmbedded, std::ios::binary) << "<description/>";
    bool lOk = true;
    for (bool lBinary : {true, false})
    {
        // The call comes before && lOk, so the ASCII file is still written when the binary one
        // failed.
        lOk = WriteSeed(pFolder + "/version6-6100-shading-takes" + (lBinary ? "" : "-ascii") + ".ekz", lBinary,
                        lEmbedded) &&
              lOk;
        ++pWritten;
    }
    // Removal waits until both seeds are done, because each of them reads the file anew.
    std::remove(lEmbedded.c_str());
    return lOk;
}
} // namespace

EKZ_SEED_WRITER(ekz6shading, WriteShadingSeeds);
