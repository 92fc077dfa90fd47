#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDMESH_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDMESH_H

class EkzMesh;
class EkzReadContext;
class EkzWriteContext;

// The body of a mesh's geometry record: its smoothness, vertices, polygons and edges, then the
// geometry tail.
namespace EkzMeshRecord
{
// False (status set) for polygon-vertex indices past the vertices in a strict read.
bool Read(EkzReadContext& pContext, EkzMesh& pMesh);
// The same without the layer elements: version, smoothness, vertices, polygons and edges.
bool ReadBody(EkzReadContext& pContext, EkzMesh& pMesh);
// Nothing for a mesh without vertices; false, with the write's status naming the mesh, for a
// mesh the file cannot hold as it is.
bool Write(EkzWriteContext& pContext, EkzMesh& pMesh);
} // namespace EkzMeshRecord

#endif
