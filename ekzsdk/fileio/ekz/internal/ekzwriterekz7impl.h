#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZWRITEREKZ7IMPL_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZWRITEREKZ7IMPL_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzclassid.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/ekzpropertyhandle.h"
#include "ekzsdk/fileio/ekz/ekzwriterekz7.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordreferences.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz7prepare.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

class EkzDocument;
class EkzDocumentInfo;
class EkzEmbeddedFileCallback;
class EkzExporter;
class EkzGlobalSettings;
class EkzIO;
class EkzIOSettings;
class EkzManager;
class EkzAMatrix;
class EkzAnimLayer;
class EkzBoundary;
class EkzCamera;
class EkzCameraStereo;
class EkzCameraSwitcher;
class EkzCharacter;
class EkzGenericNode;
class EkzGeometry;
class EkzGeometryBase;
class EkzLayerContainer;
class EkzLayerElementUserData;
class EkzLight;
class EkzLine;
class EkzMesh;
class EkzNodeAttribute;
class EkzNurbs;
class EkzNurbsCurve;
class EkzNurbsSurface;
class EkzPatch;
class EkzTrimNurbsSurface;
class EkzVector4;
template <typename T> class EkzLayerElementArrayTemplate;
template <class T> class EkzLayerElementTemplate;
class EkzNode;
class EkzNull;
class EkzObject;
class EkzSkeleton;

class EkzStringList;
class EkzProgress;
class EkzProperty;
class EkzPropertyBlockWriter;
class EkzScene;
class EkzStatus;
class EkzThumbnail;

// An object and the length of its chain of references.
struct KReferenceDepth
{
    EkzObject* mObject;
    int mDepth;
};

// Everything a version-7 write holds between the create and the close.
class EkzWriterEkz7_Impl
{
public:
    EkzWriterEkz7_Impl(EkzWriterEkz7& pWriter, EkzManager& pManager, EkzExporter& pExporter,
                       EkzStatus& pStatus);
    ~EkzWriterEkz7_Impl();
    EkzWriterEkz7_Impl(const EkzWriterEkz7_Impl&) = delete;
    EkzWriterEkz7_Impl& operator=(const EkzWriterEkz7_Impl&) = delete;

    // The driver (ekzwriterekz7.cpp).
    bool Write(EkzDocument& pDocument, EkzIO* pFile);
    // The header and the sections up to the objects; false at the first that fails, or when
    // cancelled.
    bool WriteSections(EkzDocument& pDocument);
    void SetCompressionOptions();

    // The objects section (ekzwriterekz7objects.cpp).
    enum ECollectPolicy
    {
        eCollectAll,
        eCollectExcept,
        eCollectGenericObject
    };
    void WriteObjectsSection(EkzDocument* pDocument);
    void CollectObjectsByDepth(EkzDocument* pDocument, const EkzClassId& pClassId,
                               std::vector<KReferenceDepth>& pArray, ECollectPolicy pPolicy,
                               const EkzObject* pExcept = nullptr);
    static int ComputeReferenceDepth(const EkzObject* pObject);
    bool WriteEkzObjects(EkzDocument* pDocument, const EkzClassId& pClassId);
    bool WriteNodes(EkzScene& pScene, bool pAll);
    bool WriteAnimObjects(EkzDocument* pDocument);
    void WriteGenericObjects(EkzDocument* pDocument);
    void WriteCollections(EkzDocument* pDocument);
    // The record of one object: its header, "Version" and its property block.
    bool WriteEkzObject(EkzObject& pObject);

    // Geometry bodies without a record of their own yet (ekzwriterekz7geometry.cpp).
    // Every weighted map of the document, whatever its flags (ekzwriterekz7objects.cpp).
    void WriteAllGeometryWeightedMaps(EkzDocument* pDocument);


    EkzWriteContext mContext;
    EkzWriterEkz7Preparation mPreparation;
    EkzWriterEkz7::EExportMode mExportMode;
    // Kept for the file of the next create when none is open yet.
    EkzEmbeddedFileCallback* mEmbeddedFileCallback;
    // External objects moved into the written document for the time of a write.
    EkzExternalCollapse mCollapse;

private:
    void WriteDoubles(const char* pFieldName, int pCount, const double* pValues);
    void WriteInts(const char* pFieldName, int pCount, const int* pValues);
};

#endif
