#ifndef EKZ_TESTS_FILEIO_HOSTILEFILES_H
#define EKZ_TESTS_FILEIO_HOSTILEFILES_H

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzioimpl.h"
#include "ekzsdk/fileio/ekziofileheaderinfo.h"
#include "ekz/handrecords.h"

#include <zlib.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Files that claim far more than they hold or that multiply their content, written through the
// field writer as a hostile producer would lay them out. Each native one holds a node "Before"
// with a number "Kept" of 1.5 ahead of the object that is hostile, so that a reader's test can
// see that what was read before stays. Shared by the importer test and the seed maker of the
// fuzz targets, so they need no test framework.
namespace hostilefile
{
using handfile::Body;

// A version-7 file: header, documents, definitions of pTypes, the objects pObjects writes after
// the node "Before" (id 10) and the connections pConnections writes after that of the node.
inline bool WriteNative(const std::string& pPath, int pVersion, bool pBinary,
                        std::initializer_list<handfile::Type> pTypes, const Body& pObjects,
                        const Body& pConnections = Body())
{
    EkzStatus lStatus;
    EkzIO lIO(pVersion >= 7500 ? EkzIO::BinaryLarge : EkzIO::BinaryNormal, lStatus);
    lIO.Ekz7Support(true);
    if (!lIO.ProjectCreateEmpty(pPath.c_str(), nullptr, pVersion, pBinary, false) ||
        !lIO.ProjectWrite_BeginFileHeader())
        return false;
    EkzIOFileHeaderInfo lInfo;
    lInfo.mFileVersion = pVersion;
    lIO.ProjectWrite_BeginExtendedHeader();
    lIO.ProjectWrite_WriteExtendedHeader(&lInfo);
    lIO.ProjectWrite_EndExtendedHeader();
    if (!lIO.ProjectWrite_EndFileHeader())
        return false;
    handfile::Documents(lIO);
    handfile::Definitions(lIO, pTypes);
    handfile::Block(lIO, "Objects",
                    [&](EkzIO& pOut)
                    {
                        handfile::Object(pOut, "Model", 10, "Model::Before", "Null",
                                         [](EkzIO& pIn) {
                                             handfile::Properties(pIn, [](EkzIO& pP)
                                                                  { handfile::PDouble(pP, "Kept", 1.5); });
                                         });
                        pObjects(pOut);
                    });
    handfile::Block(lIO, "Connections",
                    [&](EkzIO& pOut)
                    {
                        handfile::OO(pOut, 10, 0);
                        if (pConnections)
                            pConnections(pOut);
                    });
    lIO.ProjectClose();
    return static_cast<bool>(lStatus);
}

// A node whose blob property claims 2^31 - 1 bytes and whose one chunk holds three.
inline bool WriteBlobClaim(const std::string& pPath, int pVersion, bool pBinary)
{
    return WriteNative(
        pPath, pVersion, pBinary, {{"Model", 2, Body()}},
        [](EkzIO& pOut)
        {
            handfile::Object(pOut, "Model", 11, "Model::Claim", "Null",
                             [](EkzIO& pIn)
                             {
                                 handfile::Properties(pIn,
                                                      [](EkzIO& pP)
                                                      {
                                                          handfile::P(pP, "BlobClaim", "Blob", "", "U",
                                                                      [](EkzIO& pV)
                                                                      {
                                                                          pV.FieldWriteI(2147483647);
                                                                          pV.FieldWriteBlockBegin();
                                                                          pV.FieldWriteBegin("BinaryData");
                                                                          pV.FieldWriteR("abc", 3);
                                                                          pV.FieldWriteEnd();
                                                                          pV.FieldWriteBlockEnd();
                                                                      });
                                                      });
                             });
        },
        [](EkzIO& pOut) { handfile::OO(pOut, 11, 0); });
}

// A node and its geometry (ids 11 and 12) joined to the scene.
inline void NodeWithGeometry(EkzIO& pOut)
{
    handfile::OO(pOut, 11, 0);
    handfile::OO(pOut, 12, 11);
}

// A patch whose dimensions claim a grid of 4000 by 4000 points and whose record holds 16.
inline bool WritePatchClaim(const std::string& pPath)
{
    return WriteNative(
        pPath, 7700, true, {{"Model", 2, Body()}, {"Geometry", 1, Body()}},
        [](EkzIO& pOut)
        {
            handfile::Object(pOut, "Model", 11, "Model::Claim", "Patch");
            handfile::Object(pOut, "Geometry", 12, "Geometry::Claim", "Patch",
                             [](EkzIO& pIn)
                             {
                                 pIn.FieldWriteS("Type", "Patch");
                                 pIn.FieldWriteBegin("Dimensions");
                                 pIn.FieldWriteI(4000);
                                 pIn.FieldWriteI(4000);
                                 pIn.FieldWriteEnd();
                                 const std::vector<double> lPoints(48, 1.0);
                                 pIn.FieldWriteBegin("Points");
                                 pIn.FieldWriteArrayD(48, lPoints.data());
                                 pIn.FieldWriteEnd();
                             });
        },
        NodeWithGeometry);
}

// A weighted map whose counts claim 2^28 sources and destinations, with one relation.
inline bool WriteWeightedMapClaim(const std::string& pPath)
{
    return WriteNative(pPath, 7700, true, {{"Model", 1, Body()}, {"GeometryWeightedMap", 1, Body()}},
                       [](EkzIO& pOut)
                       {
                           handfile::Object(pOut, "GeometryWeightedMap", 12, "GeometryWeightedMap::Claim", "",
                                            [](EkzIO& pIn)
                                            {
                                                pIn.FieldWriteI("SourceCount", 1 << 28);
                                                pIn.FieldWriteI("DestinationCount", 1 << 28);
                                                pIn.FieldWriteBegin("IndexMapping");
                                                pIn.FieldWriteI(0);
                                                pIn.FieldWriteI(1);
                                                pIn.FieldWriteI(0);
                                                pIn.FieldWriteD(1.0);
                                                pIn.FieldWriteEnd();
                                            });
                       });
}

// The zlib stream of pBytes zero bytes, made a megabyte at a time.
inline std::vector<char> DeflatedZeros(unsigned long long pBytes)
{
    std::vector<char> lOut;
    z_stream lStream = {};
    if (deflateInit(&lStream, Z_DEFAULT_COMPRESSION) != Z_OK)
        return lOut;
    const std::vector<unsigned char> lZeros(1 << 20, 0);
    std::vector<unsigned char> lPiece(1 << 16);
    unsigned long long lLeft = pBytes;
    int lFlush = Z_NO_FLUSH;
    do
    {
        if (lStream.avail_in == 0 && lFlush == Z_NO_FLUSH)
        {
            const unsigned long long lTake = lLeft < lZeros.size() ? lLeft : lZeros.size();
            lStream.next_in = const_cast<unsigned char*>(lZeros.data());
            lStream.avail_in = static_cast<uInt>(lTake);
            lLeft -= lTake;
            lFlush = lLeft == 0 ? Z_FINISH : Z_NO_FLUSH;
        }
        lStream.next_out = lPiece.data();
        lStream.avail_out = static_cast<uInt>(lPiece.size());
        if (deflate(&lStream, lFlush) == Z_STREAM_ERROR)
            break;
        lOut.insert(lOut.end(), lPiece.begin(), lPiece.begin() + (lPiece.size() - lStream.avail_out));
    } while (!(lFlush == Z_FINISH && lStream.avail_out != 0));
    deflateEnd(&lStream);
    return lOut;
}

// A mesh whose compressed vertex array of about a megabyte really inflates to pCount doubles
// (a gigabyte for 134,217,726).
inline bool WriteInflatingMesh(const std::string& pPath, int pCount = 134217726)
{
    // Made once for each size: deflating a gigabyte takes seconds.
    static std::map<int, std::vector<char>> sDeflated;
    std::vector<char>& lDeflated = sDeflated[pCount];
    if (lDeflated.empty())
        lDeflated = DeflatedZeros(static_cast<unsigned long long>(pCount) * sizeof(double));
    if (lDeflated.empty())
        return false;
    return WriteNative(
        pPath, 7700, true, {{"Model", 2, Body()}, {"Geometry", 1, Body()}},
        [&](EkzIO& pOut)
        {
            handfile::Object(pOut, "Model", 11, "Model::Big", "Mesh");
            handfile::Object(pOut, "Geometry", 12, "Geometry::Big", "Mesh",
                             [&](EkzIO& pIn)
                             {
                                 pIn.FieldWriteBegin("Vertices");
                                 pIn.GetInternalImpl()->WriteValueArrayData(
                                     'd', static_cast<EkzUInt32>(pCount), 1, lDeflated.data(),
                                     lDeflated.size());
                                 pIn.FieldWriteEnd();
                                 const int lPolygon[] = {0, 1, -3};
                                 pIn.FieldWriteBegin("PolygonVertexIndex");
                                 pIn.FieldWriteArrayI(3, lPolygon);
                                 pIn.FieldWriteEnd();
                             });
        },
        NodeWithGeometry);
}

// A COLLADA document whose library nodes instance the next level pFanOut times, pLevels deep:
// pFanOut^pLevels nodes if nothing stopped them, from a few kilobytes of text.
inline std::string FanOutDocument(int pFanOut = 24, int pLevels = 6)
{
    std::string lLibrary = "<library_nodes><node id=\"n" + std::to_string(pLevels) + "\"/>";
    for (int i = pLevels - 1; i >= 0; --i)
    {
        lLibrary += "<node id=\"n" + std::to_string(i) + "\">";
        for (int j = 0; j < pFanOut; ++j)
            lLibrary += "<instance_node url=\"#n" + std::to_string(i + 1) + "\"/>";
        lLibrary += "</node>";
    }
    lLibrary += "</library_nodes>";
    return "<?xml version=\"1.0\"?>\n<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
           "version=\"1.4.1\"><asset><unit meter=\"0.01\"/><up_axis>Y_UP</up_axis></asset>" +
           lLibrary +
           "<library_visual_scenes><visual_scene id=\"s\"><node id=\"Before\" name=\"Before\"/>"
           "<node id=\"head\"><instance_node url=\"#n0\"/></node></visual_scene></library_visual_scenes>"
           "<scene><instance_visual_scene url=\"#s\"/></scene></COLLADA>";
}

inline bool WriteText(const std::string& pPath, const std::string& pText)
{
    std::FILE* lFile = std::fopen(pPath.c_str(), "wb");
    const bool lWritten = lFile && std::fwrite(pText.data(), 1, pText.size(), lFile) == pText.size();
    const bool lClosed = lFile && std::fclose(lFile) == 0;
    return lWritten && lClosed;
}
} // namespace hostilefile

#endif
