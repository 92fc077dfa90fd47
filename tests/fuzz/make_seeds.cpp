// Writes the seed corpus of the record-walk target into the folder given: small binary native
// bodies made by the record writer in both record forms and both byte orders, with every value
// type, nested blocks, raw and compressed arrays; whole files made by the file object for
// the header-extension target; curve records for the curve target; and take nodes for the curve
// node target, binary and ASCII. Each file starts
// with a 27-byte stand-in for the file header whose first byte is the target's selector
// (bit 0 the 64-bit form, bit 1 swapped bytes). The ASCII level target's seeds are whole
// ASCII files made by the file object; the native reader target's are whole version-7 files,
// hand-made and exported, meshes with layer elements, NURBS, patches, curves and lines among
// them, skins, clusters, blend shapes with legacy, extended and absolute targets, weighted maps
// and every shading record, and a hand-made 7100 file of the older records (inline shapes, links,
// single-value material colours). The COLLADA target's seeds are small documents: each polygon
// group kind, lines and strips, units and axes, clips, library nodes and extensions. The names
// target's seeds are lines of names as the encoders write them, with their marks; the renamer
// target's are small trees of names with namespace, duplicate and case marks.
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekziofieldzlib.h"
#include "ekzsdk/fileio/ekz/internal/ekzioimpl.h"
#include "ekzsdk/fileio/ekz/ekzpropertyrecords.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/core/base/ekzmultimap.h"
#include "ekzsdk/scene/animation/kfcurve.h"
#include "ekzsdk/scene/animation/kfcurveglobal.h"
#include "ekzsdk/scene/animation/kfcurvenode.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzcache.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzgeometryweightedmap.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzline.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/geometry/ekznurbs.h"
#include "ekzsdk/scene/geometry/ekznurbscurve.h"
#include "ekzsdk/scene/geometry/ekznurbssurface.h"
#include "ekzsdk/scene/geometry/ekzpatch.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/scene/geometry/ekzvertexcachedeformer.h"
#include "ekzsdk/scene/shading/ekzbindingoperator.h"
#include "ekzsdk/scene/shading/ekzbindingtable.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzimplementation.h"
#include "ekzsdk/scene/shading/ekzlayeredtexture.h"
#include "ekzsdk/scene/shading/ekzproceduraltexture.h"
#include "ekzsdk/scene/shading/ekzsurfacelambert.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"
#include "ekzsdk/core/ekznamehandler.h"
#include "ekzsdk/utils/ekzrenamingstrategy.h"
#include "ekzsdk/utils/ekzrenamingstrategyekz.h"

#include "../cpp/fileio/ekz/handrecords.h"
#include "../cpp/fileio/hostilefiles.h"
#include "seedwriters.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
using handfile::Block;
using handfile::Body;
using handfile::Definitions;
using handfile::DocumentRecord;
using handfile::Object;
using handfile::OO;
using handfile::OP;
using handfile::P;
using handfile::Properties;
using handfile::Template;

const int kHeaderSize = 27;

// Collects the deflated bytes of an array.
class Collect : public EkzIOFieldZlibConsumer
{
public:
    // May be called more than once for one array: each piece goes behind the earlier ones, so
    // mBytes ends up as the whole stream in order. Returning pLength tells the compressor that the
    // full piece was taken. A Collect is used for a single array, since nothing clears mBytes.
    EkzInt64 Write(const void* pBuffer, EkzInt64 pLength) override
    {
        const char* lBytes = static_cast<const char*>(pBuffer);
        mBytes.insert(mBytes.end(), lBytes, lBytes + pLength);
        return pLength;
    }
    std::vector<char> mBytes;
};

// One record with a value of each scalar kind, a text and raw bytes. The multi-byte integers have
// different bytes in each place that matters, so a wrong byte order changes them: 300 is 0x012C,
// 70000 is 0x00011170 and the 64-bit value counts from 01 to 08. No call here ends the record;
// what follows it is another FieldWriteBegin or the BinaryCloseFieldList in WriteSeed.
void Scalars(EkzIOInternalImpl& pImpl)
{
    pImpl.FieldWriteBegin("Scalars");
    pImpl.WriteValueChar('q');
    pImpl.WriteValueByte(0xFE);
    pImpl.WriteValueShort(300);
    pImpl.WriteValueInt(70000);
    pImpl.WriteValueLongLong(0x0102030405060708ull);
    pImpl.WriteValueFloat(2.5f);
    pImpl.WriteValueDouble(-1e300);
    pImpl.WriteValueString("Model::Cube");
    pImpl.WriteValueRaw("\x01\x02\x03", 3);
}

// Covers both ways into an array value: WriteValueArray takes the plain elements, while
// WriteValueArrayData takes bytes that are compressed already. The same 600 doubles go through
// both, so the two records should read back as equal arrays.
void Arrays(EkzIOInternalImpl& pImpl)
{
    std::vector<double> lDoubles;
    std::vector<EkzInt32> lInts;
    for (int i = 0; i < 600; ++i)
    {
        lDoubles.push_back(i * 0.5);
        // The integers cycle through -8 to 8: i = 0 gives -8, i = 16 gives 8 and i = 17 starts
        // again at -8. Negative values are wanted here because the array is written under the
        // polygon index name.
        lInts.push_back(i % 17 - 8);
    }
    pImpl.FieldWriteBegin("Vertices");
    pImpl.WriteValueArray('d', lDoubles.data(), static_cast<EkzUInt32>(lDoubles.size()));
    pImpl.FieldWriteBegin("PolygonVertexIndex");
    pImpl.WriteValueArray('i', lInts.data(), static_cast<EkzUInt32>(lInts.size()));
    Collect lDeflated;
    EkzIOFieldZlib lZlib;
    lZlib.CompressBuffer(lDeflated, lDoubles.data(), static_cast<int>(lDoubles.size()), 1, 0, 8);
    pImpl.FieldWriteBegin("Normals");
    // The count is the number of doubles, 600, and not the length of the compressed bytes, which
    // follows as a separate argument. The reader needs the first to size its result and the second
    // to find the end of the stored data.
    pImpl.WriteValueArrayData('d', static_cast<EkzUInt32>(lDoubles.size()), 1, lDeflated.mBytes.data(),
                              lDeflated.mBytes.size());
}

// Builds the tree Objects { Model: 42, "Model::Box" { Version: 232, Empty { } } }. A record's
// values must be written before its BinaryBlockBegin, and each begin needs its own end; an end too
// few would leave the following records nested inside this one.
void Blocks(EkzIOInternalImpl& pImpl)
{
    pImpl.FieldWriteBegin("Objects");
    pImpl.BinaryBlockBegin();
    pImpl.FieldWriteBegin("Model");
    pImpl.WriteValueLongLong(42);
    pImpl.WriteValueString("Model::Box");
    pImpl.BinaryBlockBegin();
    pImpl.FieldWriteBegin("Version");
    pImpl.WriteValueInt(232);
    pImpl.FieldWriteBegin("Empty");
    pImpl.BinaryBlockBegin();
    // The three ends close Empty, Model and Objects, in that order. Empty gets a block with
    // nothing in it, which differs from a record that has no block.
    pImpl.BinaryBlockEnd();
    pImpl.BinaryBlockEnd();
    pImpl.BinaryBlockEnd();
}

// Names that differ only in case, repeated names, a record with a block but no values, and an
// array the field-list getters read with every element type.
void Names(EkzIOInternalImpl& pImpl)
{
    // The 2 is neither of the usual boolean bytes, so a getter that turns any non-zero byte into
    // true and one that copies the byte give different results for the third element.
    const EkzUInt8 lBools[] = {1, 0, 2};
    for (const char* lName : {"Name", "name", "NAME", "Other", "Name"})
    {
        pImpl.FieldWriteBegin(lName);
        pImpl.WriteValueArray('b', lBools, 3);
        pImpl.WriteValueString("a::b::c");
    }
    // The record goes from its name straight to its block, so its value list has length zero while
    // it still has children.
    pImpl.FieldWriteBegin("Holder");
    pImpl.BinaryBlockBegin();
    pImpl.FieldWriteBegin("Inner");
    // All sixteen bits set: -1 when read as a signed short and 65535 when read as an unsigned one,
    // so a getter that widens the value shows which of the two it does.
    pImpl.WriteValueShort(0xFFFF);
    pImpl.BinaryBlockBegin();
    // A record whose name is the empty string, without values or block, as the single child of
    // Inner. Its name length of zero is the edge case.
    pImpl.FieldWriteBegin("");
    pImpl.BinaryBlockEnd();
    pImpl.BinaryBlockEnd();
}

// A value area on its own after the 27-byte stand-in, for the field-list target's direct mode
// (selector bit 2; byte 1 is the value count): scalars, a text, and a compressed array whose
// count claims far more than its stream holds.
bool WriteAreaSeed(const std::string& pPath)
{
    std::string lBytes(kHeaderSize, 'H');
    // Selector 4 sets bit 2 alone, so the form and byte-order bits stay clear: 32-bit form,
    // unswapped. The second 4 is the value count and has to match the values appended below, which
    // are the I, the D, the S and the d.
    lBytes[0] = 4;
    lBytes[1] = 4;
    // The explicit lengths are needed because the literals hold zero bytes, at which the plain
    // constructor would stop. Here the type letter and a four-byte little-endian 5 make 5 bytes.
    lBytes += std::string("I\x05\0\0\0", 5);
    // The eight bytes after the letter are the double 1.0, whose bit pattern 0x3FF0000000000000 is
    // stored with its low byte first.
    lBytes += std::string("D\0\0\0\0\0\0\xf0\x3f", 9);
    // A text of length 4 whose third byte is zero, followed by a byte 1. A reader must go by the
    // stored length: one that stops at the zero would see just "ab".
    lBytes += std::string("S\x04\0\0\0ab\0\x01", 9);
    Collect lDeflated;
    EkzIOFieldZlib lZlib;
    const double lValues[4] = {1, 2, 3, 4};
    lZlib.CompressBuffer(lDeflated, lValues, 4, 1, 0, 8);
    const EkzUInt32 lLength = static_cast<EkzUInt32>(lDeflated.mBytes.size());
    // The array claims 0x7FFFFFFF, that is 2147483647, doubles, which would take about 16 GiB,
    // while its stream inflates to the four doubles above, 32 bytes. A reader that sets aside
    // memory from the count alone would ask for all of it. The 1 after the count marks the data as
    // compressed.
    lBytes += std::string("d\xff\xff\xff\x7f\x01\0\0\0", 9);
    // The stored length takes four bytes, but just the low one is filled from lLength and the
    // other three are zero. That holds because four doubles compress to far fewer than 256 bytes;
    // with a larger array here the other bytes would have to be written as well.
    lBytes += static_cast<char>(lLength & 0xFF);
    lBytes += std::string(3, '\0');
    lBytes.append(lDeflated.mBytes.data(), lDeflated.mBytes.size());
    std::FILE* lFile = std::fopen(pPath.c_str(), "wb");
    if (!lFile)
        return false;
    // The result is kept rather than returned at once, so that the file is closed below after a
    // short write too. fclose stands first in the return expression for the same reason, and
    // because a failure while it flushes the buffer also makes the seed a failed one.
    const bool lWritten = std::fwrite(lBytes.data(), 1, lBytes.size(), lFile) == lBytes.size();
    return std::fclose(lFile) == 0 && lWritten;
}

// Whole files as the file object writes them, header extension and footer included, for the
// header-extension target; the file header's first byte becomes the selector. pFlags adds a
// camera resolution (1), a "SceneInfo" block in the header extension (2) and an extension
// section (4). pPath must end in ".ekz".
bool WriteFileSeed(const std::string& pPath, int pVersion, int pFlags)
{
    EkzStatus lStatus;
    // The record form has to suit the version: from 7500 on the 64-bit form is used, below it the
    // 32-bit one. Of the versions main asks for, 7400 takes the 32-bit form and 7700 the 64-bit
    // one, and the selector byte set at the end follows the same test.
    EkzIO lIO(pVersion >= 7500 ? EkzIO::BinaryLarge : EkzIO::BinaryNormal, lStatus);
    EkzIOFileHeaderInfo lInfo;
    lInfo.mFileVersion = pVersion;
    if (pFlags & 1)
    {
        lInfo.mDefaultRenderResolution.mIsOK = true;
        lInfo.mDefaultRenderResolution.mCameraName = "Camera::Main";
        lInfo.mDefaultRenderResolution.mResolutionMode = "Fixed";
        lInfo.mDefaultRenderResolution.mResolutionW = 640;
        lInfo.mDefaultRenderResolution.mResolutionH = 480;
    }
    // The calls from here on must keep this order: create the project, begin the file header,
    // begin, write and end the extended header, end the file header, and after that write the
    // fields of the main section. Anything meant to sit inside the header extension therefore goes
    // before ProjectWrite_EndExtendedHeader.
    if (!lIO.ProjectCreateEmpty(pPath.c_str(), nullptr, pVersion, true, false) ||
        !lIO.ProjectWrite_BeginFileHeader())
        return false;
    lIO.ProjectWrite_BeginExtendedHeader();
    lIO.ProjectWrite_WriteExtendedHeader(&lInfo);
    // The flags are bits and can be combined. main passes 0, 1, 3 and 7, so the files grow by one
    // feature at a time: a plain one, then the resolution, then this block, then the extension
    // section.
    if (pFlags & 2)
    {
        lIO.FieldWriteBegin("SceneInfo");
        lIO.FieldWriteS("GlobalInfo::SceneInfo");
        lIO.FieldWriteBlockBegin();
        lIO.FieldWriteD("Width", 1.5);
        lIO.FieldWriteS("Title", "seed");
        lIO.FieldWriteBlockEnd();
        lIO.FieldWriteEnd();
    }
    lIO.ProjectWrite_EndExtendedHeader();
    lIO.ProjectWrite_EndFileHeader();
    lIO.FieldWriteI("Main", 1);
    if (pFlags & 4)
    {
        // The main section has to be closed before another one is created. ProjectClose then
        // follows in both cases, with or without the extra section.
        lIO.ProjectCloseSection();
        lIO.ProjectCreateExtensionSection(false);
        lIO.FieldWriteS("Options", "Extension");
    }
    lIO.ProjectClose();
    // The results of the single field writes are not looked at; the status object given to the
    // file object at its construction is checked once, after closing, so that an error during the
    // close counts too.
    if (!lStatus)
        return false;
    // Opened with "r+b" so that the finished file keeps its content; "wb" would cut it to nothing.
    // Just byte 0 changes, and the 26 header bytes behind it stay as the file object wrote them.
    std::FILE* lFile = std::fopen(pPath.c_str(), "r+b");
    if (!lFile)
        return false;
    const char lSelector = static_cast<char>(pVersion >= 7500 ? 1 : 0);
    const bool lWritten = std::fwrite(&lSelector, 1, 1, lFile) == 1;
    return std::fclose(lFile) == 0 && lWritten;
}

// Curve records for the curve target: native files made by the file object, each record in the
// block of a top-level field, byte 0 set to the target's selector.
// A file of one "Curve" record per body; pParameters, when given, overwrite the header stand-in
// from its third byte on (targets read their settings there).
bool WriteCurvesSeed(const std::string& pPath, bool pLarge, const std::vector<std::function<void(EkzIO&)>>& pBodies,
                     const std::vector<unsigned char>& pParameters = {})
{
    EkzStatus lStatus;
    EkzIO lIO(pLarge ? EkzIO::BinaryLarge : EkzIO::BinaryNormal, lStatus);
    lIO.Ekz7Support(true);
    EkzIOFileHeaderInfo lInfo;
    lInfo.mFileVersion = pLarge ? 7700 : 7400;
    // The file is built in memory. It starts on a block from EkzMalloc with a stated size of 0,
    // and ProjectClose further down hands back the finished block with its real size. That block
    // belongs to this function, which releases it with EkzFree after writing it out.
    if (!lIO.ProjectCreate(EkzMalloc(1), 0, nullptr, true, false, &lInfo))
        return false;
    // The bodies run in order, each between the begin and end of a "Curve" field of its own. A
    // body therefore writes just the contents of the block and must leave any field or block it
    // opened closed again.
    for (const auto& lBody : pBodies)
    {
        lIO.FieldWriteBegin("Curve");
        lIO.FieldWriteBlockBegin();
        lBody(lIO);
        lIO.FieldWriteBlockEnd();
        lIO.FieldWriteEnd();
    }
    void* lBytes = nullptr;
    size_t lSize = 0;
    lIO.ProjectClose(&lBytes, &lSize);
    // The size test makes sure that the whole header is there before bytes in it are changed, and
    // that at least one byte follows it. A failed status or a null block leaves the seed
    // unwritten.
    bool lWritten =
        lBytes && lSize > static_cast<size_t>(kHeaderSize) && lStatus.GetCode() == EkzStatus::eSuccess;
    if (lWritten)
    {
        // Overwrites the first character of the real file header with the selector. Bit 1 stays
        // clear since the file object writes in the unswapped order.
        static_cast<char*>(lBytes)[0] = pLarge ? 1 : 0;
        // Parameter i goes to header byte i + 2, so bytes 2 to 26 can take 25 parameters and the
        // loop drops what goes beyond. The 20 parameters of the curve filter seeds fill bytes 2 to
        // 21. Byte 1 keeps what the file object wrote.
        for (size_t i = 0; i < pParameters.size() && i + 2 < static_cast<size_t>(kHeaderSize); ++i)
            static_cast<unsigned char*>(lBytes)[i + 2] = pParameters[i];
        std::FILE* lFile = std::fopen(pPath.c_str(), "wb");
        lWritten = lFile && std::fwrite(lBytes, 1, lSize, lFile) == lSize;
        if (lFile)
            lWritten = std::fclose(lFile) == 0 && lWritten;
    }
    EkzFree(lBytes);
    return lWritten;
}

// The one-record case. The property seeds use it as well: it does not care what the body writes,
// as long as the body fills an open block.
bool WriteCurveSeed(const std::string& pPath, bool pLarge, const std::function<void(EkzIO&)>& pBody)
{
    return WriteCurvesSeed(pPath, pLarge, {pBody});
}

// A curve with every interpolation and tangent mode, weights, velocities and extrapolations.
void FillCurve(KFCurve& pCurve)
{
    // One raw flag word for each key. The loop below runs to 10 and indexes this array, so the two
    // have to change together.
    const int lFlags[] = {0x2, 0x102, 0x4, 0x33010408, 0x1000C08, 0x208, 0x1108, 0x908, 0x2108, 0x408};
    for (int i = 0; i < 10; ++i)
    {
        KFCurveKey lKey;
        EkzTime lTime;
        // The ten keys lie half a second apart, from 0 to 4.5 seconds. The same time goes into the
        // key and into KeyAdd.
        lTime.SetSecondDouble(i * 0.5);
        lKey.mTime = lTime;
        // (i * 7) % 5 runs through 0, 2, 4, 1, 3 and then repeats, so the values move up and down
        // between -1.5 and 2.5. A steadily rising curve would give the tangent modes far less to
        // work on.
        lKey.mValue = static_cast<float>((i * 7) % 5) - 1.5f;
        lKey.mFlags = lFlags[i];
        lKey.mData[0] = 0.25f * i;
        lKey.mData[1] = -0.5f;
        // Slots 2 and 3 each hold two packed numbers instead of one float, which is why they go
        // through MakeHalves. The -200 makes one of the halves negative, so unpacking has to keep
        // the sign.
        lKey.mData[2] = KPriFCurveKeyAttr::MakeHalves(2000, 5000);
        lKey.mData[3] = KPriFCurveKeyAttr::MakeHalves(100, -200);
        pCurve.KeyAdd(lTime, lKey);
    }
    pCurve.SetPreExtrapolation(2);
    pCurve.SetPreExtrapolationCount(3);
    pCurve.SetPostExtrapolation(5);
    pCurve.SetPostExtrapolationCount(1);
}

