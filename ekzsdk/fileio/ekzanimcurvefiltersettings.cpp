// The curve filters' steps that read the import and export options. The filters belong to the
// scene layer below this one; these members are defined here, next to the option tree, so that
// the scene knows nothing of it.
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/animation/ekzanimcurvefilter.h"

#include <string>

namespace
{
const char* const kCurveFilterGroup = "IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|";

double Threshold(EkzIOSettings& pIOS, bool pExporting, const char* pName, double pDefault)
{
    const std::string lPath = std::string(pExporting ? "Export|" : "Import|") + kCurveFilterGroup + pName;
    return pIOS.GetDoubleProp(lPath.c_str(), pDefault);
}
} // namespace

void EkzAnimCurveFilterConstantKeyReducer::SetModes(bool pExporting, EkzIOSettings& pIOS)
{
    mDefaultThreshold = Threshold(pIOS, pExporting, "CurveFilterCstKeyRedOPrec", 0.009);
    mTranslationThreshold = Threshold(pIOS, pExporting, "CurveFilterCstKeyRedTPrec", 0.00009);
    mRotationThreshold = Threshold(pIOS, pExporting, "CurveFilterCstKeyRedRPrec", 0.009);
    mScalingThreshold = Threshold(pIOS, pExporting, "CurveFilterCstKeyRedSPrec", 0.004);
    if (!pExporting)
        mKeepOneKey = true;
}

bool EkzAnimCurveFilterScaleCompensate::Apply(EkzAnimCurve** pCurve, int pCount, EkzIOSettings& pIOS,
                                              EkzStatus* pStatus)
{
    const double lRate = pIOS.GetDoubleProp("Import|IncludeGrp|Animation|SamplingPanel|CurveFilterSamplingRate", 30.0);
    return ApplyAtRate(pCurve, pCount, lRate, pStatus);
}
