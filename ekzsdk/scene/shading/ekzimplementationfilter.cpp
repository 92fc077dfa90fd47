/*
 * Decides whether an implementation suits a wanted API and language by testing four criteria
 * against its properties, and tells which classes count as shading objects. The constructor stores
 * null as an empty text, so null asks for an empty value and is not the same as "*".
 */
#include "ekzsdk/scene/shading/ekzimplementationfilter.h"

#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/ekzenvironment.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/shading/ekzimplementation.h"
#include "ekzsdk/scene/shading/ekzsurfacematerial.h"
#include "ekzsdk/scene/shading/ekztexture.h"

namespace
{
const char* Text(const char* pText)
{
    return pText ? pText : "";
}

// A criterion of "*" passes whatever the value.
bool Passes(const EkzString& pCriterion, const EkzPropertyT<EkzString>& pValue)
{
    // The comparison is exact and knows no partial patterns: "*" is special only as the whole
    // criterion.
    return pCriterion == "*" || pValue.Get() == pCriterion;
}
} // namespace

EkzImplementationFilter::EkzImplementationFilter(const char* pShadingAPI, const char* pShadingAPIVersion,
                                                 const char* pShadingLanguage, const char* pShadingLanguageVersion)
    : mShadingAPI(Text(pShadingAPI)), mShadingAPIVersion(Text(pShadingAPIVersion)),
      mShadingLanguage(Text(pShadingLanguage)), mShadingLanguageVersion(Text(pShadingLanguageVersion))
{
}

EkzImplementationFilter::~EkzImplementationFilter() {}

bool EkzImplementationFilter::Match(const EkzObject* pObjectPtr) const
{
    // The class test has to come before the cast below, which checks nothing at run time.
    if (!pObjectPtr || !pObjectPtr->Is<EkzImplementation>())
        return false;
    const EkzImplementation* lImplementation = static_cast<const EkzImplementation*>(pObjectPtr);
    return Passes(mShadingLanguage, lImplementation->Language) &&
           Passes(mShadingLanguageVersion, lImplementation->LanguageVersion) &&
           Passes(mShadingAPI, lImplementation->RenderAPI) &&
           Passes(mShadingAPIVersion, lImplementation->RenderAPIVersion);
}

bool EkzImplementationFilter::IsShadingObject(const EkzObject* pObject)
{
    return pObject && (pObject->Is<EkzLight>() || pObject->Is<EkzSurfaceMaterial>() || pObject->Is<EkzTexture>());
}

EkzCriteria EkzImplementationFilter::Criteria()
{
    // Here || joins the criteria into one EkzCriteria for a query; it does not yield a bool.
    return EkzCriteria::ObjectType(EkzLight::ClassId) || EkzCriteria::ObjectType(EkzSurfaceMaterial::ClassId) ||
           EkzCriteria::ObjectType(EkzTexture::ClassId) || EkzCriteria::ObjectType(EkzEnvironment::ClassId);
}
