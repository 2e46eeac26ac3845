#include "ODBC/Handles/HandleFree.h"

#include "ODBC/Descriptors/ExplicitAppDescriptor.h"
#include "ODBC/Diagnostics/DiagManager.h"
#include "ODBC/Diagnostics/FailurePoster.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Handles/Connection.h"
#include "ODBC/Handles/ConnectionStateTracker.h"
#include "ODBC/Handles/Environment.h"
#include "ODBC/Handles/HandleClosing.h"
#include "ODBC/Handles/Statement.h"
#include "Support/CriticalSectionLock.h"
#include "Support/ErrorException.h"

#include <algorithm>
#include <cstdint>

namespace Orvik
{
namespace ODBC
{

using namespace Support;

namespace
{

bool CloseAll(HandleClosing& io_closing, const std::vector<HandleSlot*>& in_slots)
{
    return std::all_of(in_slots.begin(), in_slots.end(),
                       [&](HandleSlot* io_slot) { return io_closing.Close(io_slot); });
}

bool HasPendingTask(SQLSMALLINT in_handleType, void* in_object)
{
    switch (in_handleType)
    {
    case SQL_HANDLE_DBC:
        return static_cast<Connection*>(in_object)->HasPendingTask();
    case SQL_HANDLE_STMT:
        return static_cast<Statement*>(in_object)->HasPendingTask();
    default:
        return false;
    }
}

HandleValue ValueOf(ODBCHandle& in_handle)
{
    return in_handle.GetSlot() != nullptr ? in_handle.GetSlot()->GetHandle() : 0;
}

} // namespace

class HandleFree::Refusal : public ErrorException
{
public:
    Refusal()
        : ErrorException(DIAG_FUNCTION_SEQUENCE_ERROR, ODBC_COMPONENT_ID, u"FuncSeqErr", -1, -1)
    {
    }
};

void HandleFree::Refuse()
{
    throw Refusal();
}

/// What HandleFree reaches in the objects' lists; each function is called with the list's lock
/// held by the caller.
class HandleFreeLists
{
public:
    static bool CloseStatements(HandleClosing& io_closing, Connection& io_connection)
    {
        return std::all_of(io_connection.m_statements.begin(), io_connection.m_statements.end(),
                           [&](const std::unique_ptr<Statement>& in_statement)
                           { return CloseAll(io_closing, in_statement->GetSlots()); });
    }

    static bool CloseDescriptors(HandleClosing& io_closing, Connection& io_connection)
    {
        Driver& driver = io_connection.GetEnvironment().GetDriver();
        return std::all_of(io_connection.m_descriptors.begin(), io_connection.m_descriptors.end(),
                           [&](const std::unique_ptr<ExplicitAppDescriptor>& in_descriptor)
                           { return io_closing.Close(driver.GetDescriptorSlot(in_descriptor->GetHandle())); });
    }

    /// The connection, its statements and its descriptors; the caller holds both of its lists.
    static bool CloseConnection(HandleClosing& io_closing, Connection& io_connection)
    {
        return io_closing.Close(io_connection.GetSlot()) && CloseStatements(io_closing, io_connection) &&
               CloseDescriptors(io_closing, io_connection);
    }

    static Statement* FindStatement(Connection& io_connection, HandleValue in_handle)
    {
        return Find(io_connection.m_statements,
                    [&](const Statement& in_statement) { return in_statement.GetHandle() == in_handle; });
    }

    static ExplicitAppDescriptor* FindDescriptor(Connection& io_connection, HandleValue in_handle)
    {
        return Find(io_connection.m_descriptors,
                    [&](const ExplicitAppDescriptor& in_descriptor) { return in_descriptor.GetHandle() == in_handle; });
    }

    static Connection* FindConnection(Environment& io_environment, HandleValue in_handle)
    {
        return Find(io_environment.m_connections,
                    [&](Connection& in_connection) { return ValueOf(in_connection) == in_handle; });
    }