// Old token variants written by hand: control-value keys, the oldest automatic forms and a count
// the field cannot hold.
void OldTokens(EkzIO& pIO, int pVersion, int pCount)
{
    pIO.FieldWriteD("Default", 1.0);
    pIO.FieldWriteI("KeyVer", pVersion);
    // The count is written as given and not compared with the ten keys that follow.
    // WriteCurveSeeds passes 10 for the ordinary files and 2000000000 for the one whose count is
    // far too large.
    pIO.FieldWriteI("KeyCount", pCount);
    pIO.FieldWriteBegin("Key");
    const char* const lLetters[] = {"BB", "Bx", "Us", "L", "Ua", "Ud", "C", "T", "Up", "Ub"};
    for (int i = 0; i < 10; ++i)
    {
        // Times are raw ticks in equal steps: key 1 is at 46186158000 and key 9 at 415675422000.
        // The LL suffix is needed because already the first step is beyond a 32-bit integer.
        pIO.FieldWriteLL(46186158000LL * i);
        pIO.FieldWriteD(i % 3);
        // The letters go out one at a time, each as a character value of its own, so "BB" makes
        // two values in the field and "L" makes one.
        for (const char* c = lLetters[i]; *c; ++c)
            pIO.FieldWriteCH(*c);
        pIO.FieldWriteD(0.5);
        // Odd keys get a third number after their letters, so keys differ in length: key 0 has
        // time, value, two letters and two numbers, 6 values, while key 1 has 7 and key 3, with a
        // single letter, has 6. A reader cannot step through the field by a fixed stride; it has
        // to work out each key's length from its letters.
        pIO.FieldWriteD(-0.25);
        if (i % 2)
            pIO.FieldWriteD(0.125);
    }
    pIO.FieldWriteEnd();
}

bool WriteCurveSeeds(const std::string& pFolder, int& pWritten)
{
    // Curves may exist just between AllocateGlobals and FreeGlobals. This function therefore
    // destroys its curve before it frees the globals, and the two other writers that build curves
    // keep the same order.
    KFCurve::AllocateGlobals();
    KFCurve* lCurve = KFCurveCreate();
    FillCurve(*lCurve);
    bool lOk = true;
    // Stores one and the same curve in six versions, 4004 to 4009, and in both record forms, which
    // makes 12 files. The curve is not changed in between, so the files differ by version and form
    // alone.
    for (int lVersion = 4004; lVersion <= 4009; ++lVersion)
        for (bool lLarge : {false, true})
        {
            const std::string lPath =
                pFolder + "/curve-" + std::to_string(lVersion) + (lLarge ? "-64" : "-32") + ".bin";
            const auto lStore = [&](EkzIO& pIO)
            { lCurve->EkzStore(&pIO, false, true, KFCurve::EkzStoreVersionID(lVersion)); };
            // The write stands left of the && so that it runs even after an earlier seed failed;
            // lOk keeps the failure for the caller. The counter goes up either way, which does no
            // harm to the total, since main prints it just when nothing failed.
            lOk = WriteCurveSeed(lPath, lLarge, lStore) && lOk;
            ++pWritten;
        }
    lCurve->Destroy();
    // These files do not come from a stored curve: OldTokens writes the number into "KeyVer" and
    // then the same ten keys each time. The reader thus meets identical tokens under versions that
    // may treat them differently.
    for (int lVersion : {3999, 4000, 4001, 4003, 4005, 4006})
    {
        const std::string lPath = pFolder + "/curve-old-" + std::to_string(lVersion) + ".bin";
        lOk = WriteCurveSeed(lPath, true, [&](EkzIO& pIO) { OldTokens(pIO, lVersion, 10); }) && lOk;
        ++pWritten;
    }
    // 2000000000 is still positive in a signed 32-bit integer, whose largest value is 2147483647,
    // so a test for negative counts does not catch it. Ten keys follow, as in the other files of
    // this group.
    lOk = WriteCurveSeed(pFolder + "/curve-huge-count.bin", true,
                         [](EkzIO& pIO) { OldTokens(pIO, 4005, 2000000000); }) &&
          lOk;
    ++pWritten;
    KFCurve::FreeGlobals();
    return lOk;
}

// Declared ahead because WriteCurveNodeSeeds calls it before its definition further down. The
// default for pBinary may stand here alone: C++ does not allow the definition in the same scope to
// repeat it.
bool WriteAsciiSeed(const std::string& pPath, const std::function<void(EkzIO&)>& pBody, bool pBinary = false);

// Three curve records per file for the filters: none, one or many keys (every interpolation and
// tangent mode, a nearly flat stretch, keys at offset times), over an unbounded span and a short
// one.
bool WriteCurveFilterSeeds(const std::string& pFolder, int& pWritten)
{
    KFCurve::AllocateGlobals();
    std::vector<KFCurve*> lCurves;
    // Makes a curve from pairs of seconds and value, gives all its keys the same flags, and enters
    // it in lCurves so that the end of the function can destroy it. An empty list gives a curve
    // without keys, which the "empty" set uses three times.
    const auto lKeyed = [&](std::initializer_list<std::pair<double, float>> pKeys, int pFlags)
    {
        KFCurve* lCurve = KFCurveCreate();
        for (const auto& lPair : pKeys)
        {
            KFCurveKey lKey;
            EkzTime lTime;
            lTime.SetSecondDouble(lPair.first);
            lKey.mTime = lTime;
            lKey.mValue = lPair.second;
            lKey.mFlags = pFlags;
            lKey.mData[2] = KPriFCurveKeyAttr::MakeHalves(3333, 3333);
            lCurve->KeyAdd(lTime, lKey);
        }
        lCurves.push_back(lCurve);
        return lCurve;
    };
    KFCurve* lEvery = KFCurveCreate();
    FillCurve(*lEvery);
    lCurves.push_back(lEvery);
    // Each set is written to its own files and holds the three curves that become the three
    // records of a file. The sets borrow their pointers; lCurves is what keeps track of the
    // curves. The first member becomes part of the file name, as in curvefilters-one-span.bin.
    const std::pair<const char*, std::vector<KFCurve*>> lSets[] = {
        {"empty", {lKeyed({}, 0x4), lKeyed({}, 0x4), lKeyed({}, 0x4)}},
        {"one", {lKeyed({{0.0, 1.0f}}, 0x4), lKeyed({{0.5, 2.0f}}, 0x2108), lKeyed({{1.0, -1.0f}}, 0x2)}},
        {"many",
         {lEvery, lKeyed({{0.0, 1.0f}, {0.5, 1.005f}, {1.0, 1.0f}, {1.5, 1.0f}, {2.0, 1.004f}, {3.0, 5.0f}}, 0x4),
          lKeyed({{0.25, 1.0f}, {0.75, 2.0f}, {1.25, 1.5f}, {2.25, 0.5f}}, 0x2108)}},
    };
    // Start and stop in ticks (0: unbounded), then the filters' four setting bytes.
    std::vector<unsigned char> lUnbounded(20, 0);
    // The first 16 bytes are two 64-bit tick values and stay zero, which stands for an unbounded
    // span; bytes 16 to 19 are the four settings. WriteCurvesSeed puts parameter i at file byte i
    // + 2, so the settings end up at file bytes 18 to 21.
    lUnbounded[16] = 5;
    lUnbounded[17] = 4;
    lUnbounded[18] = 96;
    lUnbounded[19] = 64;
    std::vector<unsigned char> lShort = lUnbounded;
    // The span starts at 35280000 ticks, a quarter of 141120000, and stops at 282240000, twice
    // that number. Both are non-zero on purpose, since zero would mean unbounded.
    const EkzLongLong lSpan[] = {141120000 / 4, 141120000 * 2};
    // Copied as raw bytes, in the byte order of the machine that runs this program. The start
    // fills bytes 0 to 7 and the stop bytes 8 to 15, so the settings behind them are not touched.
    std::memcpy(lShort.data(), &lSpan[0], 8);
    std::memcpy(lShort.data() + 8, &lSpan[1], 8);
    // The third setting byte changes together with the span, from 96 to 144, so the two files of a
    // set differ in this byte as well.
    lShort[18] = 144;
    bool lOk = true;
    for (const auto& lSet : lSets)
        for (bool lShortSpan : {false, true})
        {
            std::vector<std::function<void(EkzIO&)>> lBodies;
            // The pointer is captured by value because the loop variable is gone by the time the
            // body runs, inside WriteCurvesSeed. The curves themselves must live until the writing
            // is done, which is why they are destroyed after both loops.
            for (KFCurve* lCurve : lSet.second)
                lBodies.push_back([lCurve](EkzIO& pIO) { lCurve->EkzStore(&pIO, false, true, KFCurve::V4009); });
            const std::string lPath =
                pFolder + "/curvefilters-" + lSet.first + (lShortSpan ? "-span" : "") + ".bin";
            lOk = WriteCurvesSeed(lPath, true, lBodies, lShortSpan ? lShort : lUnbounded) && lOk;
            ++pWritten;
        }
    // lCurves holds each curve once, the ten-key one included, so a single pass destroys them
    // without touching one twice. The globals go after that.
    for (KFCurve* lCurve : lCurves)
        lCurve->Destroy();
    KFCurve::FreeGlobals();
    return lOk;
}

// Take nodes for the curve-node target: a rotation with a layer and a time warp (nick 3 of the
// set the target installs), translation and scaling under short names, a channel with a
// parenthesised suffix and a quaternion rotation; each in a binary and an ASCII file.
KFCurveNode* SeedChannel(const char* pName, float pValue, int pKeys)
{
    // Builds one channel: a node of the number type with a curve that has a default value and
    // pKeys keys a quarter of a second apart. With pKeys 0 the curve would have its default value
    // alone. The caller gets the node and has to add it to a parent or destroy it.
    KFCurveNode* lNode = KFCurveNodeCreate(pName, KDataTypeNumber::DataType, 0, 0);
    KFCurve* lCurve = KFCurveCreate();
    lCurve->SetValue(pValue);
    for (int i = 0; i < pKeys; ++i)
    {
        EkzTime lTime;
        lTime.SetSecondDouble(i * 0.25);
        // The factor 37 scatters the values: i * 37 % 11 gives 0, 4, 8, 1, 5, 9 for the first six
        // keys. With pValue 0 that makes -100, -20, 60, -80, 0 and 80, so rotation curves get
        // large jumps in both directions. Keys are appended at the end, so the loop has to run
        // forward in time.
        lCurve->KeyAppendFast(lTime, pValue + static_cast<float>((i * 37) % 11) * 20.0f - 100.0f);
    }
    // From here on the curve lives with the node; nothing in this file destroys it separately.
    lNode->FCurveSet(lCurve, true);
    return lNode;
}

// A node with up to four child channels, named X, Y, Z and W in this order. pChannels must not
// exceed 4, the length of kNames; the quaternion node uses them all. Each child's default value is
// its index, so Y starts from 1 and Z from 2, which keeps the channels apart in the output.
KFCurveNode* SeedCompound(const char* pName, KDataType* pType, int pLayerType, int pChannels, int pKeys)
{
    KFCurveNode* lNode = KFCurveNodeCreate(pName, pType, pLayerType, 0);
    static const char* const kNames[] = {"X", "Y", "Z", "W"};
    for (int i = 0; i < pChannels; ++i)
        lNode->Add(SeedChannel(kNames[i], static_cast<float>(i), pKeys));
    return lNode;
}

bool WriteCurveNodeSeeds(const std::string& pFolder, int& pWritten)
{
    KFCurve::AllocateGlobals();
    KFCurveNode* lWarp = SeedChannel("Warp", 0.0f, 3);
    EkzMultiMap lSet(4);
    // The set stores plain handles, so the pointer is turned into an integer of pointer size
    // first. 3 is the key under which the warp is looked up when a node that uses it is stored or
    // read.
    lSet.Add(3, static_cast<EkzHandle>(reinterpret_cast<uintptr_t>(lWarp)));
    // Installs a pointer to a local object in a global place. It has to be set back to null before
    // this function ends, or later curve code would use a set that no longer exists.
    KFCurve_SetTWSet(&lSet);

    std::vector<std::pair<std::string, KFCurveNode*>> lNodes;
    KFCurveNode* lRotation = SeedCompound("R", KDataTypeLclRotation::DataType, KFCL_EULER_XYZ, 3, 6);
    // The layer is made after the rotation has its three channels. Just channel 1 of the layer is
    // given a key here, 45 at time 0, so the layer differs from the rotation below it.
    KFCurveNode* lLayer = lRotation->LayerCreate(2, true);
    lLayer->Get(1)->FCurveGet()->KeyAppendFast(EkzTime(0), 45.0f);
    lRotation->TimeWarpSet(lWarp);
    lNodes.push_back({"rotation", lRotation});
    KFCurveNode* lTransform = KFCurveNodeCreate("Transform", nullptr, 0, 0);
    // The compounds and the suffix channel are handed to the transform and are not entered in
    // lNodes themselves. lNodes holds just the top nodes, so that the clean-up at the end reaches
    // every tree once, from its root.
    lTransform->Add(SeedCompound("Lcl Translation", KDataTypeLclTranslation::DataType, KFCL_ADD, 3, 4));
    lTransform->Add(SeedCompound("Lcl Scaling", KDataTypeLclScaling::DataType, KFCL_MULT, 3, 2));
    KFCurveNode* lSuffix = SeedChannel("Roll (degrees)", 2.0f, 3);
    // The node's own name has the parenthesised suffix, while the time-warp name is the plain
    // "Roll"; the two strings are stored side by side and differ.
    lSuffix->SetTimeWarpName("Roll");
    lTransform->Add(lSuffix);
    lNodes.push_back({"transform", lTransform});
    lNodes.push_back({"quaternion", SeedCompound("R", KDataTypeLclRotation::DataType, KFCL_QUAT, 4, 3)});

    bool lOk = true;
    for (const auto& lNode : lNodes)
        for (bool lBinary : {true, false})
        {
            const std::string lPath = pFolder + "/curvenode-" + lNode.first + (lBinary ? ".bin" : ".txt");
            // Just the transform is stored with short names. Its children were made with the long
            // names "Lcl Translation" and "Lcl Scaling", which is what gives the short form
            // something to shorten.
            const bool lShortNames = lNode.first == "transform";
            // Three nodes in two encodings make 6 files. Each node is stored twice without a
            // change in between, so the .bin and the .txt of a name describe the same tree.
            lOk = WriteAsciiSeed(
                      lPath, [&](EkzIO& pIO) { lNode.second->EkzStore(&pIO, false, lShortNames); }, lBinary) &&
                  lOk;
            ++pWritten;
        }
    // Must come before the nodes are destroyed, because the warp in the set goes with the
    // rotation, and before lSet itself goes out of scope.
    KFCurve_SetTWSet(nullptr);
    // The rotation held the warp: it goes with it.
    for (const auto& lNode : lNodes)
        lNode.second->Destroy();
    KFCurve::FreeGlobals();
    return lOk;
}

// ASCII files: every value kind, arrays of each element type, raw chunks, nested blocks and
// comments, written by the file object.
void AsciiValues(EkzIO& pIO)
{
    pIO.WriteComments(" seed");
    pIO.FieldWriteBegin("Scalars");
    pIO.FieldWriteCH('q');
    pIO.FieldWriteCH(',');
    pIO.FieldWriteByte(-128);
    pIO.FieldWriteShort(-32768);
    // The smallest int is written as an expression because 2147483648 does not fit an int, so a
    // minus sign in front of it would not give an int constant. The 64-bit value on the next line
    // is spelled that way for the same reason.
    pIO.FieldWriteI(-2147483647 - 1);
    pIO.FieldWriteLL(-9223372036854775807ll - 1);
    pIO.FieldWriteULL(18446744073709551615ull);
    pIO.FieldWriteF(0.1f);
    pIO.FieldWriteD(1.0 / 3.0);
    // Quotes, braces, a line end and an ampersand inside one text. In a text file these could be
    // taken for the end of the value, the start of a block or a new line, so the writer has to
    // protect them and the reader has to bring them back.
    pIO.FieldWriteS("a \"quoted\" {text}\nwith a line end & more");
    pIO.FieldWriteS("Model::Cube");
    pIO.FieldWriteEnd();
    const unsigned char lRaw[] = {0, 1, 2, 250, 251, 252, 253};
    pIO.FieldWriteBegin("Raw");
    // Three raw values of seven bytes in a single field, so a reader has to find where one chunk
    // ends and the next begins. The length is written out and has to match lRaw.
    for (int i = 0; i < 3; ++i)
        pIO.FieldWriteR(lRaw, 7);
    pIO.FieldWriteEnd();
}

void AsciiArrays(EkzIO& pIO)
{
    std::vector<double> lDoubles;
    std::vector<int> lInts;
    // 700 elements, enough that the text of an array does not fit a short line. The doubles run
    // from -3.0 to about 66.9 in steps of 0.1, most of which have no exact binary form, so the
    // printed digits matter. The integers cycle through -8 to 8.
    for (int i = 0; i < 700; ++i)
    {
        lDoubles.push_back(i * 0.1 - 3.0);
        lInts.push_back(i % 17 - 8);
    }
    const bool lBools[] = {true, false, true};
    // Both limits of a short and a zero. The floats on the next line mix a fraction, a whole
    // number and 1e-8, which is likely to be printed with an exponent; the unsigned values end
    // with the largest 64-bit number, which a signed parse cannot hold.
    const short lShorts[] = {-32768, 0, 32767};
    const float lFloats[] = {0.5f, 3.0f, 1e-8f};
    const unsigned long long lULongs[] = {0, 18446744073709551615ull};
    pIO.FieldWriteBegin("Vertices");
    pIO.FieldWriteArrayD(static_cast<int>(lDoubles.size()), lDoubles.data());
    pIO.FieldWriteEnd();
    pIO.FieldWriteBegin("PolygonVertexIndex");
    pIO.FieldWriteArrayI(static_cast<int>(lInts.size()), lInts.data());
    pIO.FieldWriteEnd();
    // One field that starts with a single integer and goes on with arrays of several element
    // types, so the position of a value in the field does not tell its kind.
    pIO.FieldWriteBegin("Mixed");
    pIO.FieldWriteI(5);
    pIO.FieldWriteArrayB(3, lBools);
    pIO.FieldWriteArrayShort(3, lShorts);
    pIO.FieldWriteArrayF(3, lFloats);
    pIO.FieldWriteArrayULL(2, lULongs);
    // An array of no elements with a null pointer: the writer may put out a count of 0 but must
    // not read from the pointer.
    pIO.FieldWriteArrayI(0, nullptr);
    pIO.FieldWriteEnd();
}

void AsciiBlocks(EkzIO& pIO)
{
    // Each Begin opens a field with its block and needs an End. The arguments are the field name,
    // the object name and the sub-type. The ends further down close Empty and Model; Objects is
    // closed after one more field has been put into it.
    pIO.FieldWriteObjectBegin("Objects", "Root", "Group");
    pIO.FieldWriteObjectBegin("Model", "Model::Box", "Mesh");
    pIO.FieldWriteI("Version", 232);
    pIO.WriteComments(" inside");
    // An object with an empty name, no sub-type at all and an empty block, which is the least an
    // object record can have.
    pIO.FieldWriteObjectBegin("Empty", "", nullptr);
    pIO.FieldWriteObjectEnd();
    pIO.FieldWriteObjectEnd();
    // A second field called "Model" next to the first, this time with a plain value and no block.
    // A search by name finds two instances, and code that goes into the block of each has to cope
    // with one that has none.
    pIO.FieldWriteS("Model", "again");
    pIO.FieldWriteObjectEnd();
    // A field name with a space in it and then an empty one. Both are legal for the writer but
    // hard on a text reader that takes names to be single words.
    pIO.FieldWriteI("with space", 1);
    pIO.FieldWriteI("", 2);
}

