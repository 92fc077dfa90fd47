#ifndef EKZSDK_FILEIO_EKZIOPLUGINREGISTRY_H
#define EKZSDK_FILEIO_EKZIOPLUGINREGISTRY_H

class EkzIOSettings;

// The catalogue of the file formats that importers and exporters use, one per manager; completed
// with the import and export subsystem. No format is built in yet.
class EkzIOPluginRegistry
{
public:
    EkzIOPluginRegistry();
    virtual ~EkzIOPluginRegistry();

    // Each registered reader's (writer's) option filler in id order; no format is registered yet.
    void FillIOSettingsForReadersRegistered(EkzIOSettings& pIOS);
    void FillIOSettingsForWritersRegistered(EkzIOSettings& pIOS);

private:
    EkzIOPluginRegistry(const EkzIOPluginRegistry&) = delete;
    EkzIOPluginRegistry& operator=(const EkzIOPluginRegistry&) = delete;
};

#endif
