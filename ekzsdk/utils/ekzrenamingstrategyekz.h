#ifndef EKZSDK_UTILS_EKZRENAMINGSTRATEGYEKZ_H
#define EKZSDK_UTILS_EKZRENAMINGSTRATEGYEKZ_H

#include "ekzsdk/utils/ekzrenamingstrategybase.h"

// The scene name encoder of the version-5 native files: every stored name is made unique with
// "_ncl1_" and a number before a write, and the marks are taken out again after a read. Names are
// recorded across all the classes walked, so an earlier class numbers a later one's equal name.
class EkzRenamingStrategyEkz5 : public EkzRenamingStrategyBase
{
public:
    EkzRenamingStrategyEkz5();
    ~EkzRenamingStrategyEkz5() override;

    bool DecodeScene(EkzScene* pScene) override;
    bool EncodeScene(EkzScene* pScene) override;
    bool DecodeString(EkzNameHandler& pName) override;
    // The flag changes nothing here.
    bool EncodeString(EkzNameHandler& pName, bool pIsPropertyName = false) override;
    void CleanUp() override;
};

// The version-6 encoder: as version 5, and a name equal to "SCENE" in any letter case is always
// numbered (unless pIsPropertyName), by a counter of this encoder, so that the same scene
// encodes to the same names in every write. Shapes keep their names.
class EkzRenamingStrategyEkz6 : public EkzRenamingStrategyBase
{
public:
    EkzRenamingStrategyEkz6();
    ~EkzRenamingStrategyEkz6() override;

    bool DecodeScene(EkzScene* pScene) override;
    bool EncodeScene(EkzScene* pScene) override;
    bool DecodeString(EkzNameHandler& pName) override;
    bool EncodeString(EkzNameHandler& pName, bool pIsPropertyName = false) override;
    void CleanUp() override;

private:
    // The number the next "SCENE" gets; 1 for a new encoder.
    int mSceneNameCount;
};

#endif
