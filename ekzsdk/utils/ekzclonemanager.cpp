#include "ekzsdk/utils/ekzclonemanager.h"

EkzCloneManager::EkzCloneManager() {}

EkzCloneManager::~EkzCloneManager() {}
