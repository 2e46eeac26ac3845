/*
 * Wraps the base data-store statement around one PeltaAPI client built from the statement's log
 * and the connection's shared settings. CreateDataEngine gives each new PeltaDataEngine this
 * statement, the settings and the client. Cancel and ClearCancel go straight to the client's call
 * cancel, and the query timeout reaches the client's request timeout after the base stores it.
 */
#include "Pelta/PeltaStatement.h"

#include "DSI/DSILog.h"
#include "DSI/StatementPropertyKey.h"
#include "Pelta/PeltaAPI.h"
#include "Pelta/PeltaConstants.h"
#include "Pelta/PeltaDataEngine.h"
#include "Support/AttributeData.h"

namespace Pelta {

namespace {

constexpr char LOG_CLASS[] = "PeltaStatement";

} // namespace

PeltaStatement::PeltaStatement(Orvik::DSI::DSIConnection* in_connection,
                               std::shared_ptr<PeltaConnectionSettings> in_settings)
    : DSIStatement(in_connection, true),
      m_settings(std::move(in_settings)),
      m_api(std::make_unique<PeltaAPI>(*GetLog(), *m_settings))
{
    GetLog()->LogFunctionEntrance(PELTA_NAME, LOG_CLASS, LOG_CLASS);
}

PeltaStatement::~PeltaStatement()
{
    m_api.reset();
}

std::unique_ptr<Orvik::DSI::DSIDataEngine> PeltaStatement::CreateDataEngine()
{
    GetLog()->LogFunctionEntrance(PELTA_NAME, LOG_CLASS, "CreateDataEngine");
    return std::make_unique<PeltaDataEngine>(this, *m_settings, *m_api);
}

void PeltaStatement::Cancel()
{
    GetLog()->LogFunctionEntrance(PELTA_NAME, LOG_CLASS, "Cancel");
    m_api->CancelCall();
}

void PeltaStatement::ClearCancel()
{
    GetLog()->LogFunctionEntrance(PELTA_NAME, LOG_CLASS, "ClearCancel");
    m_api->ClearCallCancel();
}

void PeltaStatement::SetProperty(int32_t in_key, std::unique_ptr<Orvik::Support::AttributeData> in_value)
{
    const bool isQueryTimeout = in_key == Orvik::DSI::STMT_PROP_QUERY_TIMEOUT;
    DSIStatement::SetProperty(in_key, std::move(in_value));
    if (isQueryTimeout)
    {
        // Read back from the base because in_value was moved out.
        m_api->SetRequestTimeout(GetProperty(in_key)->GetUIntNativeValue());
    }
}

} // namespace Pelta
