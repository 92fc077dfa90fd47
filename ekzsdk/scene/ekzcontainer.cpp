/*
 * Pairs each container with a template object created alongside it. Construct makes the template
 * and registers the container in the template's list; whichever of the two is destroyed first
 * clears the link on the other side, so neither keeps a pointer to a dead object.
 */
#include "ekzsdk/scene/ekzcontainer.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzcontainertemplate.h"

EkzClassId EkzContainer::ClassId;

EkzContainer::EkzContainer(EkzManager& pManager, const char* pName)
    : EkzObject(pManager, pName), mContainerTemplate(nullptr)
{
}

EkzContainer::~EkzContainer() {}

EkzClassId EkzContainer::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzContainer::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzContainer>(pManager, pName, pFrom);
}

EkzContainer* EkzContainer::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzContainer*>(pManager->CreateNewObjectFromClassId(ClassId, pName)) : nullptr;
}

EkzContainer* EkzContainer::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzContainer*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzContainer::Construct(const EkzObject* pFrom)
{
    EkzObject::Construct(pFrom);
    // Needs the manager and name, so it follows the base Construct.
    mContainerTemplate = EkzContainerTemplate::Create(GetEkzManager(), GetName());
    // If registration fails, the pointer is dropped too: the template clears only the containers
    // in its list and could not reset this one when it is destroyed.
    if (mContainerTemplate && mContainerTemplate->mContainers.Add(this) < 0)
        mContainerTemplate = nullptr;
}

void EkzContainer::ConstructProperties(bool pForceSet)
{
    EkzObject::ConstructProperties(pForceSet);
    const EkzString lEmpty;
    TemplateName.StaticInit(this, "templateName", EkzStringDT, lEmpty, pForceSet);
    TemplatePath.StaticInit(this, "templatePath", EkzStringDT, lEmpty, pForceSet);
    TemplateVersion.StaticInit(this, "templateVersion", EkzStringDT, lEmpty, pForceSet);
    ViewName.StaticInit(this, "viewName", EkzStringDT, lEmpty, pForceSet);
}

// Unregisters before the base class tears the object down; otherwise the template's own Destruct
// would later write into a destroyed container.
void EkzContainer::Destruct(bool pRecursive)
{
    // The template lives on without its container.
    if (mContainerTemplate)
        mContainerTemplate->mContainers.RemoveIt(this);
    mContainerTemplate = nullptr;
    EkzObject::Destruct(pRecursive);
}

EkzProperty EkzContainer::CreateProperty(const char* pName, const EkzDataType& pDataType, const char* pLabel)
{
    // A null label becomes an empty string.
    return EkzProperty::Create(this, pDataType, pName, pLabel ? pLabel : "", true);
}

EkzContainerTemplate* EkzContainer::GetContainerTemplate() const
{
    return mContainerTemplate;
}