// A whole version-7700 file whose top level pBody writes; a binary one gets the 64-bit selector.
bool WriteAsciiSeed(const std::string& pPath, const std::function<void(EkzIO&)>& pBody, bool pBinary)
{
    EkzStatus lStatus;
    // The 64-bit form is asked for even when the output is ASCII; whether the file becomes binary
    // is decided by pBinary in the ProjectCreate call.
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    lIO.Ekz7Support(true);
    EkzIOFileHeaderInfo lInfo;
    lInfo.mFileVersion = 7700;
    if (!lIO.ProjectCreate(EkzMalloc(1), 0, nullptr, pBinary, false, &lInfo))
        return false;
    pBody(lIO);
    void* lResult = nullptr;
    size_t lSize = 0;
    // The status is taken before the project is closed and so judges the body. The close is judged
    // separately, by whether it hands back a block.
    const bool lWritten = static_cast<bool>(lStatus);
    lIO.ProjectClose(&lResult, &lSize);
    // Just binary files get the selector, here the 64-bit bit alone. An ASCII file stays as
    // written, since its first byte is part of its text.
    if (pBinary && lResult && lSize > static_cast<size_t>(kHeaderSize))
        static_cast<char*>(lResult)[0] = 1;
    // The file is not opened at all when the body failed or no block came back, so a failed seed
    // does not leave an empty file under its name. The two lines that follow test lFile first and
    // may run with a null one.
    std::FILE* lFile = lWritten && lResult ? std::fopen(pPath.c_str(), "wb") : nullptr;
    const bool lSaved = lFile && std::fwrite(lResult, 1, lSize, lFile) == lSize;
    const bool lClosed = lFile && std::fclose(lFile) == 0;
    EkzFree(lResult);
    return lSaved && lClosed;
}

// A number record; one flagged user-defined carries three values.
void PropertyRecord(EkzIO& pIO, const char* pName, const char* pType, const char* pDataType,
                    const char* pFlags, double pValue)
{
    P(pIO, pName, pType, pDataType, pFlags,
      [&](EkzIO& pOut)
      {
          // The letter U in the flags marks a user-defined property. "U" and "AU" therefore give
          // three copies of pValue, while "A" and the empty text give one.
          for (int i = std::strchr(pFlags, 'U') ? 3 : 1; i > 0; --i)
              pOut.FieldWriteD(pValue);
      });
}

void SceneObject(EkzIO& pIO, const char* pType, long long pId, const char* pName, const char* pSubType)
{
    // Each object carries the same single property, "Weight", flagged AU, so PropertyRecord writes
    // 2.5 three times for it. The objects differ just in type, id, name and sub-type, which is
    // what the reader uses to choose a class.
    Object(pIO, pType, pId, pName, pSubType,
           [](EkzIO& pOut) {
               Properties(pOut,
                          [](EkzIO& pP) { PropertyRecord(pP, "Weight", "double", "Number", "AU", 2.5); });
           });
}

// Version-7 scenes for the reader target, laid out as the version-7 writer lays them out: scene
// information in the header, global settings, documents, definitions with a property template,
// objects of several kinds, connections and takes. Binary files in both record forms and an
// ASCII file.
void ReaderScene(EkzIO& pIO)
{
    // The top-level blocks come in a fixed order: settings, documents, references, definitions,
    // objects, connections and takes. The ids given in Objects are the ones that Connections uses,
    // so the two blocks have to be changed together.
    Block(pIO, "GlobalSettings",
          [](EkzIO& pOut)
          {
              pOut.FieldWriteI("Version", 1000);
              Properties(pOut, [](EkzIO& pP)
                         { PropertyRecord(pP, "UnitScaleFactor", "double", "Number", "", 2.0); });
          });
    Block(pIO, "Documents",
          [](EkzIO& pOut)
          {
              // Has to equal the number of documents in the loop below, here 1000 and 1001.
              pOut.FieldWriteI("Count", 2);
              for (long long lId : {1000LL, 1001LL})
              {
                  // Document 1000 is the scene and gets 0 as its last argument, the id to which
                  // model 2 is connected further down. Document 1001 is the child and gets 2000,
                  // an id that no other record here uses.
                  DocumentRecord(pOut, lId, lId == 1000 ? "Scene" : "Child",
                                 lId == 1000 ? "Scene" : "Document", lId == 1000 ? 0 : 2000);
              }
          });
    Block(pIO, "References", [](EkzIO&) {});
    const Body lNodeTemplate = [](EkzIO& pOut)
    {
        Template(pOut, "EkzNode",
                 [](EkzIO& pP)
                 {
                     PropertyRecord(pP, "Visibility", "Visibility", "", "A", 1.0);
                     // Flagged U, so this template property has three values, while "Visibility"
                     // above it has one. Objects of the type can then be compared with a template
                     // that holds a property their class does not have by itself.
                     PropertyRecord(pP, "Extra", "double", "Number", "U", 4.0);
                 });
    };
    // Lists each object type that occurs in the Objects block below. Just the Model entry has a
    // property template; the empty bodies stand for types that are defined without one.
    Definitions(pIO, {{"Model", 1, lNodeTemplate},
                      {"NodeAttribute", 1, Body()},
                      {"Geometry", 1, Body()},
                      {"Material", 1, Body()},
                      {"Deformer", 1, Body()},
                      {"AnimationStack", 1, Body()},
                      {"AnimationLayer", 1, Body()},
                      {"AnimationCurveNode", 1, Body()},
                      {"Pose", 1, Body()},
                      {"Custom", 1, Body()}});
    Block(pIO, "Objects",
          [](EkzIO& pOut)
          {
              // The ids 1 to 12 are what the connections refer to. Type and sub-type together pick
              // the class to be made, and "Custom" with "Kind" is there as a type of the file's
              // own. The name of model 12 has "Child" between the class and its own name, the name
              // of the second document, to which it is connected.
              SceneObject(pOut, "NodeAttribute", 1, "NodeAttribute::null", "Null");
              SceneObject(pOut, "Model", 2, "Model::A", "Null");
              SceneObject(pOut, "Model", 3, "Model::B", "Mesh");
              SceneObject(pOut, "Geometry", 4, "Geometry::mesh", "Mesh");
              SceneObject(pOut, "Material", 5, "Material::mat", "Lambert");
              SceneObject(pOut, "Deformer", 6, "Deformer::skin", "Skin");
              SceneObject(pOut, "AnimationStack", 7, "AnimStack::Take 001", "");
              SceneObject(pOut, "AnimationLayer", 8, "AnimLayer::BaseLayer", "");
              SceneObject(pOut, "AnimationCurveNode", 9, "AnimCurveNode::T", "");
              SceneObject(pOut, "Pose", 10, "Pose::bind", "BindPose");
              SceneObject(pOut, "Custom", 11, "Custom::thing", "Kind");
              SceneObject(pOut, "Model", 12, "Model::Child::inchild", "Null");
          });
    Block(pIO, "Connections",
          [](EkzIO& pOut)
          {
              // Each pair is source, then destination. The attribute 1 goes on model A, A goes
              // under the root 0, the mesh 4 and the material 5 go on model B, B goes under A, and
              // the skin 6 goes on the mesh. Layer 8 joins stack 7 and curve node 9 joins the
              // layer. The pose 10 and the custom object 11 are left unconnected.
              OO(pOut, 1, 2);
              OO(pOut, 2, 0);
              OO(pOut, 4, 3);
              OO(pOut, 3, 2);
              OO(pOut, 5, 3);
              OO(pOut, 6, 4);
              OO(pOut, 8, 7);
              OO(pOut, 9, 8);
              // The one connection to a property: curve node 9 drives the translation of model 2,
              // besides being a member of layer 8.
              OP(pOut, 9, 2, "Lcl Translation");
              OO(pOut, 12, 1001);
          });
    Block(pIO, "Takes",
          [](EkzIO& pOut)
          {
              // The name has to match the take below and the animation stack in Objects, which
              // carries the same text behind its "AnimStack::" prefix.
              pOut.FieldWriteS("Current", "Take 001");
              pOut.FieldWriteBegin("Take");
              pOut.FieldWriteS("Take 001");
              pOut.FieldWriteBlockBegin();
              pOut.FieldWriteS("FileName", "Take_001.tak");
              // Both spans are given in raw ticks, from 0 to 46186158000, and are equal, so the
              // local and the reference time of the take agree.
              pOut.FieldWriteTS("LocalTime", EkzTimeSpan(EkzTime(0), EkzTime(46186158000LL)));
              pOut.FieldWriteTS("ReferenceTime", EkzTimeSpan(EkzTime(0), EkzTime(46186158000LL)));
              pOut.FieldWriteBlockEnd();
              pOut.FieldWriteEnd();
          });
}

// A version-7 file with scene information in its header and what pBody writes after it.
bool WriteHandMadeSeed(const std::string& pPath, int pVersion, bool pBinary,
                       const std::function<void(EkzIO&)>& pBody)
{
    EkzStatus lStatus;
    // Chooses the form as WriteFileSeed does: 6100, 7100 and 7400 take the 32-bit form and 7700
    // the 64-bit one. For ASCII output pBinary, passed to ProjectCreateEmpty below, decides the
    // encoding.
    EkzIO lIO(pVersion >= 7500 ? EkzIO::BinaryLarge : EkzIO::BinaryNormal, lStatus);
    lIO.Ekz7Support(true);
    EkzIOFileHeaderInfo lInfo;
    lInfo.mFileVersion = pVersion;
    if (!lIO.ProjectCreateEmpty(pPath.c_str(), nullptr, pVersion, pBinary, false) ||
        !lIO.ProjectWrite_BeginFileHeader())
        return false;
    lIO.ProjectWrite_BeginExtendedHeader();
    lIO.ProjectWrite_WriteExtendedHeader(&lInfo);
    // The scene information belongs to the header extension, so it has to stand between the
    // extended header's own fields and ProjectWrite_EndExtendedHeader.
    lIO.FieldWriteBegin("SceneInfo");
    lIO.FieldWriteS("SceneInfo::GlobalInfo");
    lIO.FieldWriteS("UserData");
    lIO.FieldWriteBlockBegin();
    lIO.FieldWriteS("Type", "UserData");
    lIO.FieldWriteI("Version", 100);
    Block(lIO, "MetaData",
          [](EkzIO& pOut)
          {
              pOut.FieldWriteI("Version", 100);
              pOut.FieldWriteS("Title", "seed");
          });
    lIO.FieldWriteBlockEnd();
    lIO.FieldWriteEnd();
    lIO.ProjectWrite_EndExtendedHeader();
    lIO.ProjectWrite_EndFileHeader();
    // The body runs after the file header has ended, so what it writes becomes the top level of
    // the main section.
    pBody(lIO);
    lIO.ProjectClose();
    // No selector is written over byte 0, unlike in WriteFileSeed: these seeds are whole files
    // whose own header must stay readable.
    return static_cast<bool>(lStatus);
}

bool WriteReaderSeed(const std::string& pPath, int pVersion, bool pBinary)
{
    return WriteHandMadeSeed(pPath, pVersion, pBinary, ReaderScene);
}

// The scene exported as version 7400 and 7700 binary files and a 7700 ASCII file, named
// prefix-7400.ekz, prefix-7700.ekz and prefix-ascii.ekz; with pOldest also as a 7100 binary file
// and a 7400 ASCII file, prefix-7100.ekz and prefix-ascii7400.ekz.
bool ExportSeedForms(EkzManager& pManager, EkzScene& pScene, const std::string& pFolder, const char* pPrefix,
                     int& pWritten, bool pOldest = false)
{
    // One file to export: the version name for the exporter, the number of the writer to use, 0
    // for binary and 1 for ASCII, and the end of the file's name, its extension included.
    struct Form
    {
        const char* mVersion;
        int mFormat;
        const char* mSuffix;
    };
    bool lOk = true;
    std::vector<Form> lForms = {Form{"EKZ201400", 0, "-7400.ekz"}, Form{"EKZ202000", 0, "-7700.ekz"},
                                Form{"EKZ202000", 1, "-ascii.ekz"}};
    if (pOldest)
        lForms.insert(lForms.end(),
                      {Form{"EKZ201100", 0, "-7100.ekz"}, Form{"EKZ201400", 1, "-ascii7400.ekz"}});
    for (const Form& lForm : lForms)
    {
        // A new exporter for each file, destroyed at the end of the pass, so no setting of one
        // form reaches the next. The scene is shared and has to come through each export
        // unchanged.
        EkzExporter* lExporter = EkzExporter::Create(&pManager, "exporter");
        const std::string lPath = pFolder + "/" + pPrefix + lForm.mSuffix;
        // The comma operator fits the version call between the two others: Initialize has to
        // succeed first, then the version is set, and the result is that of Export. When
        // Initialize fails, neither of the other two runs.
        const bool lWritten = lExporter->Initialize(lPath.c_str(), lForm.mFormat) &&
                              (lExporter->SetFileExportVersion(lForm.mVersion), lExporter->Export(&pScene));
        // The message is printed before the exporter is destroyed, since the error text comes from
        // its status. The loop then goes on, so one run reports each form that fails.
        if (!lWritten)
            std::fprintf(stderr, "cannot export %s: %s\n", lPath.c_str(),
                         lExporter->GetStatus().GetErrorString());
        lOk = lWritten && lOk;
        lExporter->Destroy();
        ++pWritten;
    }
    return lOk;
}

// Scenes written by the version-7 writer through the exporter: nodes with attributes and user
// properties, a material, an animation stack with a layer and a curve node, and the scene
// information; binary in both record forms and ASCII.
bool WriteExportedSeeds(const std::string& pFolder, int& pWritten)
{
    // A manager of its own for this group of seeds. The scene, its objects and the exporters are
    // made under it, and the one Destroy call at the end takes back the scene with what is in it.
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    EkzDocumentInfo* lInfo = EkzDocumentInfo::Create(lManager, "info");
    lInfo->mTitle = "seed";
    lScene->SetDocumentInfo(lInfo);
    EkzNode* lParent = nullptr;
    // Nodes 0 and 1 go under the root, since lParent is still null for both. After node 1 it
    // points to that node, so nodes 2 and 3 become its children. The result is a tree of two
    // levels with two nodes on each.
    for (int i = 0; i < 4; ++i)
    {
        const std::string lName = "node" + std::to_string(i);
        EkzNode* lNode = EkzNode::Create(lScene, lName.c_str());
        lNode->SetNodeAttribute(EkzNull::Create(lScene, lName.c_str()));
        (lParent ? lParent : lScene->GetRootNode())->AddChild(lNode);
        lNode->LclTranslation.Set(EkzDouble3(i, 2.0 * i, 0.5));
        // A property added to the node at run time, with the values 0, 1.5, 3 and 4.5 over the
        // four nodes. The two flags are set before the value and make it a user-defined,
        // animatable one.
        EkzProperty lUser = EkzProperty::Create(lNode, EkzDoubleDT, "Weight");
        lUser.ModifyFlag(EkzPropertyFlags::eUserDefined, true);
        lUser.ModifyFlag(EkzPropertyFlags::eAnimatable, true);
        double lValue = i * 1.5;
        // The value goes in through an untyped pointer, so the type tag has to match what lValue
        // is; a wrong tag would make the bytes be read as something else.
        lUser.Set(&lValue, eEkzDouble);
        lParent = i % 2 ? lNode : lParent;
    }
    // The material belongs to the scene but is not put on a node, so it is exported without a
    // connection to a model.
    EkzSurfacePhong::Create(lScene, "material");
    EkzAnimStack* lStack = EkzAnimStack::Create(lScene, "Take 001");
    EkzAnimLayer* lLayer = EkzAnimLayer::Create(lScene, "Base Layer");
    lStack->AddMember(lLayer);
    // The second argument asks for the curve node to be made when there is none. Child 0 is node0,
    // whose rotation thereby becomes part of the base layer, though without keys.
    static_cast<EkzNode*>(lScene->GetRootNode()->GetChild(0))->LclRotation.GetCurveNode(lLayer, true);

    const bool lOk = ExportSeedForms(*lManager, *lScene, pFolder, "exported", pWritten);
    lManager->Destroy();
    return lOk;
}

// A node under the root holding pAttribute.
EkzNode* SeedNode(EkzScene* pScene, const char* pName, EkzNodeAttribute* pAttribute)
{
    EkzNode* lNode = EkzNode::Create(pScene, pName);
    lNode->SetNodeAttribute(pAttribute);
    pScene->GetRootNode()->AddChild(lNode);
    return lNode;
}

// A mesh of two quads over six points with normals by control point, on a node of the same name.
EkzMesh* SeedMesh(EkzScene* pScene, const char* pName)
{
    EkzMesh* lMesh = EkzMesh::Create(pScene, pName);
    // Six points in a grid of three by two: i % 3 is the x and i / 3, an integer division, is the
    // y. Point 4 is therefore at (1, 1).
    lMesh->InitControlPoints(6);
    for (int i = 0; i < 6; ++i)
        lMesh->SetControlPointAt(EkzVector4(i % 3, i / 3, 0.0, 1.0), i);
    // Corner points of the two quads, which share the edge between points 1 and 4. Together they
    // have 8 polygon vertices; the index arrays with 8 entries that the other functions add depend
    // on this.
    const int kQuads[2][4] = {{0, 1, 4, 3}, {1, 2, 5, 4}};
    for (const auto& lQuad : kQuads)
    {
        lMesh->BeginPolygon();
        for (int c = 0; c < 4; ++c)
            lMesh->AddPolygon(lQuad[c]);
        lMesh->EndPolygon();
    }
    EkzLayerElementNormal* lNormals = lMesh->CreateElementNormal();
    lNormals->SetMappingMode(EkzLayerElement::eByControlPoint);
    // The mapping is by control point, so there has to be one normal for each of the six points,
    // all along z since the grid is flat.
    for (int i = 0; i < 6; ++i)
        lNormals->GetDirectArray().Add(EkzVector4(0.0, 0.0, 1.0, 1.0));
    // The mesh is already on a node under the root when it is returned. Callers reach that node
    // through the mesh's GetNode.
    SeedNode(pScene, pName, lMesh);
    return lMesh;
}

