/*
 * Registers and builds the null attribute, which carries two properties, a display size and a
 * look. Both Create overloads ask the manager for an object of this class id, and Allocate builds
 * the instance. ConstructProperties then sets up the properties, and Construct gives their values
 * a start. Reset is the shared step: a new null and the target of a copy both pass through it.
 */
#include "ekzsdk/scene/geometry/ekznull.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/geometry/internal/ekzunchangingsets.h"

EkzClassId EkzNull::ClassId;

const char* EkzNull::sSize = "Size";
const char* EkzNull::sLook = "Look";
const double EkzNull::sDefaultSize = 100.0;
const EkzNull::ELook EkzNull::sDefaultLook = EkzNull::eCross;

EkzNull::EkzNull(EkzManager& pManager, const char* pName) : EkzNodeAttribute(pManager, pName) {}

EkzNull::~EkzNull() {}

EkzClassId EkzNull::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzNull::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzNull>(pManager, pName, pFrom, ePropertiesOnce);
}

EkzNull* EkzNull::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzNull*>(pManager->CreateNewObjectFromClassId(ClassId, pName)) : nullptr;
}

EkzNull* EkzNull::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzNull*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzNull::Construct(const EkzObject* pFrom)
{
    EkzNodeAttribute::Construct(pFrom);
    if (!pFrom)
    {
        // One record for each thread, kept between calls, so nulls built on the same thread use
        // the same one.
        static thread_local EkzUnchangingSets tReset;
        EkzSetUnlessUnchanging(*this, tReset, [this] { Reset(); });
    }
}

void EkzNull::ConstructProperties(bool pForceSet)
{
    EkzNodeAttribute::ConstructProperties(pForceSet);
    Size.StaticInit(this, sSize, EkzDoubleDT, sDefaultSize, pForceSet);
    Look.StaticInit(this, sLook, EkzEnumDT, sDefaultLook, pForceSet);
    // Offered at every construction; an item already listed is refused.
    EkzProperty lLook = Look;
    // Listed in the order of ELook, None for 0 and Cross for 1; keep the two in step when adding a
    // look.
    lLook.AddEnumValue("None");
    lLook.AddEnumValue("Cross");
}

void EkzNull::Reset()
{
    Size.Set(sDefaultSize);
    Look.Set(sDefaultLook);
}

double EkzNull::GetSizeDefaultValue() const
{
    return sDefaultSize;
}

EkzObject& EkzNull::Copy(const EkzObject& pObject)
{
    if (Copyable(pObject))
    {
        Reset();
        EkzNodeAttribute::Copy(pObject);
    }
    // Returned whether or not anything was copied, so a caller cannot tell a refused copy from the
    // result.
    return *this;
}

EkzStringList EkzNull::GetTypeFlags() const
{
    EkzStringList lFlags;
    lFlags.Add("Null", 0);
    return lFlags;
}

EkzNodeAttribute::EType EkzNull::GetAttributeType() const
{
    return eNull;
}
