#ifndef EKZSDK_FILEIO_ALEMBIC_INTERNAL_EKZABCSCHEMAS_H
#define EKZSDK_FILEIO_ALEMBIC_INTERNAL_EKZABCSCHEMAS_H

#include "ekzsdk/fileio/alembic/internal/ekzabcarchive.h"

#include <ImathMatrix.h>
#include <ImathVec.h>

#include <string>
#include <vector>

// The schemas an object can follow, matched strictly by its "schemaObjTitle" metadata.
enum EkzAbcSchema
{
    eAbcNoSchema = 0,
    eAbcXform,
    eAbcPolyMesh,
    eAbcCurves,
    eAbcSubD,
    eAbcNuPatch,
    eAbcMaterial
};

const char* EkzAbcSchemaName(EkzAbcSchema pSchema);
const char* EkzAbcSchemaCompoundName(EkzAbcSchema pSchema);
// The schema of the object, or eAbcNoSchema; an object matches when both its title and its
// schema compound agree.
EkzAbcSchema EkzAbcMatchSchema(const EkzAbcArchive& pArchive, int pObject);
// The object's schema compound property, or -1 when the object does not follow the schema.
int EkzAbcSchemaCompound(const EkzAbcArchive& pArchive, int pObject, EkzAbcSchema pSchema);

// Geometry scopes as stored in "geoScope".
enum EkzAbcScope
{
    eAbcConstantScope = 0,
    eAbcUniformScope = 1,
    eAbcVaryingScope = 2,
    eAbcVertexScope = 3,
    eAbcFacevaryingScope = 4,
    eAbcUnknownScope = 127
};

enum EkzAbcTopology
{
    eAbcConstantTopology = 0,
    eAbcHomogenousTopology = 1,
    eAbcHeterogenousTopology = 2
};

// A transform: its operations and the values of each sample.
class EkzAbcXform
{
public:
    bool Init(const EkzAbcArchive& pArchive, int pObject);
    bool IsValid() const { return mArchive != nullptr; }
    uint64_t GetNumSamples() const;
    const EkzAbcTimeSampling& GetTimeSampling() const;
    bool IsConstant() const;
    // The local matrix of the sample nearest to the time (identity when unreadable).
    Imath::M44d GetMatrix(double pSeconds) const;
    // The sample's translation, rotation about X, Y and Z in degrees (applied in that order) and
    // scale; a mirror whose own values would rebuild another matrix gets a rotation that rebuilds
    // its own.
    void GetComponents(double pSeconds, Imath::V3d& pTranslation, Imath::V3d& pRotation, Imath::V3d& pScale) const;

private:
    const EkzAbcArchive* mArchive = nullptr;
    int mVals = -1;
    int mInherits = -1;
    // The archive's decoded operations, read once when it opened.
    const std::vector<uint8_t>* mOps = nullptr;
};

// A geometry parameter: an array of values, or a compound of values and indices.
struct EkzAbcGeomParam
{
    const EkzAbcArchive* mArchive = nullptr;
    int mVals = -1;
    int mIndices = -1;
    int mScope = eAbcUnknownScope;
    std::string mName;

    // pPod and pExtent: what the values must be to be read.
    void Init(const EkzAbcArchive& pArchive, int pCompound, const char* pName, int pPod, unsigned int pExtent);
    bool IsValid() const { return mVals >= 0; }
    uint64_t GetValueIndex(double pSeconds) const;
    bool GetIndexedSize(double pSeconds, uint64_t& pValues, uint64_t& pIndices) const;
    // The values and indices (0 .. values - 1 without index property).
    bool ReadIndexed(double pSeconds, std::vector<float>& pValues, std::vector<uint32_t>& pIndices) const;
    // Values resolved through the indices; every index is checked against the values.
    bool ReadExpanded(double pSeconds, std::vector<float>& pValues) const;
    bool GetExpandedSize(double pSeconds, uint64_t& pCount) const;
    unsigned int GetExtent() const;
};

// A polygon mesh: positions, faces and its normal and UV parameters.
class EkzAbcPolyMesh
{
public:
    bool Init(const EkzAbcArchive& pArchive, int pObject);
    bool IsValid() const { return mArchive != nullptr; }
    uint64_t GetNumSamples() const;
    const EkzAbcTimeSampling& GetTimeSampling() const;
    int GetTopologyVariance() const;
    uint64_t GetIndex(double pSeconds) const;
    bool GetPointCount(double pSeconds, uint64_t& pCount) const;
    bool ReadPoints(double pSeconds, float* pOut, uint64_t pCount) const;
    bool ReadFaces(double pSeconds, std::vector<int32_t>& pIndices, std::vector<int32_t>& pCounts) const;
    const EkzAbcGeomParam& GetNormals() const { return mNormals; }
    const EkzAbcGeomParam& GetUVs() const { return mUVs; }

private:
    const EkzAbcArchive* mArchive = nullptr;
    int mP = -1;
    int mFaceIndices = -1;
    int mFaceCounts = -1;
    EkzAbcGeomParam mNormals;
    EkzAbcGeomParam mUVs;
};

// The shared sample count and time sampling of the geometric schemas other than meshes.
bool EkzAbcGeometryPositions(const EkzAbcArchive& pArchive, int pObject, EkzAbcSchema pSchema, int& pPositions);

// A material's shading network: under ".nodes", each node's "target", "type", "params" and
// ".connections".
struct EkzAbcNetworkNode
{
    std::string mName;
    std::string mTarget;
    std::string mType;
    int mParameters = -1;
    // (input, connected node, connected output)
    std::vector<std::string> mConnections;
};
bool EkzAbcReadNetwork(const EkzAbcArchive& pArchive, int pObject, std::vector<EkzAbcNetworkNode>& pNodes);

#endif