// Geometry for the reader target: a mesh with edges, smoothing and elements of several kinds
// and reference modes on two layers, NURBS surfaces of both kinds, a patch, a NURBS curve and a
// line with end points.
bool WriteGeometrySeeds(const std::string& pFolder, int& pWritten)
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    auto lAdd = [&](const char* pName, EkzNodeAttribute* pAttribute) { return SeedNode(lScene, pName, pAttribute); };
    EkzMesh* lMesh = SeedMesh(lScene, "mesh");
    // The edges are derived from the polygons, so this comes after SeedMesh has added both quads.
    lMesh->BuildMeshEdgeArray();
    lMesh->SetMeshSmoothness(EkzMesh::eFine);
    EkzLayerElementUV* lUVs = lMesh->CreateElementUV("uv");
    // Eight indices, one for each polygon vertex, point into two stored coordinates in turn: 0, 1,
    // 0, 1 and so on. Adding a polygon to the mesh would call for more indices here.
    lUVs->SetMappingMode(EkzLayerElement::eByPolygonVertex);
    lUVs->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    lUVs->GetDirectArray().Add(EkzVector2(0.0, 0.0));
    lUVs->GetDirectArray().Add(EkzVector2(1.0, 1.0));
    for (int i = 0; i < 8; ++i)
        lUVs->GetIndexArray().Add(i % 2);
    EkzLayerElementMaterial* lMaterials = lMesh->CreateElementMaterial();
    lMaterials->SetMappingMode(EkzLayerElement::eByPolygon);
    lMaterials->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    // One index for each of the two polygons. Both are 0, the first material of the node, which is
    // added further down.
    lMaterials->GetIndexArray().Add(0);
    lMaterials->GetIndexArray().Add(0);
    EkzLayerElementSmoothing* lSmoothing = lMesh->CreateElementSmoothing();
    lSmoothing->SetMappingMode(EkzLayerElement::eByPolygon);
    // One value for each polygon: the first is smooth and the second is not. These are stored
    // directly, without an index array.
    lSmoothing->GetDirectArray().Add(1);
    lSmoothing->GetDirectArray().Add(0);
    // The elements above made the first layer, so this adds the second, which is the GetLayer(1)
    // used below.
    lMesh->CreateLayer();
    // Made through Create and put into layer 1 by hand, while the elements above came from the
    // mesh's CreateElement functions. Without the SetVertexColors call below, the colours would
    // belong to no layer.
    EkzLayerElementVertexColor* lColors = EkzLayerElementVertexColor::Create(lMesh, "colors");
    lColors->SetMappingMode(EkzLayerElement::eByPolygon);
    lColors->SetReferenceMode(EkzLayerElement::eDirect);
    lColors->GetDirectArray().Add(EkzColor(1.0, 0.0, 0.0, 1.0));
    lColors->GetDirectArray().Add(EkzColor(0.0, 1.0, 0.0, 1.0));
    lMesh->GetLayer(1)->SetVertexColors(lColors);
    lMesh->GetNode()->AddMaterial(EkzSurfacePhong::Create(lScene, "material"));
    EkzLayeredTexture* lLayered = EkzLayeredTexture::Create(lScene, "layered");
    for (const char* lName : {"base", "detail"})
        lLayered->RootProperty.ConnectSrcObject(EkzFileTexture::Create(lScene, lName));
    // Index 1 is the second texture connected above, "detail". The first keeps the alpha it was
    // made with.
    lLayered->SetTextureAlpha(1, 0.5);
    EkzBindingTableEntry& lEntry = EkzBindingTable::Create(lScene, "bindings")->AddNewEntry();
    // One binding entry with a typed source and a destination name. The table stands in the scene
    // on its own here; WriteShadingSeeds is where one is connected to an implementation.
    lEntry.SetSource("DiffuseColor");
    lEntry.SetEntryType("EkzPropertyEntry", true);
    lEntry.SetDestination("diffuse");

    EkzNurbsSurface* lSurface = EkzNurbsSurface::Create(lScene, "surface");
    // Three by four points, so the loop below has to fill 12. The two directions have different
    // types, open and periodic, and different lengths, so a reader that swaps them gets a
    // different surface.
    lSurface->InitControlPoints(3, EkzNurbsSurface::eOpen, 4, EkzNurbsSurface::ePeriodic);
    for (int i = 0; i < 12; ++i)
        lSurface->SetControlPointAt(EkzVector4(i % 3, i / 3, 0.5, 1.0), i);
    lAdd("surface", lSurface);
    EkzNurbs* lNurbs = EkzNurbs::Create(lScene, "nurb");
    // The older surface kind, four by four points and hence 16 in the loop. One direction is open
    // and the other closed.
    lNurbs->InitControlPoints(4, EkzNurbs::eOpen, 4, EkzNurbs::eClosed);
    for (int i = 0; i < 16; ++i)
        lNurbs->SetControlPointAt(EkzVector4(i % 4, i / 4, 0.0, 1.0), i);
    lAdd("nurb", lNurbs);
    EkzPatch* lPatch = EkzPatch::Create(lScene, "patch");
    // Sixteen points whose positions are left as InitControlPoints made them. The patch is there
    // for its two different direction types.
    lPatch->InitControlPoints(4, EkzPatch::eBezier, 4, EkzPatch::eCardinal);
    lAdd("patch", lPatch);
    EkzNurbsCurve* lCurve = EkzNurbsCurve::Create(lScene, "curve");
    lCurve->InitControlPoints(4, EkzNurbsCurve::eOpen);
    // The points lie on a parabola: (0, 0), (1, 1), (2, 4) and (3, 9). The curve is therefore not
    // a straight line.
    for (int i = 0; i < 4; ++i)
        lCurve->SetControlPointAt(EkzVector4(i, i * i, 0.0, 1.0), i);
    lAdd("curve", lCurve);
    EkzLine* lLine = EkzLine::Create(lScene, "line");
    lLine->InitControlPoints(3);
    // The flag is true for the last index alone, which makes the three points a single line with
    // one end point.
    for (int i = 0; i < 3; ++i)
        lLine->AddPointIndex(i, i == 2);
    lAdd("line", lLine);

    const bool lOk = ExportSeedForms(*lManager, *lScene, pFolder, "geometry", pWritten);
    lManager->Destroy();
    return lOk;
}

// A node under the root that clusters can link to. It holds a null attribute, not a skeleton, and
// is moved to (pX, 1, 0) so that bones with different pX can be told apart. The same bone may
// serve more than one cluster, as the scene-check seeds do.
EkzNode* SeedBone(EkzScene* pScene, const char* pName, double pX)
{
    EkzNode* lNode = EkzNode::Create(pScene, pName);
    lNode->SetNodeAttribute(EkzNull::Create(pScene, pName));
    lNode->LclTranslation.Set(EkzDouble3(pX, 1.0, 0.0));
    pScene->GetRootNode()->AddChild(lNode);
    return lNode;
}

// A target of pBase with point 4 moved up; extended targets also carry normals, colours and UVs
// of their own, which are written as differences.
EkzShape* SeedTarget(EkzScene* pScene, EkzMesh* pBase, const char* pName, bool pLegacy, bool pAbsolute)
{
    EkzShape* lShape = EkzShape::Create(pScene, pName);
    lShape->SetLegacyStyle(pLegacy);
    lShape->SetAbsoluteMode(pAbsolute);
    // A target has as many points as its base, so index i means the same point in both.
    lShape->InitControlPoints(pBase->GetControlPointsCount());
    // Starts from the base positions and raises point 4, the one at (1, 1), by 0.5 in z. The other
    // five are equal to the base, so their differences come out as zero.
    for (int i = 0; i < pBase->GetControlPointsCount(); ++i)
        lShape->SetControlPointAt(pBase->GetControlPointAt(i) + EkzVector4(0.0, 0.0, i == 4 ? 0.5 : 0.0, 0.0),
                                  i);
    EkzLayerElementNormal* lNormals = lShape->CreateElementNormal();
    lNormals->SetMappingMode(EkzLayerElement::eByControlPoint);
    // Point 4 gets the normal (0, 0.6, 0.8), which still has length 1 because 0.36 + 0.64 = 1. The
    // others keep the straight (0, 0, 1) of SeedMesh.
    for (int i = 0; i < pBase->GetControlPointsCount(); ++i)
        lNormals->GetDirectArray().Add(EkzVector4(0.0, i == 4 ? 0.6 : 0.0, i == 4 ? 0.8 : 1.0, 1.0));
    // Colours and texture coordinates go just on the newer kind of shape; a legacy one carries
    // positions and normals alone.
    if (!pLegacy)
    {
        EkzLayerElementVertexColor* lColors = lShape->CreateElementVertexColor();
        lColors->SetMappingMode(EkzLayerElement::eByPolygonVertex);
        lColors->SetReferenceMode(EkzLayerElement::eIndexToDirect);
        lColors->GetDirectArray().Add(EkzColor(1.0, 0.5, 0.0, 1.0));
        lColors->GetDirectArray().Add(EkzColor(0.0, 0.0, 0.0, 0.0));
        // Eight entries for the polygon vertices of the two quads that SeedMesh makes. The number
        // is fixed, so pBase has to be such a mesh.
        for (int v = 0; v < 8; ++v)
            lColors->GetIndexArray().Add(v % 2);
        EkzLayerElementUV* lUVs = lShape->CreateElementUV("map");
        lUVs->SetMappingMode(EkzLayerElement::eByControlPoint);
        // The same grid as the "map" set that WriteDeformerSeeds puts on its base mesh, with 0.25
        // added at point 4: that point has (0.5, 1.25) where the base has (0.5, 1). The difference
        // between the two is therefore zero for the other points.
        for (int i = 0; i < pBase->GetControlPointsCount(); ++i)
            lUVs->GetDirectArray().Add(EkzVector2(0.5 * (i % 3), i / 3 + (i == 4 ? 0.25 : 0.0)));
    }
    return lShape;
}

// Data the scene check reports after a strict read, each kind once: element indices past their
// arrays, a smoothing element by index, a cluster index past the points and a cluster mode with
// an associate model, a skin of unknown type, a shape index past its base, NURBS, surface and
// curve orders past the limit, a line end past its indices, keys out of order and an unknown
// time mode.
bool WriteSceneCheckSeeds(const std::string& pFolder, int& pWritten)
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    auto lAdd = [&](const char* pName, EkzNodeAttribute* pAttribute) { return SeedNode(lScene, pName, pAttribute); };
    EkzMesh* lMesh = SeedMesh(lScene, "mesh");
    EkzLayerElementUV* lUVs = lMesh->CreateElementUV("uv");
    lUVs->SetMappingMode(EkzLayerElement::eByPolygonVertex);
    lUVs->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    lUVs->GetDirectArray().Add(EkzVector2(0.0, 0.0));
    // There is a single stored coordinate, so 0 is the one valid index. Polygon vertex 5 gets 3,
    // past the end, and vertex 6 gets -2, a negative one; the other six are valid.
    for (int i = 0; i < 8; ++i)
        lUVs->GetIndexArray().Add(i == 5 ? 3 : (i == 6 ? -2 : 0));
    EkzLayerElementPolygonGroup* lGroups = lMesh->CreateElementPolygonGroup();
    lGroups->SetMappingMode(EkzLayerElement::eByPolygon);
    lGroups->SetReferenceMode(EkzLayerElement::eIndex);
    lGroups->GetIndexArray().Add(0);
    // The second polygon is in group 9 and the first in group 0. The element refers by index and
    // has no stored groups that the 9 could point to.
    lGroups->GetIndexArray().Add(9);
    EkzLayerElementSmoothing* lSmoothing = lMesh->CreateElementSmoothing();
    lSmoothing->SetMappingMode(EkzLayerElement::eByPolygon);
    // Smoothing values are stored directly in the other mesh seeds. Here both polygons refer by
    // index to one stored value, which is the case the check is meant to meet.
    lSmoothing->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    lSmoothing->GetDirectArray().Add(1);
    lSmoothing->GetIndexArray().Add(0);
    lSmoothing->GetIndexArray().Add(0);
    EkzNode* lBone = SeedBone(lScene, "bone", 1.0);
    EkzSkin* lSkin = EkzSkin::Create(lScene, "skin");
    lMesh->AddDeformer(lSkin);
    EkzCluster* lCluster = EkzCluster::Create(lScene, "past");
    lSkin->AddCluster(lCluster);
    lCluster->SetLink(lBone);
    // The mesh has points 0 to 5, so 6 is the first index past them.
    lCluster->AddControlPointIndex(6, 1.0);
    EkzCluster* lModel = EkzCluster::Create(lScene, "model");
    lSkin->AddCluster(lModel);
    lModel->SetLink(lBone);
    // This cluster has a valid point index, so that what is reported about it comes from its mode
    // together with the associate model and not from its points. The same bone serves as link and
    // as associate.
    lModel->SetLinkMode(EkzCluster::eNormalize);
    lModel->SetAssociateModel(lBone);
    lModel->AddControlPointIndex(0, 1.0);
    EkzMesh* lOther = SeedMesh(lScene, "other");
    EkzSkin* lUnknown = EkzSkin::Create(lScene, "unknown");
    // Puts a raw 4 into the enumeration. The cast is needed because the number is meant to stand
    // for a type the enumeration does not know.
    lUnknown->SetSkinningType(static_cast<EkzSkin::EType>(4));
    lOther->AddDeformer(lUnknown);
    // The blend shape goes on the second mesh, next to the unknown skin, so it is checked apart
    // from the clusters of the first.
    EkzBlendShape* lBlend = EkzBlendShape::Create(lScene, "blend");
    lOther->AddDeformer(lBlend);
    EkzBlendShapeChannel* lChannel = EkzBlendShapeChannel::Create(lScene, "channel");
    lBlend->AddBlendShapeChannel(lChannel);
    EkzShape* lTarget = SeedTarget(lScene, lOther, "target", false, false);
    // The shape's point indices become 0, 1, 2, 6, 4, 5. The fourth one points past the six base
    // points; the list is still as long as the shape, so the index is the one thing out of place.
    for (int i = 0; i < 6; ++i)
        lTarget->AddControlPointIndex(i == 3 ? 6 : i);
    lChannel->AddTargetShape(lTarget);

    EkzNurbs* lNurbs = EkzNurbs::Create(lScene, "nurb");
    // The first direction gets the excessive order and the second an ordinary one. The surface
    // below does it the other way round, with 25 in its second direction, so both directions are
    // tested.
    lNurbs->SetOrder(30, 4);
    lNurbs->InitControlPoints(4, EkzNurbs::eOpen, 4, EkzNurbs::eOpen);
    lAdd("nurb", lNurbs);
    EkzNurbsSurface* lSurface = EkzNurbsSurface::Create(lScene, "surface");
    lSurface->SetOrder(4, 25);
    lSurface->InitControlPoints(4, EkzNurbsSurface::eOpen, 4, EkzNurbsSurface::eOpen);
    lAdd("surface", lSurface);
    EkzNurbsCurve* lCurve = EkzNurbsCurve::Create(lScene, "curve");
    // A curve has just one direction, so its single order is the excessive one. Its four points
    // are valid.
    lCurve->SetOrder(30);
    lCurve->InitControlPoints(4, EkzNurbsCurve::eOpen);
    for (int i = 0; i < 4; ++i)
        lCurve->SetControlPointAt(EkzVector4(i, 0.0, 0.0, 1.0), i);
    lAdd("curve", lCurve);
    EkzLine* lLine = EkzLine::Create(lScene, "line");
    lLine->InitControlPoints(3);
    for (int i = 0; i < 3; ++i)
        lLine->AddPointIndex(i, false);
    // The line has the three point indices 0, 1 and 2, none marked as an end when added. The end
    // array then gets 3, the first position past those indices. It is written to the array
    // directly, since AddPointIndex can mark just an index it is adding.
    lLine->GetEndPointArray()->Add(3);
    lAdd("line", lLine);

    EkzAnimStack* lStack = EkzAnimStack::Create(lScene, "Take 001");
    EkzAnimLayer* lLayer = EkzAnimLayer::Create(lScene, "Base Layer");
    lStack->AddMember(lLayer);
    // A second layer in the same stack with nothing in it, so the walk over the layers also meets
    // an empty one.
    lStack->AddMember(EkzAnimLayer::Create(lScene, "Empty Layer"));
    // Child 0 is the node of the first mesh, since SeedMesh put it under the root before any other
    // node was made.
    EkzNode* lMoved = static_cast<EkzNode*>(lScene->GetRootNode()->GetChild(0));
    lMoved->LclTranslation.GetCurveNode(lLayer, true);
    if (EkzAnimCurve* lKeys = lMoved->LclTranslation.GetCurve(lLayer, "X", true))
    {
        lKeys->KeyModifyBegin();
        // The keys are added at ticks 0, 100 and 200 and so are in order at first. KeySet then
        // moves the last one to tick 50, which leaves the times as 0, 100, 50. Adding a key at 50
        // would not do the same, because an insertion can sort it into place.
        for (int i = 0; i < 3; ++i)
            lKeys->KeyAdd(EkzTime(i * 100));
        lKeys->KeySet(2, EkzTime(50), 1.0f);
        lKeys->KeyModifyEnd();
    }
    // A raw 19 cast into the enumeration, as with the skin type above: the global settings then
    // name a time mode that the check does not know.
    lScene->GetGlobalSettings().SetTimeMode(static_cast<EkzTime::EMode>(19));

    const bool lOk = ExportSeedForms(*lManager, *lScene, pFolder, "scenecheck", pWritten);
    lManager->Destroy();
    return lOk;
}

// Deformers for the reader target: a mesh with a blend skin (indices and blend weights) whose
// clusters carry every matrix and mode, one with an associate model; a dual-quaternion skin on a
// second mesh; a vertex-cache deformer with its cache; a blend shape whose first channel holds a
// legacy and an extended target with full weights and whose second holds an absolute one; and a
// weighted map between the meshes. Legacy shapes only up to 7400; 7100 keeps no blend shapes.
bool WriteDeformerSeeds(const std::string& pFolder, int& pWritten)
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    EkzMesh* lMesh = SeedMesh(lScene, "body");
    EkzMesh* lProxy = SeedMesh(lScene, "proxy");
    EkzLayerElementVertexColor* lColors = lMesh->CreateElementVertexColor();
    lColors->SetMappingMode(EkzLayerElement::eByPolygonVertex);
    lColors->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    // One stored colour, to which all eight polygon vertices point. The targets made by SeedTarget
    // use another colour for every second vertex, so there is a difference to write.
    lColors->GetDirectArray().Add(EkzColor(0.2, 0.2, 0.2, 1.0));
    for (int v = 0; v < 8; ++v)
        lColors->GetIndexArray().Add(0);
    EkzLayerElementUV* lUVs = lMesh->CreateElementUV("map");
    lUVs->SetMappingMode(EkzLayerElement::eByControlPoint);
    // The same coordinates that SeedTarget computes, apart from its addition at point 4. Both
    // formulas have to change together, or the targets would differ from the base at more points
    // than the one intended.
    for (int i = 0; i < 6; ++i)
        lUVs->GetDirectArray().Add(EkzVector2(0.5 * (i % 3), i / 3));

    EkzSkin* lSkin = EkzSkin::Create(lScene, "skin");
    lSkin->SetSkinningType(EkzSkin::eBlend);
    lSkin->SetDeformAccuracy(25.0);
    // A blend skin needs a blend weight for each point: these rise from 0.1 at point 0 to 0.6 at
    // point 5, next to the point indices 0 to 5.
    for (int i = 0; i < 6; ++i)
        lSkin->AddControlPointIndex(i, 0.1 * (i + 1));
    lMesh->AddDeformer(lSkin);
    EkzNode* lAssociate = SeedBone(lScene, "associate", -1.0);
    // One link mode for each of the three clusters made in the loop, so that each mode is written
    // once.
    const EkzCluster::ELinkMode kModes[3] = {EkzCluster::eNormalize, EkzCluster::eAdditive,
                                             EkzCluster::eTotalOne};
    for (int c = 0; c < 3; ++c)
    {
        const std::string lName = "bone" + std::to_string(c);
        EkzCluster* lCluster = EkzCluster::Create(lScene, lName.c_str());
        lCluster->SetLink(SeedBone(lScene, lName.c_str(), c));
        lCluster->SetLinkMode(kModes[c]);
        // Just the middle cluster has data with its id; the other two have the id and an empty
        // text.
        lCluster->SetUserData("id", c == 1 ? "data" : "");
        // Cluster c takes the four points from c on: 0 to 3, 1 to 4 and 2 to 5, with weights 0.25,
        // 0.5, 0.75 and 1. The remainder does not come into play with three clusters, but would
        // keep the index inside the mesh if more were added.
        for (int i = 0; i < 4; ++i)
            lCluster->AddControlPointIndex((i + c) % 6, 0.25 * (i + 1));
        lCluster->SetTransformMatrix(
            EkzAMatrix(EkzVector4(1.0, 2.0, 3.0), EkzVector4(10.0, 20.0, 30.0), EkzVector4(1.0, 1.0, 1.0)));
        // This matrix depends on c while the one above is the same for each cluster, so the three
        // records differ here even where their points overlap.
        lCluster->SetTransformLinkMatrix(
            EkzAMatrix(EkzVector4(c, 1.0, 0.0), EkzVector4(0.0, 15.0 * c, 0.0), EkzVector4(2.0, 2.0, 2.0)));
        // Cluster 1, the additive one, is the single one with an associate model and the two
        // matrices that go with it. The others are written without these optional fields.
        if (c == 1)
        {
            lCluster->SetAssociateModel(lAssociate);
            lCluster->SetTransformAssociateModelMatrix(
                EkzAMatrix(EkzVector4(-1.0, 0.0, 0.0), EkzVector4(), EkzVector4(1.0, 1.0, 1.0)));
            lCluster->SetTransformParentMatrix(
                EkzAMatrix(EkzVector4(0.0, 1.0, 0.0), EkzVector4(90.0, 0.0, 0.0), EkzVector4(1.0, 1.0, 1.0)));
        }
        lSkin->AddCluster(lCluster);
    }
    EkzSkin* lProxySkin = EkzSkin::Create(lScene, "proxyskin");
    lProxySkin->SetSkinningType(EkzSkin::eDualQuaternion);
    lProxy->AddDeformer(lProxySkin);
    EkzCluster* lProxyCluster = EkzCluster::Create(lScene, "proxycluster");
    // Reuses the associate node as the bone of the second skin, so one node is linked from two
    // skins in different roles.
    lProxyCluster->SetLink(lAssociate);
    lProxyCluster->AddControlPointIndex(2, 1.0);
    lProxySkin->AddCluster(lProxyCluster);

    // Made through the class id, as the cache below is, and returned as a plain object. Both
    // results are tested before use; when either is null the seed is written without a vertex
    // cache.
    EkzObject* lCacheDeformer = lManager->CreateNewObjectFromClassId(EkzVertexCacheDeformer::ClassId,
                                                                     "cachedeformer", lScene, nullptr);
    EkzObject* lCache = lManager->CreateNewObjectFromClassId(EkzCache::ClassId, "cache", lScene, nullptr);
    if (lCacheDeformer && lCache)
    {
        lProxy->AddDeformer(static_cast<EkzDeformer*>(lCacheDeformer));
        // The deformer finds its cache through this connection, so connecting the cache anywhere
        // else would leave the deformer without one.
        lCacheDeformer->RootProperty.ConnectSrcObject(lCache);
    }

    EkzBlendShape* lBlend = EkzBlendShape::Create(lScene, "Smile");
    lMesh->AddDeformer(lBlend);
    EkzBlendShapeChannel* lFirst = EkzBlendShapeChannel::Create(lScene, "Left");
    lBlend->AddBlendShapeChannel(lFirst);
    // The value lies between the full weights of the two targets, 30 and 80, so the channel is in
    // the stretch where one target passes into the next. The targets are added in rising order of
    // weight.
    lFirst->DeformPercent.Set(40.0);
    lFirst->AddTargetShape(SeedTarget(lScene, lMesh, "legacy", true, false), 30.0);
    lFirst->AddTargetShape(SeedTarget(lScene, lMesh, "extended", false, false), 80.0);
    EkzBlendShapeChannel* lSecond = EkzBlendShapeChannel::Create(lScene, "Right");
    lBlend->AddBlendShapeChannel(lSecond);
    // Added without a full weight, so the default of AddTargetShape applies, unlike on the first
    // channel.
    lSecond->AddTargetShape(SeedTarget(lScene, lMesh, "absolute", false, true));

    EkzGeometryWeightedMap* lMap = EkzGeometryWeightedMap::Create(lScene, "map");
    // Six by six because both meshes have six points. Point 0 maps to points 1 and 2 with weights
    // 0.5 and 0.25, and point 5, the last valid one, maps to point 3 with weight 1; the other
    // points have no entry.
    EkzWeightedMapping lMapping(6, 6);
    lMapping.Add(0, 1, 0.5);
    lMapping.Add(0, 2, 0.25);
    lMapping.Add(5, 3, 1.0);
    lMap->SetValues(&lMapping);
    // The two connections form a chain: the body mesh is the source of the map, and the map is a
    // source of the proxy mesh. Swapping them would reverse the direction of the mapping.
    lMap->RootProperty.ConnectSrcObject(lMesh);
    lProxy->RootProperty.ConnectSrcObject(lMap);

    // The last argument adds the 7100 binary and the 7400 ASCII file, so this scene gives five
    // files instead of three.
    const bool lOk = ExportSeedForms(*lManager, *lScene, pFolder, "deformers", pWritten, true);
    lManager->Destroy();
    return lOk;
}

