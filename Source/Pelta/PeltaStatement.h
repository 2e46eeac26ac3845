#pragma once

#include "DSI/DSIStatement.h"

#include <memory>

namespace Pelta {

class PeltaAPI;
struct PeltaConnectionSettings;

/// The back end's data-store statement: the base's properties, its own database client over
/// the connection's shared settings and server queues, and a new PeltaDataEngine for each
/// prepare, execution and catalog call.
class PeltaStatement : public Orvik::DSI::DSIStatement
{
public:
    /// A statement of in_connection (not owned) over in_settings, which it holds.
    PeltaStatement(Orvik::DSI::DSIConnection* in_connection, std::shared_ptr<PeltaConnectionSettings> in_settings);
    ~PeltaStatement() override;

    /// A new PeltaDataEngine over this statement's client.
    std::unique_ptr<Orvik::DSI::DSIDataEngine> CreateDataEngine() override;

    /// Stores the property; the query timeout also becomes the time limit of the client's
    /// statement requests.
    void SetProperty(int32_t in_key, std::unique_ptr<Orvik::Support::AttributeData> in_value) override;

    /// SQLCancel came for the application's call that runs or waits to run: its requests end, the
    /// running one and any it would still send, until the call ends (ClearCancel).
    void Cancel() override;
    void ClearCancel() override;

    /// The statement's database client.
    PeltaAPI& GetAPI() { return *m_api; }

private:
    /// The settings of the connect before the statement was made, whatever connects since.
    std::shared_ptr<PeltaConnectionSettings> m_settings;
    std::unique_ptr<PeltaAPI> m_api;
};

} // namespace Pelta
