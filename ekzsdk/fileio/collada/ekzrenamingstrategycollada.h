#ifndef EKZSDK_FILEIO_COLLADA_EKZRENAMINGSTRATEGYCOLLADA_H
#define EKZSDK_FILEIO_COLLADA_EKZRENAMINGSTRATEGYCOLLADA_H

#include "ekzsdk/utils/ekzrenamingstrategybase.h"

// Makes object names usable as COLLADA ids (ASCII letters, digits, "-", "_" and ".", no two alike)
// before a write, and turns them back after a read.
class EkzRenamingStrategyCollada : public EkzRenamingStrategyBase
{
public:
    EkzRenamingStrategyCollada();
    ~EkzRenamingStrategyCollada() override;

    // Both are true, also for a null scene.
    bool DecodeScene(EkzScene* pScene) override;
    bool EncodeScene(EkzScene* pScene) override;
    // True when a duplicate or case-clash suffix was removed.
    bool DecodeString(EkzNameHandler& pName) override;
    // True when a duplicate suffix was added. Property mode keys the names by themselves, object
    // mode by the parent name followed by the name.
    bool EncodeString(EkzNameHandler& pName, bool pIsPropertyName = false) override;
    void CleanUp() override;
};

#endif
