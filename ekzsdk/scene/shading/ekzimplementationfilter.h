#ifndef EKZSDK_SCENE_SHADING_EKZIMPLEMENTATIONFILTER_H
#define EKZSDK_SCENE_SHADING_EKZIMPLEMENTATIONFILTER_H

#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzobjectfilter.h"

class EkzCriteria;
class EkzObject;

// Selects implementations by shading API and language with their versions; "*" matches
// anything, every other criterion must equal the implementation's value exactly.
class EkzImplementationFilter : public EkzObjectFilter
{
public:
    static constexpr const char* sCHR_ANY_SHADING_API = "*";
    static constexpr const char* sCHR_ANY_SHADING_API_VERSION = "*";
    static constexpr const char* sCHR_ANY_SHADING_LANGUAGE = "*";
    static constexpr const char* sCHR_ANY_SHADING_LANGUAGE_VERSION = "*";

    EkzImplementationFilter(const char* pShadingAPI = sCHR_ANY_SHADING_API,
                            const char* pShadingAPIVersion = sCHR_ANY_SHADING_API_VERSION,
                            const char* pShadingLanguage = sCHR_ANY_SHADING_LANGUAGE,
                            const char* pShadingLanguageVersion = sCHR_ANY_SHADING_LANGUAGE_VERSION);
    ~EkzImplementationFilter() override;

    // False for null and for objects that are not implementations.
    bool Match(const EkzObject* pObjectPtr) const override;

    // Lights, surface materials and textures, and their kinds.
    static bool IsShadingObject(const EkzObject* pObject);
    // The same classes and environments.
    static EkzCriteria Criteria();

    EkzString mShadingAPI;
    EkzString mShadingAPIVersion;
    EkzString mShadingLanguage;
    EkzString mShadingLanguageVersion;
};

#endif
