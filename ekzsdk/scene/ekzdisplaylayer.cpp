#include "ekzsdk/scene/ekzdisplaylayer.h"

EkzClassId EkzDisplayLayer::ClassId;

EkzDisplayLayer::EkzDisplayLayer(EkzManager& pManager, const char* pName)
    : EkzCollectionExclusive(pManager, pName)
{
}

EkzClassId EkzDisplayLayer::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzDisplayLayer::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzDisplayLayer>(pManager, pName, pFrom);
}