// Shading for the reader target: Phong, Lambert and plain materials, a file texture with every
// field, a layered texture over it and a procedural one with data, an implementation with a
// binding table of each entry kind and a binding operator.
bool WriteShadingSeeds(const std::string& pFolder, int& pWritten)
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    EkzNode* lNode = EkzNode::Create(lScene, "shaded");
    // SeedMesh has already put the mesh on a node of the same name, so the mesh is now the
    // attribute of two nodes. The materials below go on this second one.
    lNode->SetNodeAttribute(SeedMesh(lScene, "shaded"));
    lScene->GetRootNode()->AddChild(lNode);
    EkzSurfacePhong* lPhong = EkzSurfacePhong::Create(lScene, "phong");
    lPhong->Ambient.Set(EkzDouble3(0.2, 0.2, 0.2));
    lPhong->AmbientFactor.Set(0.5);
    lPhong->TransparentColor.Set(EkzDouble3(1.0, 1.0, 1.0));
    lPhong->TransparencyFactor.Set(0.25);
    lPhong->ReflectionFactor.Set(0.5);
    lPhong->MultiLayer.Set(true);
    EkzSurfaceLambert* lLambert = EkzSurfaceLambert::Create(lScene, "lambert");
    lLambert->Diffuse.Set(EkzDouble3(0.25, 0.125, 0.5));
    EkzSurfaceMaterial* lPlain = EkzSurfaceMaterial::Create(lScene, "plain");
    // A plain material has no Phong or Lambert fields, so the name of its shading model is the
    // main thing it carries.
    lPlain->ShadingModel.Set("toon");
    // A braced list needs one element type, hence the casts to the common base class. The order is
    // that of the material indices on the node: Phong 0, Lambert 1, plain 2.
    for (EkzSurfaceMaterial* lMaterial :
         {static_cast<EkzSurfaceMaterial*>(lPhong), static_cast<EkzSurfaceMaterial*>(lLambert), lPlain})
        lNode->AddMaterial(lMaterial);

    EkzFileTexture* lFile = EkzFileTexture::Create(lScene, "file");
    lFile->SetFileName("textures/brick.png");
    lFile->SetRelativeFileName("textures/brick.png");
    lFile->SetMediaName("brick");
    lFile->SetUVTranslation(EkzVector2(0.25, 0.5));
    lFile->SetUVScaling(EkzVector2(2.0, 3.0));
    lFile->SetAlphaSource(EkzTexture::eBlack);
    // Four different numbers, so that a reader which mixes up the sides gives a different result.
    // The translation and scaling above use unequal pairs for the same reason.
    lFile->SetCropping(1, 2, 3, 4);
    lPhong->Diffuse.ConnectSrcObject(lFile);
    EkzLayeredTexture* lLayered = EkzLayeredTexture::Create(lScene, "layered");
    // The file texture is used twice, by the Phong's diffuse colour and as the first layer here,
    // so one object has two destinations. The alpha set below belongs to index 1, the "detail"
    // texture.
    lLayered->RootProperty.ConnectSrcObject(lFile);
    lLayered->RootProperty.ConnectSrcObject(EkzFileTexture::Create(lScene, "detail"));
    lLayered->SetTextureAlpha(1, 0.25);
    lLambert->Diffuse.ConnectSrcObject(lLayered);
    EkzProceduralTexture* lProcedural = EkzProceduralTexture::Create(lScene, "procedural");
    // 15 is the length of the text without its closing zero: the blob holds bytes and needs no
    // terminator.
    const EkzBlob lBlob("noise 3 octaves", 15);
    lProcedural->BlobProp.Set(&lBlob, eEkzBlob);
    lLambert->Emissive.ConnectSrcObject(lProcedural);

    EkzObject* lImplementation =
        lManager->CreateNewObjectFromClassId(EkzImplementation::ClassId, "implementation", lScene, nullptr);
    EkzBindingTable* lTable = EkzBindingTable::Create(lScene, "table");
    const char* const kKinds[] = {"EkzUnknownEntry",  "EkzPropertyEntry", "EkzSemanticEntry",
                                  "EkzOperatorEntry", "EkzConstantEntry", "EkzBindingsEntry"};
    // Each entry gets kind k for its source and kind 5 - k for its destination. Entry 0 pairs the
    // unknown kind with the bindings kind and entry 5 the other way round, so each of the six
    // kinds occurs once on each side. The 5 and the 6 both follow from the length of kKinds.
    for (int k = 0; k < 6; ++k)
    {
        EkzBindingTableEntry& lEntry = lTable->AddNewEntry();
        lEntry.SetSource(("source" + std::to_string(k)).c_str());
        lEntry.SetEntryType(kKinds[k], true);
        lEntry.SetDestination(("destination" + std::to_string(k)).c_str());
        lEntry.SetEntryType(kKinds[5 - k], false);
    }
    // The table is connected to the implementation and the implementation to the material, so a
    // reader reaches the table from the Phong by two steps. Without an implementation object the
    // table stays in the scene unconnected.
    if (lImplementation)
    {
        lImplementation->RootProperty.ConnectSrcObject(lTable);
        lPhong->RootProperty.ConnectSrcObject(lImplementation);
    }
    EkzObject* lOperator =
        lManager->CreateNewObjectFromClassId(EkzBindingOperator::ClassId, "operator", lScene, nullptr);
    // The object comes back with a general type, so its class is checked before the cast that
    // AddNewEntry needs.
    if (lOperator && lOperator->Is<EkzBindingOperator>())
    {
        EkzBindingTableEntry& lEntry = static_cast<EkzBindingOperator*>(lOperator)->AddNewEntry();
        lEntry.SetSource("x");
        lEntry.SetEntryType("EkzPropertyEntry", true);
        lEntry.SetDestination("");
    }

    const bool lOk = ExportSeedForms(*lManager, *lScene, pFolder, "shading", pWritten, true);
    lManager->Destroy();
    return lOk;
}

// A three-double property record.
void P3(EkzIO& pIO, const char* pName, double pX, double pY, double pZ)
{
    pIO.FieldWriteBegin("P");
    // Name, type, data type and flags, in the order PropertyRecord takes them. The flags are
    // empty, so these are plain, not user-defined properties, and the three values are the parts
    // of one vector.
    for (const char* lText : {pName, "Vector3D", "Vector", ""})
        pIO.FieldWriteS(lText);
    pIO.FieldWriteD(pX);
    pIO.FieldWriteD(pY);
    pIO.FieldWriteD(pZ);
    pIO.FieldWriteEnd();
}

template <class T> void ArrayField(EkzIO& pIO, const char* pName, const std::vector<T>& pValues)
{
    pIO.FieldWriteBegin(pName);
    // Chosen at compile time by the size of the element: eight bytes go out as doubles, the rest
    // as integers. It must be "if constexpr", because the branch not taken would pass a pointer of
    // the wrong type and not compile. The function is used with double and int; a 64-bit integer
    // type would end up in the double branch and fail to compile.
    if constexpr (sizeof(T) == sizeof(double))
        pIO.FieldWriteArrayD(static_cast<int>(pValues.size()), pValues.data());
    else
        pIO.FieldWriteArrayI(static_cast<int>(pValues.size()), pValues.data());
    pIO.FieldWriteEnd();
}

// An object record: id, name and sub-type as values, then a block that pInner fills. Unlike
// SceneObject it adds no property of its own, so older layouts can be written field by field.
void Record(EkzIO& pIO, const char* pType, long long pId, const char* pName, const char* pSubType,
            const std::function<void(EkzIO&)>& pInner)
{
    pIO.FieldWriteBegin(pType);
    pIO.FieldWriteLL(pId);
    pIO.FieldWriteS(pName);
    pIO.FieldWriteS(pSubType);
    pIO.FieldWriteBlockBegin();
    pInner(pIO);
    pIO.FieldWriteBlockEnd();
    pIO.FieldWriteEnd();
}

void InlineShape(EkzIO& pIO, const char* pName, const std::vector<int>& pIndices, bool pNormals)
{
    pIO.FieldWriteBegin("Shape");
    pIO.FieldWriteS(pName);
    pIO.FieldWriteBlockBegin();
    ArrayField(pIO, "Indexes", pIndices);
    // One triple more than there are indices: two indices give 9 numbers instead of 6. The normals
    // below have exactly one triple for each index, so the two arrays of a shape differ in length.
    ArrayField(pIO, "Vertices", std::vector<double>(3 * pIndices.size() + 3, 0.25));
    if (pNormals)
        ArrayField(pIO, "Normals", std::vector<double>(3 * pIndices.size(), 0.5));
    pIO.FieldWriteBlockEnd();
    pIO.FieldWriteEnd();
}

void Matrix(EkzIO& pIO, const char* pName, double pScale, double pShift)
{
    std::vector<double> lValues(16, 0.0);
    // 5 * i steps along the diagonal of the 4 by 4 matrix, through elements 0, 5, 10 and 15. The
    // first three get the scale and the last stays 1, as a transform needs.
    for (int i = 0; i < 4; ++i)
        lValues[5 * i] = i == 3 ? 1.0 : pScale;
    // Element 12 is the first of the last group of four, so the shift is along x.
    lValues[12] = pShift;
    ArrayField(pIO, pName, lValues);
}

// pKind chooses one of three shapes of the field: 0 writes the bone's name and no block, 1 an
// additive link with weights, 2 a "Total1" link without a weight array. The bone is named by text
// and has no id, so it has to match the name of a model record to be found.
void Link(EkzIO& pIO, const char* pBone, int pKind)
{
    pIO.FieldWriteBegin("Link");
    pIO.FieldWriteS(pBone);
    if (pKind > 0)
    {
        pIO.FieldWriteBlockBegin();
        pIO.FieldWriteC("Mode", pKind == 1 ? "additive" : "Total1");
        pIO.FieldWriteBegin("UserData");
        pIO.FieldWriteC("id");
        pIO.FieldWriteC("data");
        pIO.FieldWriteEnd();
        // Kind 1 has the indices 0, -1 and 7, kind 2 has 0, 2 and 7. The mesh that holds these
        // links has eight points, so 7 is the last valid one and -1 is out of range. The weights
        // of kind 1 are two for these three indices.
        ArrayField(pIO, "Indexes", std::vector<int>{0, pKind == 1 ? -1 : 2, 7});
        if (pKind == 1)
            ArrayField(pIO, "Weights", std::vector<double>{0.5, 0.25});
        Matrix(pIO, "Transform", 1.0, 0.5);
        Matrix(pIO, "TransformLink", 2.0, pKind);
        pIO.FieldWriteBegin("AssociateModel");
        pIO.FieldWriteS("Model::associate");
        pIO.FieldWriteBlockBegin();
        // This "Transform" is in the block of AssociateModel and so does not clash with the link's
        // own field of that name further up. Its shift of -1 tells it apart from the 0.5 there.
        Matrix(pIO, "Transform", 1.0, -1.0);
        pIO.FieldWriteBlockEnd();
        pIO.FieldWriteEnd();
        Matrix(pIO, "TransformParent", 1.0, 3.0);
        pIO.FieldWriteBlockEnd();
    }
    pIO.FieldWriteEnd();
}

// Older records written by hand into a 7100 file: a mesh with inline "Shape" fields (a bad index,
// one without a block, a weight stored as a geometry property with a curve) and "Link" fields of
// every kind; materials of "Version" 101 with single-value colours, shading models by name;
// layered and file textures whose alphas the reader takes from the layers.
void OldRecordsScene(EkzIO& pIO)
{
    Block(pIO, "Documents",
          [](EkzIO& pOut)
          {
              pOut.FieldWriteI("Count", 1);
              DocumentRecord(pOut, 1000, "Scene", "Scene", 0);
          });
    Block(pIO, "References", [](EkzIO&) {});
    // Lists the object types used below. All bodies are empty, so the older objects come without
    // property templates and carry their values themselves.
    Definitions(pIO, {{"Model", 1, Body()},
                      {"Geometry", 1, Body()},
                      {"Material", 1, Body()},
                      {"Texture", 1, Body()},
                      {"LayeredTexture", 1, Body()},
                      {"AnimationStack", 1, Body()},
                      {"AnimationLayer", 1, Body()},
                      {"AnimationCurveNode", 1, Body()}});
    Block(pIO, "Objects",
          [](EkzIO& pOut)
          {
              Record(pOut, "Model", 2, "Model::body", "Mesh",
                     [](EkzIO& pM) { pM.FieldWriteI("Version", 232); });
              // The conditional names id 5 "associate", id 3 "bone0" and id 4 "bone1". Link looks
              // for exactly these texts, so a changed name here would leave its links without a
              // bone.
              for (long long lId : {3LL, 4LL, 5LL})
                  Record(pOut, "Model", lId,
                         lId == 5   ? "Model::associate"
                         : lId == 3 ? "Model::bone0"
                                    : "Model::bone1",
                         "Null", [](EkzIO& pM) { pM.FieldWriteI("Version", 232); });
              Record(pOut, "Geometry", 1, "Geometry::body", "Mesh",
                     [](EkzIO& pG)
                     {
                         // Holds the weight of the shape "Smile.Left", 25, as a property of the
                         // geometry. The animation curve node 32 further down is connected to this
                         // property by its name.
                         Properties(pG, [](EkzIO& pP)
                                    { PropertyRecord(pP, "Smile.Left", "double", "Number", "A", 25.0); });
                         std::vector<double> lPoints;
                         // Eight points in a grid of four by two: x is i % 4 and y is i / 4, so
                         // point 6 is at (2, 1).
                         for (int i = 0; i < 8; ++i)
                             lPoints.insert(lPoints.end(), {double(i % 4), double(i / 4), 0.0});
                         ArrayField(pG, "Vertices", lPoints);
                         // The last corner of a polygon is stored as its complement, which makes
                         // it negative and marks the end: ~4 is -5 and ~5 is -6. The array
                         // therefore holds the quads 0, 1, 5, 4 and 1, 2, 6, 5.
                         ArrayField(pG, "PolygonVertexIndex", std::vector<int>{0, 1, 5, ~4, 1, 2, 6, ~5});
                         pG.FieldWriteI("GeometryVersion", 124);
                         InlineShape(pG, "Shape::Smile.Left", {1, 5}, true);
                         // Of the three indices just 2 is a point of the mesh; -3 is negative and
                         // 99 is past the eight points. This shape also has no normals and its
                         // name lacks the "Shape::" prefix that the one above has.
                         InlineShape(pG, "Right", {-3, 2, 99}, false);
                         // A shape field that is just a name, without a block to hold indices or
                         // vertices.
                         pG.FieldWriteS("Shape", "Smile.Empty");
                         Link(pG, "Model::bone0", 1);
                         Link(pG, "Model::bone1", 2);
                         // No record has this name, and kind 0 writes no block either, so this
                         // link has neither a bone to find nor data to read.
                         Link(pG, "Model::missing", 0);
                     });
              // Polygon vertex 12 names a point the mesh lacks: a strict read drops this one.
              Record(pOut, "Geometry", 6, "Geometry::loose", "Mesh",
                     [](EkzIO& pG)
                     {
                         // 24 numbers make eight points, all at (1, 1, 1), so the valid indices
                         // are 0 to 7. ~12 is -13 and ends the polygon with point 12.
                         ArrayField(pG, "Vertices", std::vector<double>(24, 1.0));
                         ArrayField(pG, "PolygonVertexIndex", std::vector<int>{0, 1, 2, ~12});
                         InlineShape(pG, "Loose.Up", {3}, true);
                     });
              // The five materials reach their shading model in different ways: by a sub-type in
              // the usual spelling, in small letters and in capitals, by a "ShadingModel" field
              // when the sub-type is empty, and by a sub-type that is the name of a class.
              Record(pOut, "Material", 10, "Material::oldphong", "Phong",
                     [](EkzIO& pM)
                     {
                         pM.FieldWriteI("Version", 101);
                         Properties(pM,
                                    [](EkzIO& pP)
                                    {
                                        P3(pP, "Emissive", 0.1, 0.0, 0.0);
                                        P3(pP, "Ambient", 0.0, 0.2, 0.0);
                                        P3(pP, "Diffuse", 0.25, 0.125, 0.5);
                                        P3(pP, "Specular", 1.0, 1.0, 1.0);
                                        PropertyRecord(pP, "Shininess", "double", "Number", "", 20.0);
                                        // Opacity is the reverse of transparency, so a reader that
                                        // fills a transparency field from it has to turn the 0.25
                                        // round.
                                        PropertyRecord(pP, "Opacity", "double", "Number", "", 0.25);
                                        PropertyRecord(pP, "Reflectivity", "double", "Number", "", 0.5);
                                    });
                     });
              Record(pOut, "Material", 11, "Material::oldlambert", "lambert",
                     [](EkzIO& pM)
                     {
                         pM.FieldWriteI("Version", 100);
                         Properties(pM,
                                    [](EkzIO& pP)
                                    {
                                        P3(pP, "Diffuse", 0.5, 0.5, 0.5);
                                        // Above 1, outside the range an opacity has, so the
                                        // conversion meets a value it may have to limit. Shininess
                                        // follows on a Lambert material, which has no use for it.
                                        PropertyRecord(pP, "Opacity", "double", "Number", "", 1.5);
                                        PropertyRecord(pP, "Shininess", "double", "Number", "", 7.0);
                                    });
                     });
              Record(pOut, "Material", 12, "Material::blinn", "BLINN",
                     [](EkzIO& pM)
                     {
                         // Here the version is 102, not 100 or 101 as in the two records before
                         // it, and there are no colour properties, so the older handling of
                         // single-value colours has nothing to work on.
                         pM.FieldWriteI("Version", 102);
                         pM.FieldWriteI("MultiLayer", 1);
                     });
              Record(pOut, "Material", 13, "Material::byfield", "",
                     [](EkzIO& pM)
                     {
                         pM.FieldWriteI("Version", 101);
                         // The sub-type above is empty, which leaves this field as the one place
                         // where the shading model is named.
                         pM.FieldWriteC("ShadingModel", "toon");
                     });
              Record(pOut, "Material", 14, "Material::byclass", "EkzNode",
                     [](EkzIO& pM) { pM.FieldWriteI("Version", 101); });
              Record(pOut, "Texture", 20, "Texture::layer0", "",
                     [](EkzIO& pT)
                     {
                         pT.FieldWriteC("Type", "TextureVideoClip");
                         pT.FieldWriteI("Version", 202);
                         pT.FieldWriteC("TextureName", "Texture::layer0");
                         // The layer's alpha as a property of the texture, 0.5 here and 1.5 on the
                         // other texture, which is outside 0 to 1. The layered texture has an
                         // alpha array of its own with different numbers.
                         Properties(pT, [](EkzIO& pP)
                                    { PropertyRecord(pP, "Texture alpha", "double", "Number", "A", 0.5); });
                         pT.FieldWriteC("Media", "Video::layer0");
                         pT.FieldWriteC("FileName", "missing/layer0.png");
                         pT.FieldWriteC("RelativeFilename", "layer0.png");
                         pT.FieldWriteBegin("ModelUVTranslation");
                         pT.FieldWriteD(0.5);
                         pT.FieldWriteD(0.25);
                         pT.FieldWriteEnd();
                         pT.FieldWriteC("Texture_Alpha_Source", "RGB_Intensity");
                         pT.FieldWriteBegin("Cropping");
                         // Writes 1, 2, 3 and 4 into one field, so that the sides of the cropping
                         // can be told apart.
                         for (int i = 1; i <= 4; ++i)
                             pT.FieldWriteI(i);
                         pT.FieldWriteEnd();
                     });
              Record(pOut, "Texture", 21, "Texture::layer1", "",
                     [](EkzIO& pT) {
                         Properties(pT, [](EkzIO& pP)
                                    { PropertyRecord(pP, "Texture alpha", "double", "Number", "A", 1.5); });
                     });
              Record(pOut, "LayeredTexture", 22, "LayeredTexture::layered", "",
                     [](EkzIO& pT)
                     {
                         pT.FieldWriteI("LayeredTexture", 100);
                         // Three blend modes and, on the next line, four alphas, while just two
                         // textures are connected to this record. The arrays also hold a negative
                         // mode and the alphas 1.5 and -0.2, so both their lengths and their
                         // values need checking.
                         ArrayField(pT, "BlendModes", std::vector<int>{3, 31, -1});
                         ArrayField(pT, "Alphas", std::vector<double>{1.5, -0.2, 0.5, 0.75});
                     });
              Record(pOut, "AnimationStack", 30, "AnimStack::Take 001", "", [](EkzIO&) {});
              Record(pOut, "AnimationLayer", 31, "AnimLayer::BaseLayer", "", [](EkzIO&) {});
              Record(pOut, "AnimationCurveNode", 32, "AnimCurveNode::Smile.Left", "",
                     [](EkzIO& pC) {
                         Properties(pC, [](EkzIO& pP)
                                    { PropertyRecord(pP, "d|Smile.Left", "double", "Number", "A", 25.0); });
                     });
          });
    Block(pIO, "Connections",
          [](EkzIO& pOut)
          {
              // Source first, then destination. The mesh goes on model 2, the four models go under
              // the root 0 and the five materials go on model 2. Geometry 6 is not connected to a
              // model.
              OO(pOut, 1, 2);
              for (long long lId : {2LL, 3LL, 4LL, 5LL})
                  OO(pOut, lId, 0);
              for (long long lId : {10LL, 11LL, 12LL, 13LL, 14LL})
                  OO(pOut, lId, 2);
              OO(pOut, 20, 22);
              OO(pOut, 21, 22);
              // The layered texture drives the diffuse colour of the old Phong material. The file
              // textures 20 and 21 reach that material through it alone.
              OP(pOut, 22, 10, "DiffuseColor");
              OO(pOut, 31, 30);
              OO(pOut, 32, 31);
              // Connects the curve node to the "Smile.Left" property of the geometry, so the
              // animation acts on the weight of the inline shape with that name.
              OP(pOut, 32, 1, "Smile.Left");
          });
}

