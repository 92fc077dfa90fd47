#ifndef EKZSDK_FILEIO_EKZIOPLUGINREGISTRY_H
#define EKZSDK_FILEIO_EKZIOPLUGINREGISTRY_H

// The catalogue of the file formats that importers and exporters use, one per manager; completed
// with the import and export subsystem. No format is built in yet.
class EkzIOPluginRegistry
{
public:
    EkzIOPluginRegistry();
    virtual ~EkzIOPluginRegistry();

private:
    EkzIOPluginRegistry(const EkzIOPluginRegistry&) = delete;
    EkzIOPluginRegistry& operator=(const EkzIOPluginRegistry&) = delete;
};

#endif
