#include "ekzsdk/fileio/ekz/ekzruntimeclass.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/scene/constraint/ekzconstraint.h"
#include "ekzsdk/scene/geometry/ekzdeformer.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"

namespace
{
// A class that a file names may be anything: it is used only where it is of the row's kind.
EkzClassId OfBase(const EkzClassId& pClassId, const EkzClassId& pBase)
{
    return pClassId.IsValid() && pClassId.Is(pBase) ? pClassId : EkzClassId();
}

EkzClassId FindOrRegister(const EkzString& pType, const EkzString& pSubType, EkzManager& pManager,
                          const EkzClassId& pBase)
{
    EkzClassId lClass;
    if (pType == "KEkzProceduralGeometry")
        lClass = pManager.FindClass("HLVRProceduralGeometryDefinition");
    else if (pType == "KEkzEnvironment")
        lClass = pManager.FindClass("HLVREnvironmentDefinition");
    else if (pType == "KEkzSwatchScene")
        lClass = pManager.FindClass("HLVRSwatchSceneDefinition");
    lClass = OfBase(lClass, pBase);
    if (!lClass.IsValid())
        lClass = OfBase(pManager.FindEkzFileClass(pType.Buffer(), pSubType.Buffer()), pBase);
    if (!lClass.IsValid() && !pSubType.IsEmpty())
        lClass = OfBase(pManager.FindClass(pSubType.Buffer()), pBase);
    if (!lClass.IsValid() && !pType.IsEmpty())
        lClass = OfBase(pManager.FindClass(pType.Buffer()), pBase);
    if (lClass.IsValid())
        return lClass;

    const EkzString lName = pType + "_" + pSubType;
    // A class registered for an earlier record of the same type and subtype is reused.
    lClass = OfBase(pManager.FindClass(lName.Buffer()), pBase);
    if (lClass.IsValid())
        return lClass;
    return pManager.Internal_RegisterEkzClass(lName.Buffer(), pBase, pBase.GetClassIdInfo()->mConstructor,
                                              pType.Buffer(), pSubType.Buffer());
}
} // namespace

template <class T>
EkzClassId CheckRuntimeClass(const T*, const EkzString& pType, const EkzString& pSubType,
                             EkzManager& pManager)
{
    return FindOrRegister(pType, pSubType, pManager, T::ClassId);
}

template EkzClassId CheckRuntimeClass<EkzObject>(const EkzObject*, const EkzString&, const EkzString&,
                                                 EkzManager&);
template EkzClassId CheckRuntimeClass<EkzGeometry>(const EkzGeometry*, const EkzString&, const EkzString&,
                                                   EkzManager&);
template EkzClassId CheckRuntimeClass<EkzDeformer>(const EkzDeformer*, const EkzString&, const EkzString&,
                                                   EkzManager&);
template EkzClassId CheckRuntimeClass<EkzConstraint>(const EkzConstraint*, const EkzString&, const EkzString&,
                                                     EkzManager&);
template EkzClassId CheckRuntimeClass<EkzNodeAttribute>(const EkzNodeAttribute*, const EkzString&,
                                                        const EkzString&, EkzManager&);

EkzClassId CheckRuntimeClass(const EkzString& pType, const EkzString& pSubType, EkzManager& pManager)
{
    return CheckRuntimeClass(static_cast<const EkzObject*>(nullptr), pType, pSubType, pManager);
}
