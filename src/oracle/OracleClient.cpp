#include "OracleClient.h"

#include "core/db/BackendProvider.h"
#include "oci/OciBackend.h"
#include "oci/OciLibrary.h"

namespace vexa::oracle {

void registerOracleClient()
{
    db::BackendProvider::setClientFactory([] { return std::make_unique<OciBackend>(); });
}

void setOracleClientDirectory(const QString& folder)
{
    OciLibrary::setConfiguredFolder(folder);
}

QString oracleClientDirectory()
{
    return OciLibrary::configuredFolder();
}

QString loadOracleClient(QString* error)
{
    const std::shared_ptr<OciLibrary> client = OciLibrary::shared(error);
    return client ? client->file() : QString();
}

} // namespace vexa::oracle
