#include "ekzsdk/scene/ekzmediaclip.h"

#include "ekzsdk/core/ekzdatatypes.h"

EkzClassId EkzMediaClip::ClassId;
EkzObjectCreateProc EkzMediaClip::Allocate = nullptr;

namespace
{
// Sets the property when the name differs from its value, byte for byte.
bool SetNameProperty(EkzPropertyT<EkzString>& pProperty, const char* pName)
{
    if (!pName || !*pName)
        return false;
    if (pProperty.Get() != pName)
        pProperty.Set(EkzString(pName));
    return true;
}
} // namespace

EkzMediaClip::EkzMediaClip(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

EkzMediaClip::~EkzMediaClip() {}

EkzClassId EkzMediaClip::GetClassId() const
{
    return ClassId;
}

void EkzMediaClip::ConstructProperties(bool pForceSet)
{
    EkzObject::ConstructProperties(pForceSet);
    mFileName.StaticInit(this, "Path", EkzXRefUrlDT, EkzString(""), pForceSet);
    mRelativeFileName.StaticInit(this, "RelPath", EkzXRefUrlDT, EkzString(""), pForceSet);
}

EkzString EkzMediaClip::GetFileName() const
{
    return mFileName.Get();
}

EkzString EkzMediaClip::GetRelativeFileName() const
{
    return mRelativeFileName.Get();
}

bool EkzMediaClip::SetFileName(const char* pName)
{
    return SetNameProperty(mFileName, pName);
}

bool EkzMediaClip::SetRelativeFileName(const char* pName)
{
    return SetNameProperty(mRelativeFileName, pName);
}
