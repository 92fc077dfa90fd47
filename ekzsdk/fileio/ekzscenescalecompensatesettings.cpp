// The scale compensation's reading of the import options, kept next to the option tree so that
// the scene knows nothing of it.
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/animation/ekzanimcurvefilter.h"
#include "ekzsdk/scene/ekzscene.h"

void EkzScene::UpdateScaleCompensate(EkzNode* pNode, EkzIOSettings& pIOSettings)
{
    if (!pNode)
        return;
    EkzAnimCurveFilterConstantKeyReducer lReducer;
    lReducer.SetModes(false, pIOSettings);
    lReducer.SetValueTolerance(pIOSettings.GetDoubleProp(
        "Import|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed|CurveFilterCstKeyRedRPrec",
        lReducer.GetValueTolerance()));
    lReducer.SetKeepNotPureAutoKeys(false);
    ScaleCompensateOptions lOptions;
    lOptions.mUnitScale = pIOSettings.GetDoubleProp("Import|AdvOptGrp|UnitsGrp|UnitsScale", 1.0);
    lOptions.mSamplingRate =
        pIOSettings.GetDoubleProp("Import|IncludeGrp|Animation|SamplingPanel|CurveFilterSamplingRate", 30.0);
    lOptions.mKeyReducer = &lReducer;
    UpdateScaleCompensate(pNode, lOptions);
}