    /// Takes in_object, one of io_objects, out of the list.
    template <typename Object>
    static std::unique_ptr<Object> Take(std::vector<std::unique_ptr<Object>>& io_objects, Object* in_object)
    {
        const auto found =
            std::find_if(io_objects.begin(), io_objects.end(),
                         [&](const std::unique_ptr<Object>& in_entry) { return in_entry.get() == in_object; });
        std::unique_ptr<Object> taken = std::move(*found);
        io_objects.erase(found);
        return taken;
    }

private:
    /// The object of in_objects that in_isIt accepts, or null.
    template <typename Object, typename Test>
    static Object* Find(const std::vector<std::unique_ptr<Object>>& in_objects, Test in_isIt)
    {
        const auto found = std::find_if(in_objects.begin(), in_objects.end(),
                                        [&](const std::unique_ptr<Object>& in_entry) { return in_isIt(*in_entry); });
        return found != in_objects.end() ? found->get() : nullptr;
    }
};

HandleFree::Outcome HandleFree::FreeStatement(Connection& io_connection, HandleValue in_handle)
{
    std::unique_ptr<Statement> freed;
    {
        CriticalSectionLock statements(io_connection.m_statementListLock);
        Statement* statement = HandleFreeLists::FindStatement(io_connection, in_handle);
        if (statement == nullptr)
        {
            return Outcome::UNKNOWN;
        }
        HandleClosing closing;
        if (!CloseAll(closing, statement->GetSlots()))
        {
            return Outcome::REFUSED;
        }
        closing.KillAll();
        freed = io_connection.RemoveStatement(statement);
    }
    freed.reset();
    io_connection.GetEnvironment().GetDriver().UnregisterStatement(in_handle);
    return Outcome::FREED;
}

HandleFree::Outcome HandleFree::FreeDescriptor(Connection& io_connection, HandleValue in_handle)
{
    std::unique_ptr<ExplicitAppDescriptor> freed;
    // Outlives the descriptor: its users are held still until they have dropped it.
    HandleClosing closing;
    {
        CriticalSectionLock descriptors(io_connection.m_descriptorListLock);
        ExplicitAppDescriptor* descriptor = HandleFreeLists::FindDescriptor(io_connection, in_handle);
        if (descriptor == nullptr)
        {
            return Outcome::UNKNOWN;
        }
        HandleSlot* slot = io_connection.GetEnvironment().GetDriver().GetDescriptorSlot(in_handle);
        // Closed first, the descriptor takes no new user: a statement takes it by its value.
        if (!closing.Close(slot))
        {
            return Outcome::REFUSED;
        }
        for (IDescriptorDeleteListener* user : descriptor->GetListeners())
        {
            if (!closing.Close(user->GetListenerSlot()))
            {
                return Outcome::REFUSED;
            }
        }
        closing.Kill(slot);
        freed = io_connection.RemoveDescriptor(descriptor);
    }
    // Tells its users, which take their implicit descriptors again.
    freed.reset();
    io_connection.GetEnvironment().GetDriver().UnregisterAppDescriptor(in_handle);
    return Outcome::FREED;
}

HandleFree::Outcome HandleFree::FreeConnection(Environment& io_environment, HandleValue in_handle)
{
    std::unique_ptr<Connection> freed;
    {
        CriticalSectionLock connections(io_environment.m_lock);
        Connection* connection = HandleFreeLists::FindConnection(io_environment, in_handle);
        if (connection == nullptr)
        {
            return Outcome::UNKNOWN;
        }
        CriticalSectionLock statements(connection->m_statementListLock);
        CriticalSectionLock descriptors(connection->m_descriptorListLock);
        HandleClosing closing;
        if (!HandleFreeLists::CloseConnection(closing, *connection))
        {
            return Outcome::REFUSED;
        }
        closing.KillAll();
        freed = HandleFreeLists::Take(io_environment.m_connections, connection);
    }
    freed.reset();
    io_environment.GetDriver().UnregisterConnection(in_handle);
    return Outcome::FREED;
}

HandleFree::Outcome HandleFree::FreeEnvironment(Driver& io_driver, HandleValue in_handle)
{
    std::unique_ptr<Environment> freed;
    {
        CriticalSectionLock environments(io_driver.m_lock);
        auto* environment = static_cast<Environment*>(io_driver.m_environments.Find(in_handle));
        if (environment == nullptr)
        {
            return Outcome::UNKNOWN;
        }
        CriticalSectionLock connections(environment->m_lock);
        HandleClosing closing;
        if (!environment->m_connections.empty())
        {
            return Outcome::HAS_CONNECTIONS;
        }
        if (!closing.Close(environment->GetSlot()))
        {
            return Outcome::REFUSED;
        }
        closing.KillAll();
        freed = HandleFreeLists::Take(io_driver.m_environmentList, environment);
        if (io_driver.m_environmentList.empty())
        {
            io_driver.ReleaseEnvironmentUse();
        }
    }
    freed.reset();
    io_driver.m_environments.Unregister(in_handle);
    return Outcome::FREED;
}

bool HandleFree::FreeStatementsOf(Connection& io_connection, bool in_closesCursors)
{
    std::vector<std::unique_ptr<Statement>> freed;
    {
        CriticalSectionLock statements(io_connection.m_statementListLock);
        HandleClosing closing;
        if (!HandleFreeLists::CloseStatements(closing, io_connection))
        {
            return false;
        }
        closing.KillAll();
        freed.swap(io_connection.m_statements);
    }
    // Off the list, so that the cursors close and the counts change under no lock of the list's:
    // the connection's counts are taken after the list elsewhere.
    uint64_t openCursors = 0;
    for (const std::unique_ptr<Statement>& statement : freed)
    {
        if (in_closesCursors && statement->HasOpenCursor())
        {
            statement->SQLCloseCursor();
        }
        openCursors += statement->HasOpenCursor() ? 1 : 0;
    }
    io_connection.m_tracker->RemoveOpenCursors(openCursors);
    io_connection.m_tracker->RemoveStatements(freed.size());
    Driver& driver = io_connection.GetEnvironment().GetDriver();
    for (std::unique_ptr<Statement>& statement : freed)
    {
        const HandleValue handle = statement->GetHandle();
        statement.reset();
        driver.UnregisterStatement(handle);
    }
    return true;
}

bool HandleFree::HasStatementInCall(Connection& io_connection)
{
    CriticalSectionLock statements(io_connection.m_statementListLock);
    return std::any_of(io_connection.m_statements.begin(), io_connection.m_statements.end(),
                       [](const std::unique_ptr<Statement>& in_statement) { return in_statement->IsCounted(); });
}

bool HandleFree::TakeEnvironments(Driver& io_driver, std::vector<std::unique_ptr<Environment>>& out_environments)
{
    CriticalSectionLock environments(io_driver.m_lock);
    HandleClosing closing;
    for (const std::unique_ptr<Environment>& environment : io_driver.m_environmentList)
    {
        // A handle's lists change only in calls on it: once its slot is closed, each list is
        // read under its lock and left, so that no more than a few locks are held at once.
        if (!closing.Close(environment->GetSlot()))
        {
            return false;
        }
        CriticalSectionLock connections(environment->m_lock);
        for (const std::unique_ptr<Connection>& connection : environment->m_connections)
        {
            if (!closing.Close(connection->GetSlot()))
            {
                return false;
            }
            CriticalSectionLock statements(connection->m_statementListLock);
            CriticalSectionLock descriptors(connection->m_descriptorListLock);
            if (!HandleFreeLists::CloseStatements(closing, *connection) ||
                !HandleFreeLists::CloseDescriptors(closing, *connection))
            {
                return false;
            }
        }
    }
    closing.KillAll();
    out_environments.swap(io_driver.m_environmentList);
    if (!out_environments.empty())
    {
        io_driver.ReleaseEnvironmentUse();
    }
    return true;
}

SQLRETURN HandleFree::PostCurrentFailure(Driver& io_driver, SQLSMALLINT in_handleType, SQLHANDLE in_handle,
                                         DSI::ILogger* io_log, const char* in_class, const char* in_method)
{
    HandleEntry entry;
    DiagManager* diagnostics = io_driver.GetDiagManager(
        in_handleType, static_cast<HandleValue>(reinterpret_cast<uintptr_t>(in_handle)), entry);
    if (diagnostics == nullptr)
    {
        return FailurePoster::LogCurrentFailure(io_log, in_class, in_method);
    }
    try
    {
        throw;
    }
    catch (const Refusal& e)
    {
        diagnostics->PostErrorBeside(e);
        return FailurePoster::LogCurrentFailure(io_log, in_class, in_method);
    }
    catch (...)
    {
        // The records of a task not yet collected are its call's: the failure goes beside them.
        if (!HasPendingTask(in_handleType, entry.GetObject()))
        {
            diagnostics->Clear();
        }
        return FailurePoster::PostCurrentFailure(*diagnostics, io_log, in_class, in_method);
    }
}

} // namespace ODBC
} // namespace Orvik
