#include "ODBC/Handles/HandleFree.h"

#include "ODBC/Descriptors/ExplicitAppDescriptor.h"
#include "ODBC/Diagnostics/DiagManager.h"
#include "ODBC/Diagnostics/FailurePoster.h"
#include "ODBC/Diagnostics/Refusal.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Handles/Connection.h"
#include "ODBC/Handles/ConnectionStateTracker.h"
#include "ODBC/Handles/Environment.h"
#include "ODBC/Handles/HandleClosing.h"
#include "ODBC/Handles/Statement.h"
#include "Support/CriticalSectionLock.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace Orvik
{
namespace ODBC
{

using namespace Support;

namespace
{

/// How an attempt at a free ended: decided, or empty when it met another free's slot, let go of
/// everything, and must wait for that free's decision and try again.
using Attempt = std::optional<HandleFree::Outcome>;

/// The end of an attempt whose close failed.
Attempt Failed(const HandleClosing& in_closing)
{
    return in_closing.IsHeld() ? Attempt() : Attempt(HandleFree::Outcome::REFUSED);
}

/// Runs in_attempt (HandleClosing& -> Attempt), which takes its locks and closes its slots in the
/// closing it is given, until it decides. An attempt that has to wait lets go of its locks by
/// returning, of its slots here, and then waits for the free that held one of them.
template <typename Try>
HandleFree::Outcome UntilDecided(Try in_attempt)
{
    for (;;)
    {
        HandleClosing closing;
        if (const Attempt outcome = in_attempt(closing))
        {
            return *outcome;
        }
        closing.ReopenAll();
        closing.WaitForHolder();
    }
}

/// Closes each of in_slots, the one the free claimed (null for none) as claimed.
bool CloseAll(HandleClosing& io_closing, const std::vector<HandleSlot*>& in_slots, const HandleSlot* in_claimed)
{
    return std::all_of(in_slots.begin(), in_slots.end(), [&](HandleSlot* io_slot) {
        return io_slot != nullptr && io_slot == in_claimed ? io_closing.CloseClaimed(io_slot) : io_closing.Close(io_slot);
    });
}

DiagManager& DiagnosticsOf(SQLSMALLINT in_handleType, void* in_object)
{
    switch (in_handleType)
    {
    case SQL_HANDLE_ENV:
        return static_cast<Environment*>(in_object)->GetDiagManager();
    case SQL_HANDLE_DBC:
        return static_cast<Connection*>(in_object)->GetDiagManager();
    case SQL_HANDLE_STMT:
        return static_cast<Statement*>(in_object)->GetDiagManager();
    default:
        return static_cast<Descriptor*>(in_object)->GetDiagManager();
    }
}

HandleValue ValueOf(const HandleEntry& in_claim)
{
    return in_claim.GetSlot()->GetHandle();
}

/// What a free that went ahead does once it has let go of the lists: destroys io_freed, ends
/// io_claim, and only then gives the value back (in_release), so that it is never issued again
/// while the object or the claim is still there.
template <typename Object, typename Release>
void Destroy(std::unique_ptr<Object>& io_freed, HandleEntry& io_claim, Release in_release)
{
    io_freed.reset();
    io_claim.Release();
    in_release();
}

} // namespace

/// What HandleFree reaches in the objects' lists; each function is called with the list's lock
/// held by the caller.
class HandleFreeLists
{
public:
    static bool CloseStatements(HandleClosing& io_closing, Connection& io_connection)
    {
        return std::all_of(io_connection.m_statements.begin(), io_connection.m_statements.end(),
                           [&](const std::unique_ptr<Statement>& in_statement)
                           { return CloseAll(io_closing, in_statement->GetSlots(), nullptr); });
    }

    static bool CloseDescriptors(HandleClosing& io_closing, Connection& io_connection)
    {
        Driver& driver = io_connection.GetEnvironment().GetDriver();
        return std::all_of(io_connection.m_descriptors.begin(), io_connection.m_descriptors.end(),
                           [&](const std::unique_ptr<ExplicitAppDescriptor>& in_descriptor)
                           { return io_closing.Close(driver.GetDescriptorSlot(in_descriptor->GetHandle())); });
    }

    /// The statements of io_connection that use in_descriptor: its listeners (statements all),
    /// each taken only once found on the list, which the caller holds.
    static std::vector<Statement*> UsersOf(Connection& io_connection, ExplicitAppDescriptor& in_descriptor)
    {
        std::vector<Statement*> users;
        for (IDescriptorDeleteListener* listener : in_descriptor.GetListeners())
        {
            Statement* statement = static_cast<Statement*>(listener);
            if (io_connection.m_statements.Contains(statement))
            {
                users.push_back(statement);
            }
        }
        return users;
    }

    /// Takes in_statement, killed, off io_connection's list, once it has let go of the explicit
    /// descriptors it used: a descriptor's free, which holds the list, never meets it again.
    static std::unique_ptr<Statement> TakeStatement(Connection& io_connection, Statement* in_statement)
    {
        in_statement->DetachAppDescriptors();
        return io_connection.m_statements.Take(in_statement);
    }

    /// Counts out in_statements, taken off io_connection's list: called under no lock of the
    /// list's, since the connection's counts are taken after it elsewhere.
    static void CountOut(Connection& io_connection, uint64_t in_statements, uint64_t in_openCursors)
    {
        io_connection.m_tracker->RemoveOpenCursors(in_openCursors);
        io_connection.m_tracker->RemoveStatements(in_statements);
    }

    /// The statement io_claim claimed, when it is on io_connection's list.
    static Statement* FindStatement(Connection& io_connection, const HandleEntry& io_claim)
    {
        return Find(io_connection.m_statements, static_cast<Statement*>(io_claim.GetObject()));
    }

    /// The explicit descriptor io_claim claimed, when it is on io_connection's list.
    static ExplicitAppDescriptor* FindDescriptor(Connection& io_connection, const HandleEntry& io_claim)
    {
        // The claim keeps the descriptor, explicit or not, from going meanwhile.
        Descriptor* descriptor = static_cast<Descriptor*>(io_claim.GetObject());
        return descriptor->IsExplicit()
                   ? Find(io_connection.m_descriptors, static_cast<ExplicitAppDescriptor*>(descriptor))
                   : nullptr;
    }

    static Connection* FindConnection(Environment& io_environment, const HandleEntry& io_claim)
    {
        return Find(io_environment.m_connections, static_cast<Connection*>(io_claim.GetObject()));
    }

    static Environment* FindEnvironment(Driver& io_driver, const HandleEntry& io_claim)
    {
        return Find(io_driver.m_environmentList, static_cast<Environment*>(io_claim.GetObject()));
    }

    /// Notes in_slot, claimed by a free of one of io_connection's statements or descriptors that
    /// is about to go ahead; called under the statement list's lock.
    static void AddFreeUnderWay(Connection& io_connection, HandleSlot* in_slot)
    {
        io_connection.m_freesUnderWay.Add(std::move(in_slot));
    }

    static void TakeFreeUnderWay(Connection& io_connection, HandleSlot* in_slot)
    {
        CriticalSectionLock statements(io_connection.m_statementListLock);
        io_connection.m_freesUnderWay.Take(in_slot);
    }

    /// Closes the slots of the frees under way on io_connection: each is claimed, so the close
    /// meets it as a free that holds it, and waits for its end as for one still deciding.
    static bool CloseFreesUnderWay(HandleClosing& io_closing, Connection& io_connection)
    {
        return std::all_of(io_connection.m_freesUnderWay.begin(), io_connection.m_freesUnderWay.end(),
                           [&](HandleSlot* io_slot) { return io_closing.Close(io_slot); });
    }

private:
    /// in_object when it is on in_objects, else null. The object a claim names is the one
    /// registered under the claimed value, which lives while the claim does.
    template <typename Object>
    static Object* Find(const IndexedList<std::unique_ptr<Object>>& in_objects, Object* in_object)
    {
        return in_objects.Contains(in_object) ? in_object : nullptr;
    }
};

namespace
{

/// A free of one of a connection's statements or descriptors that goes ahead, from before its
/// point of no return until it has destroyed what it took off the connection's lists: the
/// statement or descriptor still uses the connection meanwhile (its attributes listen to the
/// connection's, its counts go back through it), so the connection's free meets the free's
/// claimed slot as it meets a free still deciding, and waits.
class FreeUnderWay
{
public:
    FreeUnderWay(Connection& io_connection, HandleSlot* in_claimed) : m_connection(io_connection), m_claimed(in_claimed)
    {
    }

    ~FreeUnderWay() { End(); }

    FreeUnderWay(const FreeUnderWay&) = delete;
    FreeUnderWay& operator=(const FreeUnderWay&) = delete;

    /// Under the statement list's lock, before the kill: it may run out of memory.
    void Begin()
    {
        HandleFreeLists::AddFreeUnderWay(m_connection, m_claimed);
        m_isBegun = true;
    }

    /// The last the free does with the connection.
    void End()
    {
        if (m_isBegun)
        {
            HandleFreeLists::TakeFreeUnderWay(m_connection, m_claimed);
            m_isBegun = false;
        }
    }

private:
    Connection& m_connection;
    HandleSlot* const m_claimed;
    bool m_isBegun = false;
};

/// Destroy for a statement or descriptor, whose free ends being under way between the end of
/// the object and the end of the claim.
template <typename Object, typename Release>
void Destroy(std::unique_ptr<Object>& io_freed, FreeUnderWay& io_underWay, HandleEntry& io_claim, Release in_release)
{
    io_freed.reset();
    io_underWay.End();
    io_claim.Release();
    in_release();
}

} // namespace

HandleFree::Outcome HandleFree::FreeStatement(Connection& io_connection, HandleEntry& io_claim)
{
    const HandleValue handle = ValueOf(io_claim);
    Driver& driver = io_connection.GetEnvironment().GetDriver();
    std::unique_ptr<Statement> freed;
    FreeUnderWay underWay(io_connection, io_claim.GetSlot());
    const Outcome outcome = UntilDecided([&](HandleClosing& io_closing) -> Attempt {
        CriticalSectionLock statements(io_connection.m_statementListLock);
        Statement* statement = HandleFreeLists::FindStatement(io_connection, io_claim);
        if (statement == nullptr)
        {
            return Outcome::UNKNOWN;
        }
        if (!CloseAll(io_closing, statement->GetSlots(), io_claim.GetSlot()))
        {
            return Failed(io_closing);
        }
        underWay.Begin();
        io_closing.KillAll();
        freed = HandleFreeLists::TakeStatement(io_connection, statement);
        return Outcome::FREED;
    });
    if (outcome == Outcome::FREED)
    {
        HandleFreeLists::CountOut(io_connection, 1, freed->HasOpenCursor() ? 1 : 0);
        Destroy(freed, underWay, io_claim, [&] { driver.UnregisterStatement(handle); });
    }
    return outcome;
}

HandleFree::Outcome HandleFree::FreeDescriptor(Connection& io_connection, HandleEntry& io_claim)
{
    const HandleValue handle = ValueOf(io_claim);
    Driver& driver = io_connection.GetEnvironment().GetDriver();
    std::unique_ptr<ExplicitAppDescriptor> freed;
    FreeUnderWay underWay(io_connection, io_claim.GetSlot());
    const Outcome outcome = UntilDecided([&](HandleClosing& io_closing) -> Attempt {
        // The statement list first, as everywhere: its statements cannot go while it is held.
        CriticalSectionLock statements(io_connection.m_statementListLock);
        CriticalSectionLock descriptors(io_connection.m_descriptorListLock);
        ExplicitAppDescriptor* descriptor = HandleFreeLists::FindDescriptor(io_connection, io_claim);
        if (descriptor == nullptr)
        {
            return Outcome::UNKNOWN;
        }
        // Closed first, the descriptor takes no new user: a statement takes it by its value.
        if (!io_closing.CloseClaimed(io_claim.GetSlot()))
        {
            return Failed(io_closing);
        }
        std::vector<HandleSlot*> users;
        for (Statement* user : HandleFreeLists::UsersOf(io_connection, *descriptor))
        {
            users.push_back(user->GetSlot());
        }
        if (!io_closing.CloseAll(users))
        {
            return Failed(io_closing);
        }
        underWay.Begin();
        io_closing.Kill(io_claim.GetSlot());
        // Its users, held still, take their implicit descriptors again before the list is let go.
        descriptor->DropFromUsers();
        freed = io_connection.RemoveDescriptor(descriptor);
        return Outcome::FREED;
    });
    if (outcome == Outcome::FREED)
    {
        Destroy(freed, underWay, io_claim, [&] { driver.UnregisterAppDescriptor(handle); });
    }
    return outcome;
}

HandleFree::Outcome HandleFree::FreeConnection(Environment& io_environment, HandleEntry& io_claim)
{
    const HandleValue handle = ValueOf(io_claim);
    std::unique_ptr<Connection> freed;
    const Outcome outcome = UntilDecided([&](HandleClosing& io_closing) -> Attempt {
        CriticalSectionLock connections(io_environment.m_lock);
        Connection* connection = HandleFreeLists::FindConnection(io_environment, io_claim);
        if (connection == nullptr)
        {
            return Outcome::UNKNOWN;
        }
        CriticalSectionLock statements(connection->m_statementListLock);
        CriticalSectionLock descriptors(connection->m_descriptorListLock);
        if (!io_closing.CloseClaimed(io_claim.GetSlot()) || !HandleFreeLists::CloseStatements(io_closing, *connection) ||
            !HandleFreeLists::CloseDescriptors(io_closing, *connection) ||
            !HandleFreeLists::CloseFreesUnderWay(io_closing, *connection))
        {
            return Failed(io_closing);
        }
        io_closing.KillAll();
        freed = io_environment.m_connections.Take(connection);
        return Outcome::FREED;
    });
    if (outcome == Outcome::FREED)
    {
        Destroy(freed, io_claim, [&] { io_environment.GetDriver().UnregisterConnection(handle); });
    }
    return outcome;
}

HandleFree::Outcome HandleFree::FreeEnvironment(Driver& io_driver, HandleEntry& io_claim)
{
    const HandleValue handle = ValueOf(io_claim);
    std::unique_ptr<Environment> freed;
    const Outcome outcome = UntilDecided([&](HandleClosing& io_closing) -> Attempt {
        CriticalSectionLock environments(io_driver.m_lock);
        Environment* environment = HandleFreeLists::FindEnvironment(io_driver, io_claim);
        if (environment == nullptr)
        {
            return Outcome::UNKNOWN;
        }
        CriticalSectionLock connections(environment->m_lock);
        if (!environment->m_connections.empty())
        {
            return Outcome::HAS_CONNECTIONS;
        }
        if (!io_closing.CloseClaimed(io_claim.GetSlot()))
        {
            return Failed(io_closing);
        }
        io_closing.KillAll();
        freed = io_driver.m_environmentList.Take(environment);
        if (io_driver.m_environmentList.empty())
        {
            io_driver.ReleaseEnvironmentUse();
        }
        return Outcome::FREED;
    });
    if (outcome == Outcome::FREED)
    {
        Destroy(freed, io_claim, [&] { io_driver.m_environments.Unregister(handle); });
    }
    return outcome;
}

bool HandleFree::FreeStatementsOf(Connection& io_connection, bool in_closesCursors)
{
    IndexedList<std::unique_ptr<Statement>> freed;
    const Outcome outcome = UntilDecided([&](HandleClosing& io_closing) -> Attempt {
        CriticalSectionLock statements(io_connection.m_statementListLock);
        if (!HandleFreeLists::CloseStatements(io_closing, io_connection))
        {
            return Failed(io_closing);
        }
        io_closing.KillAll();
        for (const std::unique_ptr<Statement>& statement : io_connection.m_statements)
        {
            statement->DetachAppDescriptors();
        }
        freed.swap(io_connection.m_statements);
        // An allocation that comes now fails rather than land on a connection going away.
        io_connection.m_isOpenForStatements = false;
        return Outcome::FREED;
    });
    if (outcome != Outcome::FREED)
    {
        return false;
    }
    // Off the list, so that the cursors close and the counts change under no lock of the list's.
    uint64_t openCursors = 0;
    for (const std::unique_ptr<Statement>& statement : freed)
    {
        if (in_closesCursors && statement->HasOpenCursor())
        {
            statement->SQLCloseCursor();
        }
        openCursors += statement->HasOpenCursor() ? 1 : 0;
    }
    HandleFreeLists::CountOut(io_connection, freed.size(), openCursors);
    Driver& driver = io_connection.GetEnvironment().GetDriver();
    while (!freed.empty())
    {
        const HandleValue handle = freed.front()->GetHandle();
        freed.TakeFirst().reset();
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

bool HandleFree::TakeEnvironments(Driver& io_driver, IndexedList<std::unique_ptr<Environment>>& out_environments)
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
                !HandleFreeLists::CloseDescriptors(closing, *connection) ||
                !HandleFreeLists::CloseFreesUnderWay(closing, *connection))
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

SQLRETURN HandleFree::PostCurrentFailure(SQLSMALLINT in_handleType,
                                         const HandleEntry& in_claim,
                                         DSI::ILogger* io_log,
                                         const char* in_class,
                                         const char* in_method)
{
    if (!in_claim)
    {
        return FailurePoster::LogCurrentFailure(io_log, in_class, in_method);
    }
    DiagManager& diagnostics = DiagnosticsOf(in_handleType, in_claim.GetObject());
    // A refusal goes beside the records of the call it met; another failure clears first, which
    // keeps those of a call still running, a task not yet collected among them.
    if (!Refusal::IsCurrent())
    {
        diagnostics.Clear();
    }
    return FailurePoster::PostCurrentFailure(diagnostics, io_log, in_class, in_method);
}

} // namespace ODBC
} // namespace Orvik
