/*
 * Base of the environment state machine, holding the steps the concrete states share.
 * MakeConnection builds a Connection over a new DSI connection, which uses the local credentials
 * when the driver asks for them and the factory supplies some. AdoptConnection then registers that
 * connection with the driver to get its handle and hands it to the environment. The first
 * connection is handed over through a new EnvironmentState2Connection that is returned; later ones
 * go straight into the environment's list. MakeConnection must run before AdoptConnection, and
 * failures are thrown for the environment to post.
 */
#include "ODBC/States/EnvironmentState.h"

#include "DSI/DSIConnection.h"
#include "DSI/DSIDriver.h"
#include "DSI/DSIEnvironment.h"
#include "DSI/DSILog.h"
#include "ODBC/Attributes/EnvironmentAttributes.h"
#include "ODBC/Diagnostics/DiagManager.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/Handles/Connection.h"
#include "ODBC/Handles/Environment.h"
#include "ODBC/States/EnvironmentState2Connection.h"
#include "Support/AttributeData.h"
#include "Support/ICredentialFactory.h"
#include "Support/ICredentials.h"

namespace Orvik {
namespace ODBC {

using namespace Support;

namespace {

// Driver property 20: its lowest bit asks for connections made with the current user's
// credentials.
bool ConnectsWithCredentials(DSI::DSIDriver& io_driver)
{
    // The driver must define this property, because the returned pointer is dereferenced without a
    // check. A value typed ATTR_UINT32 is read as such; any other type is read as a signed 32-bit
    // value and reinterpreted, so -1 becomes 0xFFFFFFFF and sets the bit.
    const AttributeData& value = *io_driver.GetProperty(DSI::DRIVER_PROP_CONNECT_WITH_CREDENTIALS);
    const uint32_t flags = value.GetAttributeType() == ATTR_UINT32 ? value.GetUInt32Value()
                                                                   : static_cast<uint32_t>(value.GetInt32Value());
    return (flags & 1) != 0;
}

// Chooses how the DSI connection is made: with local credentials when the driver asks for them and
// the factory returns some. A null credentials object falls back to CreateConnection instead of
// failing the allocation.
std::unique_ptr<DSI::DSIConnection> MakeDataStoreConnection(DSI::DSIEnvironment& io_environment)
{
    DSI::DSIDriver& driver = *io_environment.GetParentDriver();
    if (ConnectsWithCredentials(driver))
    {
        // The credentials object is owned by this unique_ptr and destroyed when the function
        // returns, after the connection has been created from its raw pointer.
        std::unique_ptr<ICredentials> credentials(driver.CreateCredentialFactory()->GetLocalCredentials());
        if (credentials)
        {
            return io_environment.CreateConnectionWithCredentials(credentials.get());
        }
    }
    return io_environment.CreateConnection();
}

} // namespace

EnvironmentState::EnvironmentState(Environment& io_environment) : m_environment(io_environment)
{
}

EnvironmentState::~EnvironmentState() = default;

// The base class serves this call directly because it is allowed in every state; the environment's
// attribute set does all buffer and length handling.
void EnvironmentState::SQLGetEnvAttr(SQLINTEGER in_attribute,
                                     SQLPOINTER out_value,
                                     SQLINTEGER in_bufferLength,
                                     SQLINTEGER* out_stringLength)
{
    LogEntrance("EnvironmentState", "SQLGetEnvAttr");
    m_environment.GetAttributes().GetAttributeToBuffer(in_attribute, out_value, in_bufferLength, out_stringLength);
}

std::unique_ptr<Connection> EnvironmentState::MakeConnection(SQLSMALLINT in_handleType)
{
    // Only connection handles can come from an environment. Any other type is an internal
    // exception, not an application diagnostic.
    if (in_handleType != SQL_HANDLE_DBC)
    {
        throw ODBCInternalException(u"AllocNonConnInEnv");
    }
    // Without the shared connection states (start-up met an illegal encoding) no connection
    // could work: the allocation fails with the reason.
    if (m_environment.GetDriver().GetConnectionState(2) == nullptr)
    {
        throw ErrorException(DIAG_GENERAL_ERROR, ODBC_COMPONENT_ID, u"DriverConfigurationWarningEncoding", -1, -1);
    }
    // The DSI connection is created before the Connection object, so a failure there throws before
    // anything exists that would need undoing.
    auto connection = std::make_unique<Connection>(m_environment, MakeDataStoreConnection(m_environment.GetDSIEnvironment()));
    // The new connection's DiagManager is registered as the warning listener of its own DSI
    // connection, so warnings raised there land on this connection's diagnostics.
    connection->GetDSIConnection().RegisterWarningListener(&connection->GetDiagManager());
    return connection;
}

std::unique_ptr<EnvironmentState> EnvironmentState::AdoptConnection(std::unique_ptr<Connection> in_connection,
                                                                    bool in_isFirst,
                                                                    SQLHANDLE* out_handle)
{
    // The null check runs before registration, so a bad output pointer leaves no handle
    // registered, and the connection is destroyed along with in_connection.
    if (out_handle == nullptr)
    {
        throw ErrorException(DIAG_INVALID_NULL_POINTER, ODBC_COMPONENT_ID, u"InvalidNullPtr", -1, -1);
    }
    Driver& driver = m_environment.GetDriver();
    // The raw pointer is registered while in_connection still owns the object, because the moves
    // below empty it.
    const HandleValue handle = driver.RegisterConnection(in_connection.get());
    std::unique_ptr<EnvironmentState> next;
    try
    {
        // First connection: the new state takes ownership in its constructor and is returned for
        // the environment to install. Later connections go straight into the environment's list,
        // and null keeps the current state.
        if (in_isFirst)
        {
            next = std::make_unique<EnvironmentState2Connection>(m_environment, std::move(in_connection));
        }
        else
        {
            m_environment.AddConnection(std::move(in_connection));
        }
    }
    catch (...)
    {
        // The connection is gone with the exception; so is its handle.
        driver.UnregisterConnection(handle);
        throw;
    }
    *out_handle = reinterpret_cast<SQLHANDLE>(handle);
    return next;
}

// Logging happens only when the environment has a log; otherwise the call does nothing.
void EnvironmentState::LogEntrance(const char* in_class, const char* in_method)
{
    if (DSI::DSILog* log = m_environment.GetLog())
    {
        log->LogFunctionEntrance("Orvik::ODBC", in_class, in_method);
    }
}

void EnvironmentState::CheckCompletionType(SQLSMALLINT in_completionType)
{
    if (in_completionType != SQL_COMMIT && in_completionType != SQL_ROLLBACK)
    {
        throw ErrorException(DIAG_INVALID_TRANSACTION_OPCODE, ODBC_COMPONENT_ID, u"InvalidTransType", -1, -1);
    }
}

} // namespace ODBC
} // namespace Orvik
