// Fuzz target: the bytes as an implementation description file, read for an object with the
// preview renderer's filter. The input goes to a private temporary file, since description files
// are read by name.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/shading/ekzbindingoperator.h"
#include "ekzsdk/scene/shading/ekzbindingtable.h"
#include "ekzsdk/scene/shading/ekzimplementation.h"
#include "ekzsdk/scene/shading/ekzimplementationfilter.h"
#include "ekzsdk/scene/shading/ekzimplementationutils.h"

#include "fuzztempfolder.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// The implementation's tables and operators, then the implementation, so that runs do not pile up.
// It is taken off the object first, which would otherwise go with it as one of its sources.
void DestroyImplementation(EkzObject* pObject, EkzImplementation* pImplementation)
{
    pObject->RemoveImplementation(pImplementation);
    const EkzCriteria lCriteria =
        EkzCriteria::ObjectType(EkzBindingTable::ClassId) || EkzCriteria::ObjectType(EkzBindingOperator::ClassId);
    std::vector<EkzObject*> lParts;
    for (int i = 0; i < pImplementation->RootProperty.GetSrcObjectCount(lCriteria); ++i)
        lParts.push_back(pImplementation->RootProperty.GetSrcObject(lCriteria, i));
    for (EkzObject* lPart : lParts)
        lPart->Destroy();
    pImplementation->Destroy();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    static FuzzManagerHolder sHolder;
    const std::string& lFolder = FuzzFolder();
    if (lFolder.empty())
        return 0;
    const std::string lInput = lFolder + "/implementation.xml";
    if (!WriteFuzzInput(lInput, pData, pSize))
        return 0;

    EkzObject* lObject = EkzObject::Create(sHolder.mManager, "shaded");
    const EkzImplementationFilter lPreview("PreviewColorAPI", "*", "*", "*");
    if (EkzImplementation* lImplementation = ParseXMLImplementationFile(lInput.c_str(), &lPreview, lObject))
    {
        lImplementation->GetRootTable();
        lImplementation->GetTableCount();
        DestroyImplementation(lObject, lImplementation);
    }
    lObject->Destroy();
    std::remove(lInput.c_str());
    return 0;
}