bool WriteOldRecordSeeds(const std::string& pFolder, int& pWritten)
{
    bool lOk = true;
    // Version 6 files share these records; the version-6 reader starts from them.
    for (int lVersion : {7100, 6100})
    {
        // Two versions in two encodings give 4 files from the same body. Binary files keep the
        // plain name and ASCII ones get "-ascii" before the extension.
        for (bool lBinary : {true, false})
        {
            const std::string lPath =
                pFolder + "/oldrecords-" + std::to_string(lVersion) + (lBinary ? "" : "-ascii") + ".ekz";
            const bool lWritten = WriteHandMadeSeed(lPath, lVersion, lBinary, OldRecordsScene);
            if (!lWritten)
                std::fprintf(stderr, "cannot write %s\n", lPath.c_str());
            lOk = lWritten && lOk;
            ++pWritten;
        }
    }
    return lOk;
}

bool WriteSeed(const std::string& pPath, int pForm, bool pSwap,
               const std::function<void(EkzIOInternalImpl&)>& pBody)
{
    EkzStatus lStatus;
    EkzChainedFile lFile(0, nullptr, 0, false);
    if (!lFile.Open(pPath.c_str(), EkzFile::eCreateReadWrite, true))
        return false;
    std::string lHeader(kHeaderSize, 'H');
    // Bit 0 is the form, 0 or 1, and bit 1 the byte order, so a swapped file in the 64-bit form
    // gets 3. The remaining header bytes stay 'H'.
    lHeader[0] = static_cast<char>(pForm | (pSwap ? 2 : 0));
    // The header goes into the file before the record writer is given the stream, so the first
    // record starts at byte 27, the place where a target expects it.
    lFile.Write(lHeader.data(), lHeader.size());
    EkzIOInternalImpl* lImpl = EkzIOInternalImpl::Create(pForm);
    lImpl->SetStream(&lFile);
    lImpl->SetStatus(&lStatus);
    // Has to agree with bit 1 of the selector and to be set before the body writes, or the first
    // records would be in the other byte order.
    lImpl->SetByteSwap(pSwap);
    pBody(*lImpl);
    // Ends the top-level list of records. The bodies leave this to WriteSeed, which lets main join
    // several of them in one file.
    lImpl->BinaryCloseFieldList();
    // The record writer goes first because it still points to the file and the status, which are
    // locals of this function. The status is read last, after the file is closed.
    EkzDelete(lImpl);
    lFile.Close();
    return lStatus.GetCode() == EkzStatus::eSuccess;
}

} // namespace

// Writes the bytes as they are, in spite of its name: the file is opened as binary and the length
// comes from the string, so zero bytes in the log-format seeds survive. It stands outside the
// unnamed namespace and so has external linkage, unlike most helpers here.
bool WriteTextSeed(const std::string& pPath, const std::string& pBytes, int& pWritten)
{
    std::FILE* lFile = std::fopen(pPath.c_str(), "wb");
    const bool lSaved = lFile && std::fwrite(pBytes.data(), 1, pBytes.size(), lFile) == pBytes.size();
    // fclose runs as soon as there is a file, also after a short write, because its test stands
    // before the one of lSaved. The counter is reached just after a full success, unlike in the
    // writers that count each attempt.
    if (!lFile || std::fclose(lFile) != 0 || !lSaved)
        return false;
    ++pWritten;
    return true;
}

