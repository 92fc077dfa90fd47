#include "ekzsdk/fileio/ekziopluginregistry.h"

EkzIOPluginRegistry::EkzIOPluginRegistry() {}

EkzIOPluginRegistry::~EkzIOPluginRegistry() {}

void EkzIOPluginRegistry::FillIOSettingsForReadersRegistered(EkzIOSettings&) {}

void EkzIOPluginRegistry::FillIOSettingsForWritersRegistered(EkzIOSettings&) {}
