// The version-5 reader's producer cameras: the old layout keeps each one as a "Camera" entry of
// the "Settings" block, in the camera block's version-5 form.
#include "ekzsdk/fileio/ekz/ekzreaderekz5.h"

#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"

#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekzglobalcamerasettings.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"

namespace
{
// The scene's producer camera of that exact name, null for any other name.
EkzCamera* ProducerCamera(EkzGlobalCameraSettings& pCameras, const EkzString& pName)
{
    const struct
    {
        const char* mName;
        EkzCamera* mCamera;
    } lProducers[] = {{"Producer Perspective", pCameras.GetCameraProducerPerspective()},
                      {"Producer Top", pCameras.GetCameraProducerTop()},
                      {"Producer Bottom", pCameras.GetCameraProducerBottom()},
                      {"Producer Front", pCameras.GetCameraProducerFront()},
                      {"Producer Back", pCameras.GetCameraProducerBack()},
                      {"Producer Right", pCameras.GetCameraProducerRight()},
                      {"Producer Left", pCameras.GetCameraProducerLeft()}};
    for (const auto& lProducer : lProducers)
        if (pName == lProducer.mName)
            return lProducer.mCamera;
    return nullptr;
}
} // namespace

void EkzReaderEkz5::ReadProducerCameras(EkzScene& pScene)
{
    EkzIO& lFile = mContext->File();
    // The time settings read the same block before.
    if (!lFile.FieldReadBegin("Settings", 0))
        return;
    if (lFile.FieldReadBlockBegin())
    {
        EkzGlobalCameraSettings& lCameras = pScene.GetGlobalCameraSettings();
        const int lCount = lFile.FieldGetInstanceCount("Camera");
        for (int i = 0; i < lCount; ++i)
        {
            if (!lFile.FieldReadBegin("Camera", i))
                continue;
            const EkzString lName = EkzObject::StripPrefix(lFile.FieldReadC());
            EkzCamera* lCamera = ProducerCamera(lCameras, lName);
            if (lCamera && lFile.FieldReadBlockBegin())
            {
                ReadCamera(*lCamera);
                lFile.FieldReadBlockEnd();
            }
            lFile.FieldReadEnd();
        }
        lFile.FieldReadBlockEnd();
    }
    lFile.FieldReadEnd();
}