namespace
{

// A COLLADA document around nodes, geometry and further libraries.
std::string Collada(const std::string& pNodes, const std::string& pGeometries, const std::string& pHead = "",
                    const std::string& pLibraries = "")
{
    // pHead goes before the libraries and pLibraries between the geometry and the scene. The
    // visual scene has the id "s", which the closing "#s" refers to. The geometry library is
    // written even when it has no content, so some seeds contain an empty one.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<COLLADA version=\"1.4.1\">" + pHead +
           "<library_geometries>" + pGeometries + "</library_geometries>" + pLibraries +
           "<library_visual_scenes><visual_scene id=\"s\" name=\"S\">" + pNodes +
           "</visual_scene></library_visual_scenes><scene><instance_visual_scene url=\"#s\"/></scene></COLLADA>\n";
}

// The geometry "g" with its sources: five positions, two normals, three texture coordinates with a
// stride of 3 and two colours of four parts. Valid indices are therefore 0 to 4, 0 to 1, 0 to 2
// and 0 to 1. pGroups goes behind the "vertices" element and refers to the sources as #v, #n, #t
// and #c.
std::string Geometry(const std::string& pGroups)
{
    return "<geometry id=\"g\" name=\"Box 1\"><mesh>"
           "<source id=\"p\"><float_array id=\"pa\" count=\"15\">-1 0 -1 1 0 -1 1 0 1 -1 0 1 0 1 0</float_array>"
           "<technique_common><accessor source=\"#pa\" count=\"5\" stride=\"3\"/></technique_common></source>"
           "<source id=\"n\"><float_array id=\"na\" count=\"6\">0 1 0 0 -1 0</float_array>"
           "<technique_common><accessor source=\"#na\" count=\"2\" stride=\"3\"/></technique_common></source>"
           "<source id=\"t\"><float_array id=\"ta\" count=\"9\">0 0 9 1 0 9 1 1 9</float_array>"
           "<technique_common><accessor source=\"#ta\" count=\"3\" stride=\"3\"/></technique_common></source>"
           "<source id=\"c\"><float_array id=\"ca\" count=\"8\">1 0 0 1 0 1 0 0.5</float_array>"
           "<technique_common><accessor source=\"#ca\" count=\"2\" stride=\"4\"/></technique_common></source>"
           "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/></vertices>" +
           pGroups + "</mesh></geometry>";
}

// The hostile files of the importer's test: claims beyond what their records hold, an array that
// inflates to far more than it stores (24 MB here rather than the test's gigabyte, so that a
// fuzzing run stays inside its memory limit) and library nodes that instance each other.
bool WriteHostileSeeds(const std::string& pFolder, int& pWritten)
{
    // A file name and the function that writes it. Functions that need just the path stand there
    // directly; lambdas fill in the other arguments. 7400 and 7700 give the two record forms, and
    // false gives ASCII. 3 << 20 is 3145728, which at eight bytes an element makes the 24 MB. The
    // two fan-outs multiply to similar sizes: 24 * 24 = 576 and 2 to the power of 9 = 512.
    const std::pair<const char*, std::function<bool(const std::string&)>> lSeeds[] = {
        {"hostile-blob-7400.ekz",
         [](const std::string& pPath) { return hostilefile::WriteBlobClaim(pPath, 7400, true); }},
        {"hostile-blob-7700.ekz",
         [](const std::string& pPath) { return hostilefile::WriteBlobClaim(pPath, 7700, true); }},
        {"hostile-blob-ascii.ekz",
         [](const std::string& pPath) { return hostilefile::WriteBlobClaim(pPath, 7400, false); }},
        {"hostile-patch.ekz", hostilefile::WritePatchClaim},
        {"hostile-map.ekz", hostilefile::WriteWeightedMapClaim},
        {"hostile-inflate.ekz",
         [](const std::string& pPath) { return hostilefile::WriteInflatingMesh(pPath, 3 << 20); }},
        // The instancing fan-out in two shapes small enough to load in a fraction of a second under
        // the sanitizers (the full one, which the node limit stops, is the importer test's): wide
        // and shallow, narrow and deep.
        {"hostile-fanout-wide.dae", [](const std::string& pPath)
         { return hostilefile::WriteText(pPath, hostilefile::FanOutDocument(24, 2)); }},
        {"hostile-fanout-deep.dae", [](const std::string& pPath)
         { return hostilefile::WriteText(pPath, hostilefile::FanOutDocument(2, 9)); }},
    };
    for (const auto& lSeed : lSeeds)
    {
        // Stops at the first seed that fails, so the counter holds the number of files written up
        // to there. main then ends the run with its message for the whole group.
        if (!lSeed.second(pFolder + "/" + lSeed.first))
            return false;
        ++pWritten;
    }
    return true;
}

// A skin of geometry "g" on joint "j" with the given vertex weight inputs.
std::string ColladaSkin(const std::string& pInputs)
{
    // The counts 1, 2 and 0 share out the three pairs in "v". With joint first and weight second,
    // vertex 0 has joint 0 with weight entry 0, vertex 1 has joint 0 with entry 1 and joint -1
    // with entry 0, and vertex 2 has none. Joint -1 is not in the one-joint list. When the caller
    // swaps the offsets, the same numbers mean weight first, and -1 becomes a weight index.
    return "<library_controllers><controller id=\"sk\"><skin source=\"#g\"><bind_shape_matrix>1 0 0 0 0 1 0 0 0 "
           "0 1 0 0 0 0 1</bind_shape_matrix><source id=\"sj\"><Name_array id=\"sja\" count=\"1\">j"
           "</Name_array></source><source id=\"sw\"><float_array id=\"swa\" count=\"2\">1 0.5</float_array>"
           "</source><source id=\"si\"><float_array id=\"sia\" count=\"16\">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1"
           "</float_array></source><joints><input semantic=\"JOINT\" source=\"#sj\"/><input "
           "semantic=\"INV_BIND_MATRIX\" source=\"#si\"/></joints><vertex_weights count=\"3\">" +
           pInputs + "<vcount>1 2 0</vcount><v>0 0 0 1 -1 0</v></vertex_weights></skin></controller>"
                     "</library_controllers>";
}

bool WriteColladaSeeds(const std::string& pFolder, int& pWritten)
{
    // A node that places geometry "g" and binds the symbols A and B to the materials #a and #b.
    // The documents without a material library keep these bindings too, so their targets lead
    // nowhere; "shading" defines both and "cgfx" just #a.
    const std::string lInstance = "<node id=\"n\" name=\"N\" sid=\"n\"><instance_geometry url=\"#g\"><bind_material>"
                                  "<technique_common><instance_material symbol=\"A\" target=\"#a\"/>"
                                  "<instance_material symbol=\"B\" target=\"#b\"/></technique_common>"
                                  "</bind_material></instance_geometry></node>";
    // The offsets run from 0 to 2, so each corner takes three numbers in "p". Colour shares offset
    // 1 with the normal, which works because both sources have two entries. In the "triangles"
    // seed six corners need 18 numbers, and the corner "4 1 2" means position 4, normal 1, colour
    // 1 and texture coordinate 2.
    const std::string lInputs = "<input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>"
                                "<input semantic=\"NORMAL\" source=\"#n\" offset=\"1\"/>"
                                "<input semantic=\"TEXCOORD\" source=\"#t\" offset=\"2\" set=\"1\"/>"
                                "<input semantic=\"COLOR\" source=\"#c\" offset=\"1\"/>";
    // The name becomes part of the file name, the text is the whole document. Several documents
    // hold odd data on purpose: "polygons" has a hole, "units" sets one unit for the file and
    // another in the scene, "transforms" has a rotation about an axis of length zero, "animations"
    // has two keys at time 1, and "chain-cycles" has controllers p and q that name each other and
    // one that names itself. A reader that follows sources has to end on these.
    const std::pair<const char*, std::string> lSeeds[] = {
        {"triangles", Collada(lInstance, Geometry("<triangles count=\"2\" material=\"B\">" + lInputs +
                                                  "<p>0 0 0 1 0 1 4 1 2 1 1 0 2 0 1 4 1 2</p></triangles>"))},
        {"polylist", Collada(lInstance, Geometry("<polylist count=\"2\" material=\"A\">" + lInputs +
                                                 "<vcount>4 3</vcount><p>0 0 0 3 0 1 2 0 2 1 0 0 0 1 0 1 1 1 4 1 2"
                                                 "</p></polylist>"))},
        {"polygons", Collada(lInstance, Geometry("<polygons count=\"2\"><input semantic=\"VERTEX\" source=\"#v\" "
                                                 "offset=\"0\"/><p>0 1 2 3</p><p>0 1 4</p><ph><p>0 1 2</p><h>3</h>"
                                                 "</ph></polygons>"))},
        {"lines", Collada(lInstance, Geometry("<lines count=\"3\"><input semantic=\"VERTEX\" source=\"#v\" "
                                              "offset=\"0\"/><p>0 1 1 2 3 4</p></lines><linestrips count=\"1\">"
                                              "<input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/><p>4 3 2</p>"
                                              "</linestrips>"))},
        {"units", Collada("<asset><unit meter=\"2\"/></asset><node id=\"n\"><instance_geometry url=\"#g\"/></node>",
                          Geometry("<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>"
                                   "<p>0 1 2</p></triangles>"),
                          "<asset><contributor><author>A</author></contributor><title>T</title>"
                          "<unit meter=\"0.01\"/><up_axis>Z_UP</up_axis></asset>")},
        {"clips", Collada("<node id=\"n\" type=\"JOINT\"/>", "", "",
                          "<library_animations><animation id=\"an\"><channel source=\"#x\" target=\"n/translate.X\"/>"
                          "</animation></library_animations><library_animation_clips><animation_clip id=\"run\">"
                          "<instance_animation url=\"#an\"/></animation_clip></library_animation_clips>")},
        {"nodes", Collada("<node id=\"a\" layer=\"L\"><instance_node url=\"#lib\"/><instance_node url=\"#lib\"/>"
                          "<node id=\"b\" name=\"CubeEKZASC0321\"/></node><extra><technique profile=\"TRX3D\">"
                          "<frame_rate>24</frame_rate></technique><technique profile=\"FCOLLADA\"><start_time>0"
                          "</start_time><end_time>2</end_time></technique><technique profile=\"TUVO\"><layer "
                          "name=\"L2\">a b</layer></technique></extra>",
                          "", "",
                          "<library_nodes><node id=\"lib\"><instance_node url=\"#leaf\"/><extra><technique "
                          "profile=\"EKZ\"><target>#a</target></technique></extra></node><node id=\"leaf\"/>"
                          "</library_nodes>")},
        {"shading",
         Collada(lInstance, Geometry("<triangles count=\"1\" material=\"A\"><input semantic=\"VERTEX\" source=\"#v\" "
                                     "offset=\"0\"/><p>0 1 2</p></triangles>"),
                 "",
                 "<library_images><image id=\"img\" name=\"I\"><init_from>file:///C|/maps/a%20b.png</init_from>"
                 "</image></library_images><library_effects><effect id=\"fx\" name=\"Fx\"><profile_COMMON>"
                 "<newparam sid=\"col\"><float4>0.1 0.2 0.3 1</float4></newparam><newparam sid=\"surf\"><surface "
                 "type=\"2D\"><init_from>img</init_from></surface></newparam><newparam sid=\"samp\"><sampler2D>"
                 "<source>surf</source></sampler2D></newparam><technique sid=\"t\"><phong><emission><color>0 0 0 1"
                 "</color></emission><ambient><param ref=\"col\"/></ambient><diffuse><texture texture=\"samp\" "
                 "texcoord=\"uv\"><extra><technique profile=\"TUVO\"><wrapU>FALSE</wrapU><wrapV>true</wrapV>"
                 "<blend_mode>ADD</blend_mode><other/></technique></extra></texture></diffuse><specular><color>1 1 1 "
                 "1</color></specular><shininess><float>20</float></shininess><reflective><color>0.5 0.5 0.5 1"
                 "</color></reflective><reflectivity><float>0.2</float></reflectivity><transparent opaque=\"A_ZERO\">"
                 "<color>1 1 1 0.5</color></transparent><transparency><float>0.5</float></transparency>"
                 "<index_of_refraction><float>1</float></index_of_refraction></phong></technique></profile_COMMON>"
                 "</effect><effect id=\"fx2\"><profile_COMMON><technique sid=\"t\"><blinn><transparent "
                 "opaque=\"RGB_ONE\"><texture texture=\"img\" texcoord=\"uv\"/></transparent></blinn></technique>"
                 "</profile_COMMON></effect><effect id=\"fx3\"><extra type=\"import\"><technique "
                 "profile=\"NVIDIA_FXCOMPOSER\"><import url=\"a.cgfx\" compiler_options=\"\" profile=\"CGFX\"/>"
                 "</technique></extra></effect></library_effects><library_materials><material id=\"a\" name=\"A\">"
                 "<instance_effect url=\"#fx\"><setparam ref=\"col\"><float4>1 0 0 1</float4></setparam>"
                 "</instance_effect></material><material id=\"b\"><instance_effect url=\"#fx2\"/></material>"
                 "<material id=\"c\"><instance_effect url=\"#fx3\"/></material><material id=\"d\"/>"
                 "</library_materials>")},
        {"cameras-lights",
         Collada("<node id=\"c\"><lookat>0 0 10 0 0 0 0 1 0</lookat><instance_camera url=\"#cam\"/></node>"
                 "<node id=\"o\"><instance_camera url=\"#ortho\"/></node><node id=\"persp\"><instance_camera "
                 "url=\"#cam\"/></node><node id=\"l\"><instance_light url=\"#spot\"/><instance_light url=\"#amb\"/>"
                 "<instance_light url=\"#dir\"/></node>",
                 "", "",
                 "<library_cameras><camera id=\"cam\" name=\"Cam\"><optics><technique_common><perspective><xfov "
                 "sid=\"XFov\">60</xfov><yfov sid=\"YFov\">45</yfov><aspect_ratio>1.5</aspect_ratio><znear>0.1"
                 "</znear><zfar>1000</zfar></perspective></technique_common><technique profile=\"TRX3D\">"
                 "<vertical_aperture>0.5</vertical_aperture><horizontal_aperture>0.8</horizontal_aperture>"
                 "<lens_squeeze>1</lens_squeeze><other/></technique></optics></camera><camera id=\"ortho\"><optics>"
                 "<technique_common><orthographic><xmag>2</xmag><ymag>3</ymag><LEFT>-1</LEFT><RIGHT>1</RIGHT>"
                 "<BOTTOM>1</BOTTOM><TOP>-1</TOP></orthographic></technique_common></optics></camera>"
                 "</library_cameras><library_lights><light id=\"spot\"><technique_common><spot><color sid=\"c\">1 "
                 "0.5 0</color><falloff_angle sid=\"fa\">30</falloff_angle><falloff_exponent>1</falloff_exponent>"
                 "</spot></technique_common><technique profile=\"TUVO\"><intensity sid=\"i\">1.5</intensity>"
                 "<other/></technique></light><light id=\"amb\"><technique_common><ambient><color>0.2 0.2 0.2"
                 "</color></ambient></technique_common></light><light id=\"dir\"><technique_common><directional>"
                 "<color>1 1 1</color></directional><point/></technique_common></light></library_lights>"
                 "<library_animations><animation id=\"la\"><source id=\"li\"><float_array id=\"lia\" count=\"2\">0 1"
                 "</float_array><technique_common><accessor source=\"#lia\" count=\"2\" stride=\"1\"/>"
                 "</technique_common></source><source id=\"lo\"><float_array id=\"loa\" count=\"6\">1 0 0 0 1 0"
                 "</float_array><technique_common><accessor source=\"#loa\" count=\"2\" stride=\"3\"/>"
                 "</technique_common></source><sampler id=\"ls\"><input semantic=\"INPUT\" source=\"#li\"/><input "
                 "semantic=\"OUTPUT\" source=\"#lo\"/></sampler><channel source=\"#ls\" target=\"spot/c\"/>"
                 "</animation></library_animations>")},
        {"transforms",
         Collada("<node id=\"t\"><translate sid=\"translate\">1 2 3</translate><translate sid=\"origin\">1 0 0"
                 "</translate><translate sid=\"rotatePivot\">0 1 0</translate><translate sid=\"scalePivot\">0 1 0"
                 "</translate><translate sid=\"rotatePivotTranslation\">0 0 1</translate><translate "
                 "sid=\"scalePivotTranslation\">0 0 1</translate><translate sid=\"rotatePivotInverse\">0 -1 0"
                 "</translate><rotate sid=\"jointOrientX\">1 0 0 5</rotate><rotate sid=\"rotateZ\">0 0 1 30"
                 "</rotate><rotate sid=\"rotateY\">0 1 0 20</rotate><rotate sid=\"rotateX\">1 0 0 10</rotate>"
                 "<rotate sid=\"rotateAxisX\">1 0 0 3</rotate><rotate sid=\"post-rotationY\">0 1 0 4</rotate>"
                 "<rotate>0 0 2 90</rotate><rotate>0 0 0 45</rotate><scale sid=\"scale\">1 2 3</scale><scale "
                 "sid=\"odd\">1 1 1</scale><skew>45 0 1 0 1 0 0</skew><asset/></node>"
                 "<node id=\"m\"><matrix sid=\"matrix\">1 0 0 4 0 0 -1 5 0 1 0 6 0 0 0 1</matrix><rotate>1 1 0 "
                 "30</rotate><scale>2 2 2</scale><translate>1 1 1</translate><lookat>0 0 1 0 0 0 0 1 0</lookat>"
                 "</node><node id=\"z\"><extra><technique profile=\"ZRL\"><KQ_Visibility><bool sid=\"visibility\">"
                 "FALSE</bool></KQ_Visibility><other/></technique><technique profile=\"EKZ\"><target>#t</target>"
                 "<other/></technique></extra></node>",
                 "")},
        {"animations",
         Collada("<node id=\"n\"><translate sid=\"translate\">0 0 0</translate><rotate sid=\"rotateZ\">0 0 1 0"
                 "</rotate></node><node id=\"m\"><matrix sid=\"transform\">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</matrix>"
                 "</node>",
                 "", "",
                 "<library_animations><animation id=\"tx\"><asset><unit meter=\"0.01\"/></asset><source id=\"ti\">"
                 "<float_array id=\"tia\" count=\"3\">0 1 1</float_array><technique_common><accessor "
                 "source=\"#tia\" count=\"3\" stride=\"1\"/></technique_common></source><source id=\"to\">"
                 "<float_array id=\"toa\" count=\"3\">0 10 20</float_array><technique_common><accessor "
                 "source=\"#toa\" count=\"3\" stride=\"1\"/></technique_common></source><source id=\"tn\">"
                 "<Name_array id=\"tna\" count=\"3\">LINEAR BEZIER HERMITE</Name_array><technique_common><accessor "
                 "source=\"#tna\" count=\"3\" stride=\"1\"/></technique_common></source><source id=\"tit\">"
                 "<float_array id=\"tita\" count=\"6\">0 0 0.5 5 1 15</float_array><technique_common><accessor "
                 "source=\"#tita\" count=\"3\" stride=\"2\"/></technique_common></source><source id=\"tot\">"
                 "<float_array id=\"tota\" count=\"6\">0.5 5 1 15 0 0</float_array><technique_common><accessor "
                 "source=\"#tota\" count=\"3\" stride=\"2\"/></technique_common></source><sampler id=\"ts\"><input "
                 "semantic=\"INPUT\" source=\"#ti\"/><input semantic=\"OUTPUT\" source=\"#to\"/><input "
                 "semantic=\"INTERPOLATION\" source=\"#tn\"/><input semantic=\"IN_TANGENT\" source=\"#tit\"/><input "
                 "semantic=\"OUT_TANGENT\" source=\"#tot\"/></sampler><channel source=\"#ts\" "
                 "target=\"n/translate.X\"/></animation><animation id=\"rz\"><source id=\"ri\"><float_array "
                 "id=\"ria\" count=\"2\">0 1</float_array><technique_common><accessor source=\"#ria\" count=\"2\" "
                 "stride=\"1\"/></technique_common></source><source id=\"ro\"><float_array id=\"roa\" count=\"2\">0 "
                 "90</float_array><technique_common><accessor source=\"#roa\" count=\"2\" stride=\"1\"/>"
                 "</technique_common></source><source id=\"rn\"><Name_array id=\"rna\" count=\"2\">STEP CARDINAL"
                 "</Name_array><technique_common><accessor source=\"#rna\" count=\"2\" stride=\"1\"/>"
                 "</technique_common></source><sampler id=\"rs\"><input semantic=\"INPUT\" source=\"#ri\"/><input "
                 "semantic=\"OUTPUT\" source=\"#ro\"/><input semantic=\"INTERPOLATION\" source=\"#rn\"/></sampler>"
                 "<channel source=\"#rs\" target=\"n/rotateZ.ANGLE\"/></animation><animation id=\"mx\"><source "
                 "id=\"mi\"><float_array id=\"mia\" count=\"1\">0</float_array><technique_common><accessor "
                 "source=\"#mia\" count=\"1\" stride=\"1\"/></technique_common></source><source id=\"mo\">"
                 "<float_array id=\"moa\" count=\"16\">1 0 0 1 0 1 0 2 0 0 1 3 0 0 0 1</float_array>"
                 "<technique_common><accessor source=\"#moa\" count=\"1\" stride=\"16\"/></technique_common>"
                 "</source><sampler id=\"ms\"><input semantic=\"INPUT\" source=\"#mi\"/><input semantic=\"OUTPUT\" "
                 "source=\"#mo\"/></sampler><channel source=\"#ms\" target=\"m/transform\"/></animation>"
                 "</library_animations><library_animation_clips><animation_clip id=\"walk\"><instance_animation "
                 "url=\"#rz\"/></animation_clip></library_animation_clips>")},
        {"controllers",
         Collada("<node id=\"k\"><instance_controller url=\"#morph\"><bind_material><technique_common>"
                 "<instance_material symbol=\"A\" target=\"#a\"/></technique_common></bind_material>"
                 "</instance_controller><instance_controller url=\"#loop\"/></node>",
                 Geometry("<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/><p>0 1 2"
                          "</p></triangles>"),
                 "",
                 "<library_controllers><controller id=\"skin\"><skin source=\"#g\"/></controller><controller "
                 "id=\"morph\"><morph source=\"#skin\"/></controller><controller id=\"loop\"><skin "
                 "source=\"#loop\"/></controller></library_controllers>")},
        {"skin", Collada("<node id=\"j\" sid=\"j\" type=\"JOINT\"/><node id=\"k\"><instance_controller "
                         "url=\"#sk\"/></node>",
                         Geometry("<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>"
                                  "<p>0 1 2</p></triangles>"),
                         "", ColladaSkin("<input semantic=\"JOINT\" source=\"#sj\" offset=\"0\"/><input "
                                         "semantic=\"WEIGHT\" source=\"#sw\" offset=\"1\"/>"))},
        {"skin-offsets", Collada("<node id=\"j\" sid=\"j\" type=\"JOINT\"/><node id=\"k\"><instance_controller "
                                 "url=\"#sk\"/></node>",
                                 Geometry("<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" "
                                          "offset=\"0\"/><p>0 1 2</p></triangles>"),
                                 "", ColladaSkin("<input semantic=\"WEIGHT\" source=\"#sw\" offset=\"0\"/><input "
                                                 "semantic=\"JOINT\" source=\"#sj\" offset=\"1\"/>"))},
        {"morph", Collada("<node id=\"k\"><instance_controller url=\"#mo\"/></node>",
                          Geometry("<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>"
                                   "<p>0 1 2</p></triangles>"),
                          "",
                          "<library_controllers><controller id=\"mo\"><morph source=\"#g\"><source id=\"mt\">"
                          "<IDREF_array id=\"mta\" count=\"2\">g g</IDREF_array></source><source id=\"mw\">"
                          "<float_array id=\"mwa\" count=\"2\">0.25 1</float_array></source><targets><input "
                          "semantic=\"MORPH_TARGET\" source=\"#mt\"/><input semantic=\"MORPH_WEIGHT\" "
                          "source=\"#mw\"/></targets></morph></controller></library_controllers>")},
        {"chain-cycles", Collada("<node id=\"k\"><instance_controller url=\"#p\"/><instance_controller "
                                 "url=\"#self\"/></node>",
                                 "", "",
                                 "<library_controllers><controller id=\"p\"><skin source=\"#q\"/></controller>"
                                 "<controller id=\"q\"><morph source=\"#p\"/></controller><controller "
                                 "id=\"self\"><skin source=\"#self\"/></controller></library_controllers>")},
        {"cgfx", Collada(lInstance, Geometry("<triangles count=\"1\" material=\"A\"><input semantic=\"VERTEX\" "
                                             "source=\"#v\" offset=\"0\"/><p>0 1 2</p></triangles>"),
                         "",
                         "<library_effects><effect id=\"fx\"><extra type=\"import\"><technique "
                         "profile=\"NVIDIA_FXCOMPOSER\"><import url=\"../fx.cgfx\" profile=\"CGFX\"/></technique>"
                         "</extra></effect></library_effects><library_materials><material id=\"a\"><instance_effect "
                         "url=\"#fx\"><setparam ref=\"k\"><float>0.5</float></setparam><setparam ref=\"n\"><int>3"
                         "</int></setparam><setparam ref=\"m\"><float4x4>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</float4x4>"
                         "</setparam><setparam ref=\"s\"><string>x</string></setparam><setparam ref=\"t\"><surface "
                         "type=\"2D\"><init_from>img</init_from></surface></setparam></instance_effect></material>"
                         "</library_materials>")},
    };
    // Each document is written under its own name with the .dae extension, and the first failure
    // ends the loop. The helper does the counting.
    for (const auto& lSeed : lSeeds)
    {
        if (!WriteTextSeed(pFolder + "/collada-" + lSeed.first + ".dae", lSeed.second, pWritten))
            return false;
    }
    return true;
}

// Implementation description files: every element kind, attributes missing, a nested
// operator chain, and a document that declares an entity (refused).
bool WriteImplementationSeeds(const std::string& pFolder, int& pWritten)
{
    // In "all" the operator "op" names itself as the source of its input Z, so a walk along
    // operator references has to stop by itself. The empty "bindings" and "operator" elements have
    // none of their attributes, and "other" is an element of no known kind. "broken" ends while
    // two elements are still open.
    const std::pair<const char*, std::string> lSeeds[] = {
        {"all",
         "<?xml version=\"1.0\"?>\n<implementation render=\"preview\">"
         "<language name=\"CGFX\" version=\"1.5\"/><api name=\"PreviewColorAPI\" version=\"2\"/>"
         "<root_bindings name=\"main\"/><constants><float name=\"f\" val=\"1.5\"/>"
         "<integer name=\"i\" val=\"7\"/><boolean name=\"b\" val=\"true\"/><string name=\"s\" val=\"t\"/>"
         "<color name=\"c\" valR=\"1\" valG=\"0.5\" valB=\"0\"/><other/></constants>"
         "<bindings name=\"main\" target=\"shader\"><map_interface destination=\"TEXCOORD1\" source=\"Diffuse\"/>"
         "<map_bindings destination=\"sub\" source=\"other\"/><map_operator destination=\"x\" source=\"op\"/>"
         "<map_constant destination=\"k\" source=\"f\"/><desc val=\"a.xml|b.xml\" tag=\"d\"/>"
         "<code val=\"a.fx\" tag=\"c\"/></bindings><bindings/>"
         "<operator name=\"op\" function=\"AddOp\"><map_interface destination=\"X\" source=\"Diffuse\"/>"
         "<map_constant destination=\"Y\" source=\"f\"/><map_operator destination=\"Z\" source=\"op\"/>"
         "<map_bindings destination=\"W\" source=\"main\"/></operator><operator/></implementation>\n"},
        {"empty", "<?xml version=\"1.0\"?><implementation/>"},
        {"entity",
         "<?xml version=\"1.0\"?><!DOCTYPE i [<!ENTITY e \"api\">]><i><api name=\"&e;\"/></i>"},
        {"broken", "<?xml version=\"1.0\"?><implementation render=\"x\"><bindings name=\"m\">"},
    };
    // The files are named implementation-all.xml and so on; the first one that cannot be written
    // ends the group.
    for (const auto& lSeed : lSeeds)
    {
        if (!WriteTextSeed(pFolder + "/implementation-" + lSeed.first + ".xml", lSeed.second, pWritten))
            return false;
    }
    return true;
}

// Shader files: quoted, angled, self, nested, unterminated and absolute includes.
bool WriteShaderSeeds(const std::string& pFolder, int& pWritten)
{
    // Just the outer shader texts are written; no file that they include is made here.
    // "unterminated" has neither the closing quote nor the closing bracket and also ends without a
    // line end, so a scan for the closing mark reaches the end of the text. "absolute" names one
    // path from the root and one through the parent folder.
    const std::pair<const char*, std::string> lSeeds[] = {
        {"quoted", "#include \"common.fx\"\nfloat4 main();\n"},
        {"angled", "#include <common.fx>\nfloat4 main();\n"},
        {"self", "#include \"shade.fx\"\n#include \"shade.fx\"\n"},
        {"nested", "#include \"common.fx\"\n#include <other.fx>\n#include \"common.fx\"\n"},
        {"unterminated", "#include \"common.fx\n#include <other.fx"},
        {"absolute", "#include \"/etc/passwd\"\n#include <../common.fx>\n#include \"missing.fx\"\n"},
    };
    for (const auto& lSeed : lSeeds)
    {
        if (!WriteTextSeed(pFolder + "/shader-" + lSeed.first + ".fx", lSeed.second, pWritten))
            return false;
    }
    return true;
}

// PC2 files as the cache object writes them: a few point and sample counts, and one cut short.
bool WriteCacheSeeds(const std::string& pFolder, int& pWritten)
{
    // mSamples is the number of samples the file is opened for and mWrite the number really
    // written. They are equal except in "short", which announces 4 and gets 2.
    struct Shape
    {
        const char* mName;
        unsigned int mPoints;
        unsigned int mSamples;
        double mStart;
        unsigned int mWrite;
    };
    const Shape kShapes[] = {{"ten-by-five", 10, 5, 1.0, 5}, {"one", 1, 1, 0.0, 1}, {"late-start", 4, 3, -12.5, 3},
                             {"short", 6, 4, 0.0, 2}};
    EkzManager* lManager = EkzManager::Create();
    bool lOk = true;
    for (const Shape& lShape : kShapes)
    {
        const std::string lPath = pFolder + "/cache-" + lShape.mName + ".pc2";
        EkzCache* lCache = EkzCache::Create(lManager, "cache");
        // The file name and format are set before the cache is opened, since opening creates the
        // file from them.
        lCache->SetCacheFileName("", lPath.c_str());
        lCache->SetCacheFileFormat(EkzCache::eGantrixPointCacheV2);
        lOk = lCache->OpenFileForWrite(lShape.mStart, 24.0, lShape.mSamples, lShape.mPoints) && lOk;
        // Three coordinates for each point, so ten points need 30 numbers. The buffer is used
        // again for each sample.
        std::vector<double> lValues(lShape.mPoints * 3);
        for (unsigned int f = 0; f < lShape.mWrite; ++f)
        {
            // Sample f starts at f * 10 and rises by a quarter with each number: in sample 2 the
            // number at position 5 is 20 + 1.25 = 21.25. Samples and positions can thus be told
            // from the value.
            for (size_t i = 0; i < lValues.size(); ++i)
                lValues[i] = f * 10.0 + static_cast<double>(i) / 4.0;
            lOk = lCache->Write(f, lValues.data()) && lOk;
        }
        // Closing comes before the next cache is opened. The caches are not destroyed one by one;
        // they belong to the manager, which goes after the loop.
        lCache->CloseFile();
        ++pWritten;
    }
    lManager->Destroy();
    return lOk;
}

// Option files of a fresh tree, whole and by branch, with an option of each written type.
bool WriteOptionSeeds(const std::string& pFolder, int& pWritten)
{
    EkzManager* lManager = EkzManager::Create();
    EkzIOSettings* lTree = EkzIOSettings::Create(lManager, IOSROOT);
    // The options go into a group of their own below "Import", so the file of that branch contains
    // them as well as the file of the whole tree.
    const EkzProperty lGroup = lTree->AddPropertyGroup(lTree->GetProperty("Import"), "SeedGrp", EkzStringDT, "Seed");
    const int lInt = 4;
    const double lMin = -1.0, lMax = 8.5;
    // Default and limits are passed by pointer. The default of 4 lies within -1 to 8.5; the limits
    // are doubles even for the integer option. The next option has the same limits but a null
    // default, so the case without one is covered.
    lTree->AddPropertyMinMax(lGroup, "Count", EkzIntDT, "Count", &lInt, &lMin, &lMax);
    lTree->AddPropertyMinMax(lGroup, "Scale", EkzDoubleDT, "Scale", nullptr, &lMin, &lMax);
    lTree->AddProperty(lGroup, "Start", EkzTimeDT, "Start");
    lTree->AddProperty(lGroup, "Text", EkzStringDT, "Text");
    EkzProperty lChoice = lTree->AddProperty(lGroup, "Choice", EkzEnumDT, "Choice");
    lChoice.AddEnumValue("One");
    lChoice.AddEnumValue("Two");
    // The path uses '|' between the levels. The value is an index into the names added above, so 1
    // selects "Two"; the names have to be there before it is set.
    lTree->SetEnumProp("Import|SeedGrp|Choice", 1);
    // The second file is not tried when the first one fails. That is why the counter goes up by 2
    // or not at all.
    const bool lOk = lTree->WriteXMLFile((pFolder + "/options-all.xml").c_str()) &&
                     lTree->WriteXmlPropToFile((pFolder + "/options-import.xml").c_str(), "Import");
    lManager->Destroy();
    pWritten += lOk ? 2 : 0;
    return lOk;
}
} // namespace

