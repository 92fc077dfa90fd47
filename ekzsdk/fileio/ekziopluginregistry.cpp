#include "ekzsdk/fileio/ekziopluginregistry.h"

EkzIOPluginRegistry::EkzIOPluginRegistry() {}

EkzIOPluginRegistry::~EkzIOPluginRegistry() {}
