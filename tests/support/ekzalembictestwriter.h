// A small writer of archives for tests, fuzz seeds and benchmarks only. It lays out what the
// library's own writer lays out (children before their group, the properties after an object's
// children, headers in their narrowest width with the header bits the library sets, indexed
// metadata, shared samples, dimensions only for texts, the schemas' own properties), so the
// tests can build exactly the trees, samplings and damage they need. It is not part of the SDK.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace ekzabctest
{
enum Pod
{
    kBool = 0,
    kUint8 = 1,
    kInt32 = 6,
    kUint32 = 5,
    kFloat16 = 9,
    kFloat32 = 10,
    kFloat64 = 11,
    kString = 12,
    kWstring = 13
};

using Bytes = std::vector<uint8_t>;

template <class T>
Bytes Pack(const std::vector<T>& pValues)
{
    Bytes lBytes(pValues.size() * sizeof(T));
    if (!lBytes.empty())
        std::memcpy(lBytes.data(), pValues.data(), lBytes.size());
    return lBytes;
}

inline Bytes PackStrings(const std::vector<std::string>& pTexts)
{
    Bytes lBytes;
    for (const std::string& lText : pTexts)
    {
        lBytes.insert(lBytes.end(), lText.begin(), lText.end());
        lBytes.push_back(0);
    }
    return lBytes;
}

struct Property
{
    enum Type
    {
        kCompound = 0,
        kScalar = 1,
        kArray = 2
    };
    std::string mName;
    std::string mMetaData;
    int mType = kCompound;
    int mPod = kFloat32;
    unsigned int mExtent = 1;
    uint32_t mTimeSampling = 0;
    std::vector<Bytes> mSamples;
    std::vector<Property> mChildren;

    Property& Add(const Property& pChild)
    {
        mChildren.push_back(pChild);
        return mChildren.back();
    }
    Property* Find(const std::string& pName)
    {
        for (Property& lChild : mChildren)
            if (lChild.mName == pName)
                return &lChild;
        return nullptr;
    }
};

inline Property Compound(const std::string& pName, const std::string& pMetaData = "")
{
    Property lProperty;
    lProperty.mName = pName;
    lProperty.mMetaData = pMetaData;
    return lProperty;
}

inline Property Leaf(int pType, const std::string& pName, int pPod, unsigned int pExtent, std::vector<Bytes> pSamples,
                     uint32_t pTimeSampling = 0, const std::string& pMetaData = "")
{
    Property lProperty;
    lProperty.mName = pName;
    lProperty.mType = pType;
    lProperty.mPod = pPod;
    lProperty.mExtent = pExtent;
    lProperty.mSamples = std::move(pSamples);
    lProperty.mTimeSampling = pTimeSampling;
    lProperty.mMetaData = pMetaData;
    return lProperty;
}

struct Object
{
    std::string mName;
    std::string mMetaData;
    Property mProperties;
    std::vector<Object> mChildren;

    Object& Add(const Object& pChild)
    {
        mChildren.push_back(pChild);
        return mChildren.back();
    }
};

struct TimeSampling
{
    double mTimePerCycle;
    std::vector<double> mTimes;
};

inline double AcyclicTimePerCycle()
{
    return 1.7976931348623157e308 / 32.0;
}

class Archive
{
public:
    Object mTop;
    std::string mMetaData = "_ai_AlembicVersion=test 1.0;_ai_Application=ekz tests;_ai_DateWritten=today;"
                            "_ai_Description=test archive";
    // Index 0, the identity sampling, is written first on its own.
    std::vector<TimeSampling> mTimeSamplings;
    // The library's version number as its writer stores it.
    int32_t mLibraryVersion = 10812;

    uint32_t AddTimeSampling(double pTimePerCycle, std::vector<double> pTimes)
    {
        mTimeSamplings.push_back({pTimePerCycle, std::move(pTimes)});
        return static_cast<uint32_t>(mTimeSamplings.size());
    }

    Bytes Write()
    {
        mOut.assign(16, 0);
        mShared.clear();
        mIndexed.assign(1, std::string());
        mMaxSamples.assign(mTimeSamplings.size() + 1, 0);
        mMaxSamples[0] = 1;
        std::memcpy(mOut.data(), "Ogawa", 5);
        mOut[5] = 0xff;
        mOut[7] = 1;
        const uint64_t lVersion = Data(Pack(std::vector<int32_t>{0}));
        const uint64_t lLibrary = Data(Pack(std::vector<int32_t>{mLibraryVersion}));
        const uint64_t lTop = WriteObject(mTop);
        const uint64_t lMeta = Data(Bytes(mMetaData.begin(), mMetaData.end()));
        Bytes lSamplings;
        std::vector<TimeSampling> lAll = {{1.0, {0.0}}};
        lAll.insert(lAll.end(), mTimeSamplings.begin(), mTimeSamplings.end());
        for (size_t i = 0; i < lAll.size(); ++i)
        {
            // The largest sample count written with the sampling comes first.
            Put32(lSamplings, mMaxSamples[i]);
            PutRaw(lSamplings, &lAll[i].mTimePerCycle, 8);
            Put32(lSamplings, static_cast<uint32_t>(lAll[i].mTimes.size()));
            for (double lTime : lAll[i].mTimes)
                PutRaw(lSamplings, &lTime, 8);
        }
        const uint64_t lTimes = Data(lSamplings);
        Bytes lIndexed;
        for (size_t i = 1; i < mIndexed.size(); ++i)
        {
            lIndexed.push_back(static_cast<uint8_t>(mIndexed[i].size()));
            lIndexed.insert(lIndexed.end(), mIndexed[i].begin(), mIndexed[i].end());
        }
        const uint64_t lIndexedMeta = Data(lIndexed);
        const uint64_t lRoot = Group({lVersion, lLibrary, lTop, lMeta, lTimes, lIndexedMeta});
        std::memcpy(mOut.data() + 8, &lRoot, 8);
        return mOut;
    }

    bool WriteFile(const std::string& pPath)
    {
        const Bytes lBytes = Write();
        std::FILE* lFile = std::fopen(pPath.c_str(), "wb");
        if (!lFile)
            return false;
        const bool lWritten = std::fwrite(lBytes.data(), 1, lBytes.size(), lFile) == lBytes.size();
        return std::fclose(lFile) == 0 && lWritten;
    }

    // Property header bits, as the library writes them.
    static const uint32_t kHasTimeSampling = 0x100;
    static const uint32_t kHasChangedRange = 0x200;
    static const uint32_t kHomogeneous = 0x400;
    static const uint32_t kAllSamplesEqual = 0x800;

private:
    static void Put32(Bytes& pBytes, uint32_t pValue) { PutRaw(pBytes, &pValue, 4); }
    static void PutRaw(Bytes& pBytes, const void* pData, size_t pSize)
    {
        const uint8_t* lData = static_cast<const uint8_t*>(pData);
        pBytes.insert(pBytes.end(), lData, lData + pSize);
    }
    // A header field in the width the header's size hint names.
    static void PutSized(Bytes& pBytes, uint32_t pHint, uint32_t pValue)
    {
        if (pHint == 0)
            pBytes.push_back(static_cast<uint8_t>(pValue));
        else if (pHint == 1)
        {
            const uint16_t lValue = static_cast<uint16_t>(pValue);
            PutRaw(pBytes, &lValue, 2);
        }
        else
            Put32(pBytes, pValue);
    }
    uint64_t Data(const Bytes& pBytes)
    {
        if (pBytes.empty())
            return 0x8000000000000000ull;
        const uint64_t lOffset = mOut.size();
        const uint64_t lSize = pBytes.size();
        PutRaw(mOut, &lSize, 8);
        PutRaw(mOut, pBytes.data(), pBytes.size());
        return lOffset | 0x8000000000000000ull;
    }
    uint64_t Group(const std::vector<uint64_t>& pChildren)
    {
        if (pChildren.empty())
            return 0;
        const uint64_t lOffset = mOut.size();
        const uint64_t lCount = pChildren.size();
        PutRaw(mOut, &lCount, 8);
        for (uint64_t lChild : pChildren)
            PutRaw(mOut, &lChild, 8);
        return lOffset;
    }
    // A sample: a 16-byte key (a digest of the bytes), then the bytes. Equal small samples are
    // stored once and shared, as the library does.
    uint64_t Sample(const Bytes& pPayload)
    {
        if (pPayload.size() <= 4096)
        {
            const auto lFound = mShared.find(pPayload);
            if (lFound != mShared.end())
                return lFound->second;
        }
        Bytes lBytes(16, 0);
        uint64_t lHash = 1469598103934665603ull;
        for (uint8_t lByte : pPayload)
            lHash = (lHash ^ lByte) * 1099511628211ull;
        std::memcpy(lBytes.data(), &lHash, 8);
        lBytes.insert(lBytes.end(), pPayload.begin(), pPayload.end());
        const uint64_t lReference = Data(lBytes);
        if (pPayload.size() <= 4096)
            mShared.emplace(pPayload, lReference);
        return lReference;
    }
    // The index of a metadata text in the archive's table, or 0xff to store it in place.
    uint32_t MetaDataIndex(const std::string& pMetaData)
    {
        if (pMetaData.empty())
            return 0;
        for (size_t i = 1; i < mIndexed.size(); ++i)
            if (mIndexed[i] == pMetaData)
                return static_cast<uint32_t>(i);
        if (pMetaData.size() > 255 || mIndexed.size() >= 254)
            return 0xff;
        mIndexed.push_back(pMetaData);
        return static_cast<uint32_t>(mIndexed.size() - 1);
    }
    static uint32_t ElementCount(const Property& pProperty, const Bytes& pSample)
    {
        if (pProperty.mPod == kString || pProperty.mPod == kWstring)
        {
            const size_t lUnit = pProperty.mPod == kString ? 1 : 4;
            uint32_t lTexts = 0;
            for (size_t i = 0; i + lUnit <= pSample.size(); i += lUnit)
            {
                bool lZero = true;
                for (size_t b = 0; b < lUnit; ++b)
                    lZero = lZero && pSample[i + b] == 0;
                lTexts += lZero ? 1 : 0;
            }
            return lTexts;
        }
        static const unsigned int kBytes[] = {1, 1, 1, 2, 2, 4, 4, 8, 8, 2, 4, 8};
        const size_t lElement = static_cast<size_t>(kBytes[pProperty.mPod < 12 ? pProperty.mPod : 0]) * pProperty.mExtent;
        return static_cast<uint32_t>(lElement ? pSample.size() / lElement : 0);
    }
    // Writes the property's group and appends its header to pHeaders.
    uint64_t WriteProperty(const Property& pProperty, Bytes& pHeaders)
    {
        uint64_t lGroup = 0;
        uint32_t lInfo = static_cast<uint32_t>(pProperty.mType);
        std::vector<uint32_t> lFields;
        if (pProperty.mType == Property::kCompound)
            lGroup = WriteCompound(pProperty);
        else
        {
            // Repeated samples are stored once: only the changed range is kept.
            const uint32_t lCount = static_cast<uint32_t>(pProperty.mSamples.size());
            uint32_t lFirst = 0;
            uint32_t lLast = 0;
            for (uint32_t i = 1; i < lCount; ++i)
                if (pProperty.mSamples[i] != pProperty.mSamples[i - 1])
                {
                    if (lFirst == 0)
                        lFirst = i;
                    lLast = i;
                }
            std::vector<uint64_t> lStored;
            const bool lArray = pProperty.mType == Property::kArray;
            bool lOneElement = lCount > 0;
            auto lStore = [&](const Bytes& pPayload) {
                lStored.push_back(Sample(pPayload));
                if (!lArray)
                    return;
                // Dimensions are stored only where the bytes cannot tell the count: texts.
                const uint32_t lElements = ElementCount(pProperty, pPayload);
                lOneElement = lOneElement && lElements == 1;
                if (pProperty.mPod == kString || pProperty.mPod == kWstring)
                    lStored.push_back(Data(Pack(std::vector<uint64_t>{lElements})));
                else
                    lStored.push_back(Data(Bytes()));
            };
            if (lCount > 0)
                lStore(pProperty.mSamples[0]);
            if (lFirst != 0)
                for (uint32_t i = lFirst; i <= lLast; ++i)
                    lStore(pProperty.mSamples[i]);
            lGroup = Group(lStored);
            // An array whose every sample holds one element is marked scalar-like.
            if (lArray && lOneElement)
                lInfo = 3;
            lInfo |= static_cast<uint32_t>(pProperty.mPod) << 4;
            lInfo |= pProperty.mExtent << 12;
            if (!lArray || (pProperty.mPod >= kUint8 && pProperty.mPod <= 8))
                lInfo |= kHomogeneous;
            lFields.push_back(lCount);
            if (lCount > 0 && lFirst == 0)
                lInfo |= kAllSamplesEqual;
            else if (lCount > 1 && !(lFirst == 1 && lLast == lCount - 1))
            {
                lInfo |= kHasChangedRange;
                lFields.push_back(lFirst);
                lFields.push_back(lLast);
            }
            if (pProperty.mTimeSampling != 0)
            {
                lInfo |= kHasTimeSampling;
                lFields.push_back(pProperty.mTimeSampling);
            }
            if (pProperty.mTimeSampling < mMaxSamples.size() && mMaxSamples[pProperty.mTimeSampling] < lCount)
                mMaxSamples[pProperty.mTimeSampling] = lCount;
        }
        const uint32_t lMeta = MetaDataIndex(pProperty.mMetaData);
        lFields.push_back(static_cast<uint32_t>(pProperty.mName.size()));
        if (lMeta == 0xff)
            lFields.push_back(static_cast<uint32_t>(pProperty.mMetaData.size()));
        // The narrowest width that holds every field of the header.
        uint32_t lLargest = 0;
        for (uint32_t lField : lFields)
            lLargest = lField > lLargest ? lField : lLargest;
        const uint32_t lHint = lLargest < 256 ? 0 : (lLargest < 65536 ? 1 : 2);
        lInfo |= lHint << 2;
        lInfo |= lMeta << 20;
        Put32(pHeaders, lInfo);
        const size_t lNameField = lFields.size() - (lMeta == 0xff ? 2 : 1);
        for (size_t i = 0; i < lNameField; ++i)
            PutSized(pHeaders, lHint, lFields[i]);
        PutSized(pHeaders, lHint, lFields[lNameField]);
        PutRaw(pHeaders, pProperty.mName.data(), pProperty.mName.size());
        if (lMeta == 0xff)
        {
            PutSized(pHeaders, lHint, lFields[lNameField + 1]);
            PutRaw(pHeaders, pProperty.mMetaData.data(), pProperty.mMetaData.size());
        }
        return lGroup;
    }
    uint64_t WriteCompound(const Property& pCompound)
    {
        if (pCompound.mChildren.empty())
            return 0;
        Bytes lHeaders;
        std::vector<uint64_t> lChildren;
        for (const Property& lChild : pCompound.mChildren)
            lChildren.push_back(WriteProperty(lChild, lHeaders));
        lChildren.push_back(Data(lHeaders));
        return Group(lChildren);
    }
    // An object's group: its properties, its children, then their headers and two 16-byte
    // digests (of the properties and of the children).
    uint64_t WriteObject(const Object& pObject)
    {
        std::vector<uint64_t> lChildren;
        Bytes lHeaders;
        for (const Object& lChild : pObject.mChildren)
        {
            lChildren.push_back(WriteObject(lChild));
            Put32(lHeaders, static_cast<uint32_t>(lChild.mName.size()));
            PutRaw(lHeaders, lChild.mName.data(), lChild.mName.size());
            const uint32_t lMeta = MetaDataIndex(lChild.mMetaData);
            lHeaders.push_back(static_cast<uint8_t>(lMeta));
            if (lMeta == 0xff)
            {
                Put32(lHeaders, static_cast<uint32_t>(lChild.mMetaData.size()));
                PutRaw(lHeaders, lChild.mMetaData.data(), lChild.mMetaData.size());
            }
        }
        // The properties are written after the children, ahead of the headers.
        lChildren.insert(lChildren.begin(), WriteCompound(pObject.mProperties));
        lHeaders.resize(lHeaders.size() + 32, 0);
        lChildren.push_back(Data(lHeaders));
        return Group(lChildren);
    }

    Bytes mOut;
    std::map<Bytes, uint64_t> mShared;
    std::vector<std::string> mIndexed;
    std::vector<uint32_t> mMaxSamples;
};

// Objects of the schemas the import knows.
inline std::string SchemaMetaData(const char* pSchema, const char* pCompound)
{
    return std::string("schema=") + pSchema + ";schemaObjTitle=" + pSchema + ":" + pCompound;
}

// A transform of one translate operation, one sample per value.
inline Object Xform(const std::string& pName, const std::vector<std::vector<double>>& pTranslations,
                    uint32_t pTimeSampling = 0);

// A transform of any operations: codes (type << 4) and the values of each sample. As the library
// lays it out: the inherits flag and the operations once per sample (the operations with the
// identity sampling), the values, the flag that the transform is not the identity, and for an
// animated one the list of the channels that change.
inline Object XformOps(const std::string& pName, const std::vector<uint8_t>& pOps,
                       const std::vector<std::vector<double>>& pValues, uint32_t pTimeSampling = 0)
{
    Object lObject;
    lObject.mName = pName;
    lObject.mMetaData = SchemaMetaData("AbcGeom_Xform_v3", ".xform");
    Property& lSchema = lObject.mProperties.Add(Compound(".xform", "schema=AbcGeom_Xform_v3"));
    const size_t lCount = pValues.size();
    std::vector<Bytes> lInherits(lCount, Pack(std::vector<uint8_t>{1}));
    std::vector<Bytes> lOps(lCount, Pack(pOps));
    std::vector<Bytes> lVals;
    for (const std::vector<double>& lV : pValues)
        lVals.push_back(Pack(lV));
    const unsigned int lExtent = pValues.empty() ? 1 : static_cast<unsigned int>(pValues[0].size());
    lSchema.Add(Leaf(Property::kScalar, ".inherits", kBool, 1, lInherits, pTimeSampling));
    lSchema.Add(Leaf(Property::kScalar, ".ops", kUint8, static_cast<unsigned int>(pOps.size()), lOps));
    lSchema.Add(Leaf(Property::kScalar, ".vals", kFloat64, lExtent, lVals, pTimeSampling));
    lSchema.Add(Leaf(Property::kScalar, "isNotConstantIdentity", kBool, 1, {Pack(std::vector<uint8_t>{1})}));
    std::vector<uint32_t> lChanging;
    for (unsigned int c = 0; c < lExtent; ++c)
        for (size_t i = 1; i < lCount; ++i)
            if (pValues[i].size() > c && pValues[0].size() > c && pValues[i][c] != pValues[0][c])
            {
                lChanging.push_back(c);
                break;
            }
    if (!lChanging.empty())
        lSchema.Add(Leaf(Property::kArray, ".animChans", kUint32, 1, {Pack(lChanging)}, pTimeSampling));
    return lObject;
}

inline Object Xform(const std::string& pName, const std::vector<std::vector<double>>& pTranslations,
                    uint32_t pTimeSampling)
{
    return XformOps(pName, {0x10}, pTranslations, pTimeSampling);
}

struct MeshSpec
{
    std::vector<std::vector<float>> mPoints; // one list of x, y, z per sample
    std::vector<int32_t> mFaceIndices;
    std::vector<int32_t> mFaceCounts;
    std::vector<float> mNormals; // x, y, z each
    std::string mNormalScope = "fvr";
    std::vector<uint32_t> mNormalIndices; // empty: not indexed
    std::vector<float> mUVs;
    std::string mUVScope = "fvr";
    std::vector<uint32_t> mUVIndices;
    uint32_t mTimeSampling = 0;
};

// The metadata the library gives a geometry parameter.
inline std::string GeomParamMetaData(const std::string& pScope, const char* pInterpretation, unsigned int pExtent)
{
    return "arrayExtent=1;geoScope=" + pScope + ";interpretation=" + pInterpretation +
           ";isGeomParam=true;podExtent=" + std::to_string(pExtent) + ";podName=float32_t";
}

// A polygon mesh as the library lays it out: the bounds, the points, the face lists (one sample
// for each sample of the points), then the UV and normal parameters.
inline Object PolyMesh(const std::string& pName, const MeshSpec& pSpec)
{
    Object lObject;
    lObject.mName = pName;
    lObject.mMetaData = "schema=AbcGeom_PolyMesh_v1;schemaBaseType=AbcGeom_GeomBase_v1;"
                        "schemaObjTitle=AbcGeom_PolyMesh_v1:.geom";
    Property& lGeom =
        lObject.mProperties.Add(Compound(".geom", "schema=AbcGeom_PolyMesh_v1;schemaBaseType=AbcGeom_GeomBase_v1"));
    std::vector<Bytes> lPoints;
    std::vector<Bytes> lBounds;
    for (const std::vector<float>& lSample : pSpec.mPoints)
    {
        lPoints.push_back(Pack(lSample));
        std::vector<double> lBox = {0, 0, 0, 0, 0, 0};
        for (size_t i = 0; i + 2 < lSample.size(); i += 3)
            for (size_t c = 0; c < 3; ++c)
            {
                const double lValue = lSample[i + c];
                if (i == 0 || lValue < lBox[c])
                    lBox[c] = lValue;
                if (i == 0 || lValue > lBox[c + 3])
                    lBox[c + 3] = lValue;
            }
        lBounds.push_back(Pack(lBox));
    }
    const size_t lSamples = pSpec.mPoints.empty() ? 1 : pSpec.mPoints.size();
    lGeom.Add(Leaf(Property::kScalar, ".selfBnds", kFloat64, 6, lBounds, pSpec.mTimeSampling, "interpretation=box"));
    lGeom.Add(Leaf(Property::kArray, "P", kFloat32, 3, lPoints, pSpec.mTimeSampling, "geoScope=vtx;interpretation=point"));
    lGeom.Add(Leaf(Property::kArray, ".faceIndices", kInt32, 1,
                   std::vector<Bytes>(lSamples, Pack(pSpec.mFaceIndices)), pSpec.mTimeSampling));
    lGeom.Add(Leaf(Property::kArray, ".faceCounts", kInt32, 1, std::vector<Bytes>(lSamples, Pack(pSpec.mFaceCounts)),
                   pSpec.mTimeSampling));
    auto lParam = [&](const char* pParam, const char* pInterpretation, unsigned int pExtent,
                      const std::vector<float>& pValues, const std::string& pScope,
                      const std::vector<uint32_t>& pIndices) {
        if (pValues.empty())
            return;
        const std::string lMeta = GeomParamMetaData(pScope, pInterpretation, pExtent);
        if (pIndices.empty())
        {
            lGeom.Add(Leaf(Property::kArray, pParam, kFloat32, pExtent, {Pack(pValues)}, 0, lMeta));
            return;
        }
        Property& lCompound = lGeom.Add(Compound(pParam, lMeta));
        lCompound.Add(Leaf(Property::kArray, ".vals", kFloat32, pExtent, {Pack(pValues)}, 0, lMeta));
        lCompound.Add(Leaf(Property::kArray, ".indices", kUint32, 1, {Pack(pIndices)}));
    };
    lParam("uv", "vector", 2, pSpec.mUVs, pSpec.mUVScope, pSpec.mUVIndices);
    lParam("N", "normal", 3, pSpec.mNormals, pSpec.mNormalScope, pSpec.mNormalIndices);
    return lObject;
}

inline Object Named(const std::string& pName, const std::string& pMetaData = "")
{
    Object lObject;
    lObject.mName = pName;
    lObject.mMetaData = pMetaData;
    return lObject;
}

// An instance object: the library stands the object at the full path given in its place.
inline Object Instance(const std::string& pName, const std::string& pSource)
{
    Object lObject = Named(pName, "isInstance=1");
    lObject.mProperties.Add(Leaf(Property::kScalar, ".instanceSource", kString, 1, {PackStrings({pSource})}));
    return lObject;
}

// A material of shading nodes: each node a type, float parameters (1 or 3 values) and
// connections (input, "node.output").
struct NodeSpec
{
    std::string mName;
    std::string mType;
    std::vector<std::pair<std::string, std::vector<float>>> mParameters;
    std::vector<std::pair<std::string, std::string>> mTexts;
    std::vector<std::string> mConnections;
    std::string mTarget = "any";
};

// As the library lays a network out: each node's target, type, parameters and, when it has any,
// its connections as one array of texts.
inline Object Material(const std::string& pName, const std::vector<NodeSpec>& pNodes)
{
    Object lObject;
    lObject.mName = pName;
    lObject.mMetaData = SchemaMetaData("AbcMaterial_Material_v1", ".material");
    Property& lSchema = lObject.mProperties.Add(Compound(".material", "schema=AbcMaterial_Material_v1"));
    Property& lNodes = lSchema.Add(Compound(".nodes"));
    for (const NodeSpec& lSpec : pNodes)
    {
        Property& lNode = lNodes.Add(Compound(lSpec.mName));
        lNode.Add(Leaf(Property::kScalar, "target", kString, 1, {PackStrings({lSpec.mTarget})}));
        lNode.Add(Leaf(Property::kScalar, "type", kString, 1, {PackStrings({lSpec.mType})}));
        Property& lParams = lNode.Add(Compound("params"));
        for (const auto& lParam : lSpec.mParameters)
            lParams.Add(Leaf(Property::kScalar, lParam.first, kFloat32, static_cast<unsigned int>(lParam.second.size()),
                             {Pack(lParam.second)}, 0, lParam.second.size() == 3 ? "interpretation=rgb" : ""));
        for (const auto& lText : lSpec.mTexts)
            lParams.Add(Leaf(Property::kScalar, lText.first, kString, 1, {PackStrings({lText.second})}));
        if (!lSpec.mConnections.empty())
            lNode.Add(Leaf(Property::kArray, ".connections", kString, 1, {PackStrings(lSpec.mConnections)}));
    }
    return lObject;
}
} // namespace ekzabctest