// Property blocks for the property-record target: an object with a property of every kind,
// user properties with limits, enumeration names and locked members, and a blob, in both record
// forms; and a block of hand-made records naming children and types that do not exist.
bool WritePropertySeeds(const std::string& pFolder, int& pWritten)
{
    EkzManager* lManager = EkzManager::Create();
    EkzObject* lObject = EkzObject::Create(lManager, "seed");
    const EkzDataType* kTypes[] = {&EkzBoolDT,     &EkzIntDT,      &EkzDoubleDT,    &EkzDouble3DT,
                                   &EkzDouble4DT,  &EkzStringDT,   &EkzEnumDT,      &EkzTimeDT,
                                   &EkzLongLongDT, &EkzFloatDT,    &EkzHalfFloatDT, &EkzDouble4x4DT,
                                   &EkzDistanceDT, &EkzDateTimeDT, &EkzBlobDT,      &EkzUCharDT};
    // Counts the properties and also spreads the flags. The name takes the old number and the
    // flags see the raised one: p0 is tested with 1 and gets neither optional flag, p1 with 2 and
    // is animatable, p2 with 3 and is locked, p5 with 6 and is both.
    int lIndex = 0;
    for (const EkzDataType* lType : kTypes)
    {
        EkzProperty lProperty =
            EkzProperty::Create(lObject, *lType, ("p" + std::to_string(lIndex++)).c_str());
        lProperty.ModifyFlag(EkzPropertyFlags::eUserDefined, true);
        lProperty.ModifyFlag(EkzPropertyFlags::eAnimatable, lIndex % 2 == 0);
        lProperty.ModifyFlag(EkzPropertyFlags::eLockedMember1, lIndex % 3 == 0);
        // The list holds the addresses of the global type objects, so comparing pointers is enough
        // to recognise a type. The names, the blob and the limits go just to the property whose
        // type can use them.
        if (lType == &EkzEnumDT)
        {
            lProperty.AddEnumValue("Off");
            lProperty.AddEnumValue("On");
        }
        if (lType == &EkzBlobDT)
        {
            // 10 is the number of characters without the closing zero.
            const EkzBlob lBlob("blob bytes", 10);
            lProperty.Set(&lBlob, eEkzBlob);
        }
        if (lType == &EkzDoubleDT)
            lProperty.SetLimits(-1.0, 1.0);
    }
    bool lOk = true;
    // WriteCurveSeed supplies the file around the properties, so the block lands inside a "Curve"
    // field in each of the two record forms.
    for (bool lLarge : {false, true})
    {
        const std::string lPath = pFolder + "/properties" + (lLarge ? "-64" : "-32") + ".bin";
        lOk =
            WriteCurveSeed(lPath, lLarge, [&](EkzIO& pIO) { EkzWritePropertyBlock(pIO, *lObject, false); }) &&
            lOk;
        ++pWritten;
    }
    // The object has to live until here because the lambda above reads it while the files are
    // written. The hand-made records below need neither the object nor the manager.
    lObject->Destroy();
    lManager->Destroy();
    const auto lHandMade = [](EkzIO& pIO)
    {
        pIO.FieldWriteBegin("Properties70");
        pIO.FieldWriteBlockBegin();
        // Each row is name, type, data type and flags, the order in which the loop writes them.
        // The first two names have a '|' and so ask for a child of another property.
        const char* const kRecords[][4] = {{"Lcl Translation|Extra", "double", "", "AU"},
                                           {"Missing|Child", "int", "", ""},
                                           {"Strange", "NoSuchType", "", "LM"},
                                           {"Named", "enum", "", "UL5M"}};
        for (const auto& lRecord : kRecords)
        {
            pIO.FieldWriteBegin("P");
            for (const char* lValue : lRecord)
                pIO.FieldWriteS(lValue);
            // Each record gets the same two values whatever its type says, so the "int" record
            // holds a double and a text where one integer is expected.
            pIO.FieldWriteD(2.5);
            pIO.FieldWriteS("a~~b~");
            pIO.FieldWriteEnd();
        }
        pIO.FieldWriteBlockEnd();
        pIO.FieldWriteEnd();
    };
    lOk = WriteCurveSeed(pFolder + "/properties-handmade.bin", true, lHandMade) && lOk;
    ++pWritten;
    return lOk;
}

// Names as the encoders write them, for the names target: a settings byte, then one name a line.
bool WriteNameSeeds(const std::string& pFolder, int& pWritten)
{
    std::vector<std::string> lEncoded;
    // One object encodes the whole list, so what it remembers of earlier names can influence later
    // ones. "Cube" comes three times for that reason, and the order of the list matters.
    EkzRenamingStrategyEkz6 lVersion6;
    for (const char* lName : {"Cube", "Cube", "Scene", "ns:Cube", "Cube_ncl1_1", "Cube"})
    {
        EkzNameHandler lRecord(lName);
        lVersion6.EncodeString(lRecord, false);
        lEncoded.push_back(lRecord.GetCurrentName());
    }
    EkzRenamingStrategy lToNative(EkzRenamingStrategy::eToEKZ);
    // The first three names differ in case alone; the other two have characters that an encoder
    // may have to replace: a space, a dash, a dot and a colon.
    for (const char* lName : {"Arm", "arm", "ARM", "left arm-2", "a.b:Cube"})
    {
        EkzNameHandler lRecord(lName);
        lToNative.Rename(lRecord);
        lEncoded.push_back(lRecord.GetCurrentName());
    }
    const std::pair<const char*, std::vector<std::string>> lSeeds[] = {
        {"encoded", lEncoded},
        {"marks", {"Cube(12)", "Cube_ncl1_2_ncl2_ul1", "cube_ncl2_lu1", "Cube_ncl2_ul16", "_ncl1_2", "Cube_ncl2_",
                   "EKZASC065EKZASC066", "EKZCHR000E9x"}},
        {"namespaces", {"ns_NSclash1:Cube", "a_NSclash1:b_NSclash2:C", "Cube_NSclash1", "a:b:c:Leaf", "a::b", ":"}},
    };
    // Three lists with three settings each make 9 files. The setting goes into the name as a
    // number: std::to_string turns the character into an int, so the files end in 0, 85 and 127.
    for (const auto& lSeed : lSeeds)
        for (char lSettings : {'\x00', '\x55', '\x7f'})
        {
            // Built with a length of 1 so that the zero setting is kept; as a C string it would be
            // an empty text and the first name would be taken for the settings.
            std::string lBytes(1, lSettings);
            for (const std::string& lName : lSeed.second)
                lBytes += lName + "\n";
            const std::string lPath = pFolder + "/namelist-" + lSeed.first + "-" + std::to_string(lSettings) + ".txt";
            if (!WriteTextSeed(lPath, lBytes, pWritten))
                return false;
        }
    return true;
}

// Log message templates: byte 0 the buffer size, then the template, an id and pairs of field name
// and value, split at zero bytes.
bool WriteLogFormatSeeds(const std::string& pFolder, int& pWritten)
{
    // Each row is the size byte, the template, the id and then pairs of name and value; a row may
    // stop early. {"\x04", "abcde"} has a template of five characters for a size of 4, and
    // {"\x40", "x"} uses the next size after the 0x3f of most rows. An empty id still takes its
    // place, so that the pairs behind it keep their positions.
    const std::vector<std::string> lSeeds[] = {
        {"\x3f", "Copy of {file} failed ({code})", "", "file", "a.png"},
        {"\x0f", "{}", "", "", "empty name"},
        {"\x0f", "{a{b}", "id", "a{b", "nested"},
        {"\x3f", "open { never closed"},
        {"\x3f", "\\{file} \\}", "", "file", "x"},
        {"\x3f", "\\\\{file}", "", "file", "x"},
        {"\x04", "abcde"},
        {"\x40", "x"},
        {"\x03", "{file} tail", "", "file", "a.png"},
        {"\x3f", "disk full"},
        {"\x3f", "at {progress} of {granularity}", "greet", "greet", "Bonjour {who}", "who", "line\nbreak"},
        {"\x3f", "YWIA", "", "AQAAAA==", "Y==="},
    };
    int lIndex = 0;
    for (const std::vector<std::string>& lSeed : lSeeds)
    {
        std::string lBytes;
        // A zero byte goes before each part from the third on. The size byte has a fixed length
        // and needs no separator behind it: {"\x3f", "disk full"} becomes ten bytes without a
        // zero. push_back is used because adding "\0" as a text would add nothing.
        for (size_t i = 0; i < lSeed.size(); ++i)
        {
            if (i > 1)
                lBytes.push_back('\0');
            lBytes += lSeed[i];
        }
        const std::string lPath = pFolder + "/logformat-" + std::to_string(lIndex++) + ".bin";
        if (!WriteTextSeed(lPath, lBytes, pWritten))
            return false;
    }
    return true;
}

// Trees of named nodes for the renamer target: one node a line, a parent byte, then the name.
bool WriteRenamerSeeds(const std::string& pFolder, int& pWritten)
{
    // The parent byte: 0 the scene's root, n the n-th node before.
    const std::pair<const char*, std::vector<std::pair<char, const char*>>> lSeeds[] = {
        {"nsclash", {{0, "a:M"}, {0, "a:b:N"}, {2, "a:b:C"}, {0, "ns_NSclash1:Cube"}, {4, "a_NSclash2:b_NSclash1:D"}}},
        {"duplicates", {{0, "Arm"}, {0, "arm"}, {0, "Arm"}, {1, "Arm_ncl1_1"}, {1, "Arm_ncl1_"}, {5, "left arm-2"}}},
        {"cases", {{0, "Arm_ncl2_ul1"}, {1, "arm_ncl2_"}, {2, "ARM_ncl2_uuu7"}, {0, "2arm"}, {0, "rig.Arm"}, {5, ":"}}},
    };
    for (const auto& lSeed : lSeeds)
    {
        std::string lBytes;
        // The parent is stored as a raw byte and not as a digit, so std::string(1, ...) is needed
        // to keep the zero for the root. The parent numbers here are small and stay clear of 10,
        // which would look like a line end.
        for (const auto& lNode : lSeed.second)
            lBytes += std::string(1, lNode.first) + lNode.second + "\n";
        if (!WriteTextSeed(pFolder + "/renamer-" + lSeed.first + ".txt", lBytes, pWritten))
            return false;
    }
    return true;
}

namespace
{
// The list is a local static, made at the first call. Writers can therefore be registered while
// the globals of other source files are being set up, before main starts and in whatever order
// that happens; a plain global list might not exist yet at that moment.
std::vector<std::pair<const char*, EkzSeedWriter>>& SeedWriters()
{
    static std::vector<std::pair<const char*, EkzSeedWriter>> sWriters;
    return sWriters;
}
} // namespace

// Adds a group of seeds that main writes after its own. It returns true so that a call can
// initialise a global variable. pWhat is stored as a pointer and has to stay valid until main uses
// it in its error message, which a string literal does.
bool RegisterSeedWriter(const char* pWhat, EkzSeedWriter pWriter)
{
    SeedWriters().emplace_back(pWhat, pWriter);
    return true;
}

// Runs the writers one after another and stops at the first group that fails. The exit code is 2
// for wrong arguments, 1 for a seed that could not be written and 0 when all are there. Files
// written before a failure stay in the folder.
int main(int pArgc, char** pArgv)
{
    if (pArgc != 2)
    {
        std::fprintf(stderr, "usage: %s FOLDER\n", pArgv[0]);
        return 2;
    }
    const std::string lFolder = pArgv[1];
    std::error_code lError;
    // The error is not looked at: an existing folder is fine, and one that cannot be made shows
    // itself when the first seed fails to open.
    std::filesystem::create_directories(lFolder, lError);
    const std::pair<const char*, std::function<void(EkzIOInternalImpl&)>> lBodies[] = {
        {"scalars", Scalars},
        {"arrays", Arrays},
        {"blocks", Blocks},
        {"names", Names},
        {"all", [](EkzIOInternalImpl& pImpl) { Scalars(pImpl), Blocks(pImpl), Arrays(pImpl); }}};
    int lWritten = 0;
    // Two record forms, two byte orders and five bodies give 20 files, with names such as
    // scalars-64-swapped.bin. The form number is used directly as bit 0 of the selector in
    // WriteSeed.
    for (int lForm = 0; lForm < 2; ++lForm)
        for (bool lSwap : {false, true})
            for (const auto& lBody : lBodies)
            {
                const std::string lPath = lFolder + "/" + lBody.first + (lForm ? "-64" : "-32") +
                                          (lSwap ? "-swapped" : "") + ".bin";
                if (!WriteSeed(lPath, lForm, lSwap, lBody.second))
                {
                    std::fprintf(stderr, "cannot write %s\n", lPath.c_str());
                    return 1;
                }
                ++lWritten;
            }
    // Two versions and four flag sets give 8 files. The flags appear in the name as a number, so
    // headerext-7700-7.ekz is the one with each of the three additions.
    for (int lVersion : {7400, 7700})
        for (int lFlags : {0, 1, 3, 7})
        {
            const std::string lPath =
                lFolder + "/headerext-" + std::to_string(lVersion) + "-" + std::to_string(lFlags) + ".ekz";
            if (!WriteFileSeed(lPath, lVersion, lFlags))
            {
                std::fprintf(stderr, "cannot write %s\n", lPath.c_str());
                return 1;
            }
            ++lWritten;
        }
    if (!WriteCurveSeeds(lFolder, lWritten))
    {
        std::fprintf(stderr, "cannot write the curve seeds\n");
        return 1;
    }
    if (!WriteCurveFilterSeeds(lFolder, lWritten))
    {
        std::fprintf(stderr, "cannot write the curve filter seeds\n");
        return 1;
    }
    if (!WriteCurveNodeSeeds(lFolder, lWritten))
    {
        std::fprintf(stderr, "cannot write the curve node seeds\n");
        return 1;
    }
    if (!WritePropertySeeds(lFolder, lWritten))
    {
        std::fprintf(stderr, "cannot write the property seeds\n");
        return 1;
    }
    const std::pair<const char*, std::function<void(EkzIO&)>> lAsciiBodies[] = {
        {"values", AsciiValues},
        {"arrays", AsciiArrays},
        {"blocks", AsciiBlocks},
        {"all", [](EkzIO& pIO) { AsciiValues(pIO), AsciiArrays(pIO), AsciiBlocks(pIO); }}};
    // Without the third argument WriteAsciiSeed writes text, so these files start with their own
    // first character and carry no selector.
    for (const auto& lBody : lAsciiBodies)
    {
        const std::string lPath = lFolder + "/ascii-" + lBody.first + ".txt";
        if (!WriteAsciiSeed(lPath, lBody.second))
        {
            std::fprintf(stderr, "cannot write %s\n", lPath.c_str());
            return 1;
        }
        ++lWritten;
    }
    // Unlike the seeds above, these are whole files for a reader that looks at the header itself,
    // which is why both encodings have the same .ekz extension.
    for (int lVersion : {7400, 7700})
        for (bool lBinary : {true, false})
        {
            const std::string lPath =
                lFolder + "/scene-" + std::to_string(lVersion) + (lBinary ? "-binary" : "-ascii") + ".ekz";
            if (!WriteReaderSeed(lPath, lVersion, lBinary))
            {
                std::fprintf(stderr, "cannot write %s\n", lPath.c_str());
                return 1;
            }
            ++lWritten;
        }
    // The writers share one counter and run from left to right until one fails. There is no
    // message here because failed exports and failed hand-made files have already printed one with
    // their path.
    if (!WriteExportedSeeds(lFolder, lWritten) || !WriteGeometrySeeds(lFolder, lWritten) ||
        !WriteDeformerSeeds(lFolder, lWritten) || !WriteShadingSeeds(lFolder, lWritten) ||
        !WriteOldRecordSeeds(lFolder, lWritten) || !WriteSceneCheckSeeds(lFolder, lWritten))
        return 1;
    if (!WriteHostileSeeds(lFolder, lWritten))
    {
        std::fprintf(stderr, "cannot write the hostile seeds\n");
        return 1;
    }
    if (!WriteColladaSeeds(lFolder, lWritten))
    {
        std::fprintf(stderr, "cannot write the COLLADA seeds\n");
        return 1;
    }
    if (!WriteImplementationSeeds(lFolder, lWritten))
    {
        std::fprintf(stderr, "cannot write the implementation seeds\n");
        return 1;
    }
    if (!WriteShaderSeeds(lFolder, lWritten))
    {
        std::fprintf(stderr, "cannot write the shader seeds\n");
        return 1;
    }
    if (!WriteAreaSeed(lFolder + "/area.bin"))
    {
        std::fprintf(stderr, "cannot write the value-area seed\n");
        return 1;
    }
    // WriteAreaSeed takes no counter, so its one file is counted here.
    ++lWritten;
    if (!WriteCacheSeeds(lFolder, lWritten))
    {
        std::fprintf(stderr, "cannot write the cache seeds\n");
        return 1;
    }
    if (!WriteOptionSeeds(lFolder, lWritten))
    {
        std::fprintf(stderr, "cannot write the option-file seeds\n");
        return 1;
    }
    if (!WriteRenamerSeeds(lFolder, lWritten))
    {
        std::fprintf(stderr, "cannot write the renamer seeds\n");
        return 1;
    }
    if (!WriteNameSeeds(lFolder, lWritten))
    {
        std::fprintf(stderr, "cannot write the name seeds\n");
        return 1;
    }
    if (!WriteLogFormatSeeds(lFolder, lWritten))
    {
        std::fprintf(stderr, "cannot write the log-format seeds\n");
        return 1;
    }
    // The registered writers come last and get the same folder and counter. The name given at
    // registration is used just for the message.
    for (const auto& lWriter : SeedWriters())
        if (!lWriter.second(lFolder, lWritten))
        {
            std::fprintf(stderr, "cannot write the %s seeds\n", lWriter.first);
            return 1;
        }
    // Reached only when no writer failed, so the number is that of the files really written.
    std::printf("%d seeds written\n", lWritten);
    return 0;
}
