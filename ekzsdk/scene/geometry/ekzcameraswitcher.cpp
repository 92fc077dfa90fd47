/*
 * Keeps a camera index as a property and, beside it, a list of camera names that the switcher
 * allocates and frees itself. The list holds pointers, so adding, copying and tearing down all
 * have to keep one owner for each string. Copy and both teardown steps go through
 * ClearCameraNames.
 */
#include "ekzsdk/scene/geometry/ekzcameraswitcher.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"

EkzClassId EkzCameraSwitcher::ClassId;

EkzCameraSwitcher::EkzCameraSwitcher(EkzManager& pManager, const char* pName)
    : EkzNodeAttribute(pManager, pName)
{
}

EkzCameraSwitcher::~EkzCameraSwitcher()
{
    // Destruct has released the names already; this covers a switcher taken down without it.
    ClearCameraNames();
}

EkzClassId EkzCameraSwitcher::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzCameraSwitcher::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzCameraSwitcher>(pManager, pName, pFrom);
}

EkzCameraSwitcher* EkzCameraSwitcher::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzCameraSwitcher*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzCameraSwitcher* EkzCameraSwitcher::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzCameraSwitcher*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

EkzNodeAttribute::EType EkzCameraSwitcher::GetAttributeType() const
{
    return eCameraSwitcher;
}

void EkzCameraSwitcher::ConstructProperties(bool pForceSet)
{
    EkzNodeAttribute::ConstructProperties(pForceSet);
    // The property's name contains a space, unlike the member, so a lookup by name has to use
    // "Camera Index".
    CameraIndex.StaticInit(this, "Camera Index", EkzIntDT, 1, pForceSet, EkzPropertyFlags::eAnimatable);
}

void EkzCameraSwitcher::Destruct(bool pRecursive)
{
    // The names are not objects known to the base class, so they are released here before it takes
    // the rest down. The destructor clears again, which works because the list is empty by then.
    ClearCameraNames();
    EkzNodeAttribute::Destruct(pRecursive);
}

EkzObject& EkzCameraSwitcher::Copy(const EkzObject& pObject)
{
    if (Copyable(pObject))
    {
        ClearCameraNames();
        EkzNodeAttribute::Copy(pObject);
        const EkzCameraSwitcher& lOther = static_cast<const EkzCameraSwitcher&>(pObject);
        const int lCount = lOther.mCameraNames.GetCount();
        // Each text is allocated anew in the source's order; copying the pointers would have both
        // switchers free the same strings.
        for (int i = 0; i < lCount; ++i)
            AddCameraName(lOther.mCameraNames[i]->Buffer());
    }
    return *this;
}

int EkzCameraSwitcher::GetDefaultCameraIndex() const
{
    return CameraIndex.Get();
}

void EkzCameraSwitcher::SetDefaultCameraIndex(int pIndex)
{
    CameraIndex.Set(pIndex);
}

void EkzCameraSwitcher::AddCameraName(const char* pCameraName)
{
    // Until Add succeeds only this pointer holds the string, hence the delete before the exception
    // travels on.
    EkzString* lName = EkzNew<EkzString>(pCameraName);
    try
    {
        mCameraNames.Add(lName);
    }
    catch (...)
    {
        // The list could not grow: the name was never in it.
        EkzDelete(lName);
        throw;
    }
}

unsigned int EkzCameraSwitcher::GetCameraNameCount() const
{
    return static_cast<unsigned int>(mCameraNames.GetCount());
}

const char* EkzCameraSwitcher::GetCameraName(unsigned int pIndex) const
{
    // The index is unsigned, so a caller's -1 arrives as a huge number and also gets the empty
    // text.
    if (pIndex >= GetCameraNameCount())
        return "";
    return mCameraNames[static_cast<int>(pIndex)]->Buffer();
}

void EkzCameraSwitcher::ClearCameraNames()
{
    EkzArrayDelete(mCameraNames);
}
