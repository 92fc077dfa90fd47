#ifndef EKZSDK_FILEIO_ALEMBIC_INTERNAL_EKZALEMBICGEOMETRYUTILS_H
#define EKZSDK_FILEIO_ALEMBIC_INTERNAL_EKZALEMBICGEOMETRYUTILS_H

#include <ImathMatrix.h>

#include <vector>

class EkzAbcArchive;
struct EkzAbcGeomParam;
class EkzGeometry;
class EkzMesh;
class EkzScene;

// Archive polygon meshes as meshes, and their points, normals and UVs at any time as packed
// floats (3 per point or normal, 2 per UV) for the cache channels.
class EkzAlembicGeometryUtils
{
public:
    EkzAlembicGeometryUtils();
    ~EkzAlembicGeometryUtils();
    EkzAlembicGeometryUtils(const EkzAlembicGeometryUtils&) = delete;
    EkzAlembicGeometryUtils& operator=(const EkzAlembicGeometryUtils&) = delete;

    // Grows the work buffer to at least that many floats; it never shrinks.
    bool AllocateBuffer(unsigned int pFloats);
    const float* GetBuffer() const { return mBuffer; }
    unsigned int GetBufferSize() const { return mBufferSize; }

    EkzGeometry* CreateGeometry(const EkzAbcArchive& pArchive, int pObject, EkzScene* pScene, bool pBake,
                                double pSeconds);
    // Null for anything but a polygon mesh whose faces are sound; a failed mesh is destroyed.
    EkzMesh* CreateMesh(const EkzAbcArchive& pArchive, int pObject, EkzScene* pScene, bool pBake, double pSeconds);

    // Counts at time 0; false for anything but a polygon mesh with such data.
    bool GetPointsArraySize(const EkzAbcArchive& pArchive, int pObject, unsigned int& pCount);
    bool GetNormalsArraySize(const EkzAbcArchive& pArchive, int pObject, unsigned int& pCount);
    bool GetUVsArraySize(const EkzAbcArchive& pArchive, int pObject, unsigned int& pCount);

    // pCount elements exactly, at the sample nearest to the time.
    bool GetPointsArray(const EkzAbcArchive& pArchive, int pObject, float* pBuffer, unsigned int& pCount, bool pBake,
                        double pSeconds);
    bool GetNormalsArray(const EkzAbcArchive& pArchive, int pObject, float* pBuffer, unsigned int& pCount, bool pBake,
                         double pSeconds);
    bool GetUVsArray(const EkzAbcArchive& pArchive, int pObject, float* pBuffer, unsigned int& pCount, bool pBake,
                     double pSeconds);
    bool GetVerticesArray(const EkzAbcArchive& pArchive, int pObject, float* pBuffer, unsigned int& pCount,
                          bool pApplyMatrix, const Imath::M44d& pMatrix, double pSeconds);
    bool GetNormalsArray(const EkzAbcGeomParam& pNormals, float* pBuffer, unsigned int& pCount, bool pApplyMatrix,
                         const Imath::M44d& pMatrix, double pSeconds);
    bool GetUVsArray(const EkzAbcGeomParam& pUVs, float* pBuffer, unsigned int& pCount, bool pApplyMatrix,
                     const Imath::M44d& pMatrix, double pSeconds);

private:
    void setPolyNormals(double pSeconds, EkzMesh* pMesh, const EkzAbcGeomParam& pNormals, unsigned int pCount,
                        bool pBake, const Imath::M44d& pMatrix, const std::vector<int>& pMap);
    void setUVs(double pSeconds, EkzMesh* pMesh, const EkzAbcGeomParam& pUVs, unsigned int pCount, bool pBake,
                const Imath::M44d& pMatrix, const std::vector<int>& pMap);

    float* mBuffer;
    unsigned int mBufferSize;
};

#endif
