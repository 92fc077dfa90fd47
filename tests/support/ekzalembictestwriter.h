// A small writer of archives for tests and fuzz seeds only: it lays out groups and data blocks
// the way the archive reader expects (children before their group), so the tests can build
// exactly the trees, samplings and damage they need. It is not part of the SDK.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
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
    std::string mMetaData = "_ai_Application=ekz tests;_ai_AlembicVersion=test 1.0;_ai_DateWritten=today";
    // Index 0, the identity sampling, is written first on its own.
    std::vector<TimeSampling> mTimeSamplings;

    uint32_t AddTimeSampling(double pTimePerCycle, std::vector<double> pTimes)
    {
        mTimeSamplings.push_back({pTimePerCycle, std::move(pTimes)});
        return static_cast<uint32_t>(mTimeSamplings.size());
    }

    Bytes Write()
    {
        mOut.assign(16, 0);
        std::memcpy(mOut.data(), "Ogawa", 5);
        mOut[5] = 0xff;
        mOut[7] = 1;
        const uint64_t lVersion = Data(Pack(std::vector<int32_t>{1}));
        const uint64_t lLibrary = Data(Pack(std::vector<int32_t>{10709}));
        const uint64_t lTop = WriteObject(mTop);
        const uint64_t lMeta = Data(Bytes(mMetaData.begin(), mMetaData.end()));
        Bytes lSamplings;
        std::vector<TimeSampling> lAll = {{1.0, {0.0}}};
        lAll.insert(lAll.end(), mTimeSamplings.begin(), mTimeSamplings.end());
        for (const TimeSampling& lSampling : lAll)
        {
            Put32(lSamplings, 0);
            PutRaw(lSamplings, &lSampling.mTimePerCycle, 8);
            Put32(lSamplings, static_cast<uint32_t>(lSampling.mTimes.size()));
            for (double lTime : lSampling.mTimes)
                PutRaw(lSamplings, &lTime, 8);
        }
        const uint64_t lTimes = Data(lSamplings);
        const uint64_t lIndexed = Data(Bytes());
        const uint64_t lRoot = Group({lVersion, lLibrary, lTop, lMeta, lTimes, lIndexed});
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

private:
    static void Put32(Bytes& pBytes, uint32_t pValue) { PutRaw(pBytes, &pValue, 4); }
    static void PutRaw(Bytes& pBytes, const void* pData, size_t pSize)
    {
        const uint8_t* lData = static_cast<const uint8_t*>(pData);
        pBytes.insert(pBytes.end(), lData, lData + pSize);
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
    uint64_t Sample(const Bytes& pPayload)
    {
        Bytes lBytes(16, 0x5a);
        lBytes.insert(lBytes.end(), pPayload.begin(), pPayload.end());
        return Data(lBytes);
    }
    // Writes the property's group and appends its header to pHeaders.
    uint64_t WriteProperty(const Property& pProperty, Bytes& pHeaders)
    {
        uint64_t lGroup = 0;
        uint32_t lInfo = static_cast<uint32_t>(pProperty.mType) | (2u << 2);
        Bytes lFields;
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
            auto lStore = [&](const Bytes& pPayload) {
                lStored.push_back(Sample(pPayload));
                if (pProperty.mType == Property::kArray)
                    lStored.push_back(Data(Bytes()));
            };
            if (lCount > 0)
                lStore(pProperty.mSamples[0]);
            if (lFirst != 0)
                for (uint32_t i = lFirst; i <= lLast; ++i)
                    lStore(pProperty.mSamples[i]);
            lGroup = Group(lStored);
            lInfo |= static_cast<uint32_t>(pProperty.mPod) << 4;
            lInfo |= pProperty.mExtent << 12;
            const bool lDefault = lCount <= 1 || (lFirst == 1 && lLast == lCount - 1);
            Put32(lFields, lCount);
            if (!lDefault)
            {
                lInfo |= 0x200;
                Put32(lFields, lFirst);
                Put32(lFields, lLast);
            }
            if (pProperty.mTimeSampling != 0)
            {
                lInfo |= 0x100;
                Put32(lFields, pProperty.mTimeSampling);
            }
        }
        lInfo |= (pProperty.mMetaData.empty() ? 0u : 0xffu) << 20;
        Put32(pHeaders, lInfo);
        PutRaw(pHeaders, lFields.data(), lFields.size());
        Put32(pHeaders, static_cast<uint32_t>(pProperty.mName.size()));
        PutRaw(pHeaders, pProperty.mName.data(), pProperty.mName.size());
        if (!pProperty.mMetaData.empty())
        {
            Put32(pHeaders, static_cast<uint32_t>(pProperty.mMetaData.size()));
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
    uint64_t WriteObject(const Object& pObject)
    {
        std::vector<uint64_t> lChildren = {WriteCompound(pObject.mProperties)};
        Bytes lHeaders;
        for (const Object& lChild : pObject.mChildren)
        {
            lChildren.push_back(WriteObject(lChild));
            Put32(lHeaders, static_cast<uint32_t>(lChild.mName.size()));
            PutRaw(lHeaders, lChild.mName.data(), lChild.mName.size());
            lHeaders.push_back(0xff);
            Put32(lHeaders, static_cast<uint32_t>(lChild.mMetaData.size()));
            PutRaw(lHeaders, lChild.mMetaData.data(), lChild.mMetaData.size());
        }
        lHeaders.resize(lHeaders.size() + 32, 0);
        lChildren.push_back(Data(lHeaders));
        return Group(lChildren);
    }

    Bytes mOut;
};

// Objects of the schemas the import knows.
inline std::string SchemaMetaData(const char* pSchema, const char* pCompound)
{
    return std::string("schema=") + pSchema + ";schemaObjTitle=" + pSchema + ":" + pCompound;
}

// A transform of one translate operation, one sample per value.
inline Object Xform(const std::string& pName, const std::vector<std::vector<double>>& pTranslations,
                    uint32_t pTimeSampling = 0)
{
    Object lObject;
    lObject.mName = pName;
    lObject.mMetaData = SchemaMetaData("AbcGeom_Xform_v3", ".xform");
    Property& lSchema = lObject.mProperties.Add(Compound(".xform", "schema=AbcGeom_Xform_v3"));
    std::vector<Bytes> lVals;
    for (const std::vector<double>& lT : pTranslations)
        lVals.push_back(Pack(lT));
    lSchema.Add(Leaf(Property::kScalar, ".ops", kUint8, 1, {Pack(std::vector<uint8_t>{0x10})}));
    lSchema.Add(Leaf(Property::kScalar, ".vals", kFloat64, 3, lVals, pTimeSampling));
    lSchema.Add(Leaf(Property::kScalar, ".inherits", kBool, 1, {Pack(std::vector<uint8_t>{1})}, pTimeSampling));
    return lObject;
}

// A transform of any operations: codes (type << 4) and the values of each sample.
inline Object XformOps(const std::string& pName, const std::vector<uint8_t>& pOps,
                       const std::vector<std::vector<double>>& pValues, uint32_t pTimeSampling = 0)
{
    Object lObject = Xform(pName, {}, pTimeSampling);
    Property& lSchema = lObject.mProperties.mChildren[0];
    lSchema.mChildren[0] = Leaf(Property::kScalar, ".ops", kUint8, static_cast<unsigned int>(pOps.size()), {Pack(pOps)});
    std::vector<Bytes> lVals;
    for (const std::vector<double>& lV : pValues)
        lVals.push_back(Pack(lV));
    unsigned int lExtent = pValues.empty() ? 1 : static_cast<unsigned int>(pValues[0].size());
    lSchema.mChildren[1] = Leaf(Property::kScalar, ".vals", kFloat64, lExtent, lVals, pTimeSampling);
    return lObject;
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

inline Object PolyMesh(const std::string& pName, const MeshSpec& pSpec)
{
    Object lObject;
    lObject.mName = pName;
    lObject.mMetaData = SchemaMetaData("AbcGeom_PolyMesh_v1", ".geom");
    Property& lGeom = lObject.mProperties.Add(Compound(".geom", "schema=AbcGeom_PolyMesh_v1"));
    std::vector<Bytes> lPoints;
    for (const std::vector<float>& lSample : pSpec.mPoints)
        lPoints.push_back(Pack(lSample));
    lGeom.Add(Leaf(Property::kArray, "P", kFloat32, 3, lPoints, pSpec.mTimeSampling, "interpretation=point"));
    lGeom.Add(Leaf(Property::kArray, ".faceIndices", kInt32, 1, {Pack(pSpec.mFaceIndices)}));
    lGeom.Add(Leaf(Property::kArray, ".faceCounts", kInt32, 1, {Pack(pSpec.mFaceCounts)}));
    auto lParam = [&](const char* pParam, unsigned int pExtent, const std::vector<float>& pValues,
                      const std::string& pScope, const std::vector<uint32_t>& pIndices) {
        if (pValues.empty())
            return;
        const std::string lMeta = "geoScope=" + pScope;
        if (pIndices.empty())
        {
            lGeom.Add(Leaf(Property::kArray, pParam, kFloat32, pExtent, {Pack(pValues)}, 0, lMeta));
            return;
        }
        Property& lCompound = lGeom.Add(Compound(pParam, lMeta));
        lCompound.Add(Leaf(Property::kArray, ".vals", kFloat32, pExtent, {Pack(pValues)}));
        lCompound.Add(Leaf(Property::kArray, ".indices", kUint32, 1, {Pack(pIndices)}));
    };
    lParam("N", 3, pSpec.mNormals, pSpec.mNormalScope, pSpec.mNormalIndices);
    lParam("uv", 2, pSpec.mUVs, pSpec.mUVScope, pSpec.mUVIndices);
    return lObject;
}

inline Object Named(const std::string& pName, const std::string& pMetaData = "")
{
    Object lObject;
    lObject.mName = pName;
    lObject.mMetaData = pMetaData;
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
};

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
        lNode.Add(Leaf(Property::kScalar, "type", kString, 1, {PackStrings({lSpec.mType})}));
        Property& lParams = lNode.Add(Compound("params"));
        for (const auto& lParam : lSpec.mParameters)
            lParams.Add(Leaf(Property::kScalar, lParam.first, kFloat32, static_cast<unsigned int>(lParam.second.size()),
                             {Pack(lParam.second)}, 0, lParam.second.size() == 3 ? "interpretation=rgb" : ""));
        for (const auto& lText : lSpec.mTexts)
            lParams.Add(Leaf(Property::kScalar, lText.first, kString, 1, {PackStrings({lText.second})}));
        if (!lSpec.mConnections.empty())
            lNode.Add(Leaf(Property::kScalar, "connections", kString,
                           static_cast<unsigned int>(lSpec.mConnections.size()), {PackStrings(lSpec.mConnections)}));
    }
    return lObject;
}
} // namespace ekzabctest
