#pragma once

#include "ODBC/Handles/HandleGenerator.h"

#include <sql.h>

#include <memory>
#include <vector>

namespace Orvik {

namespace DSI {
class ILogger;
}

namespace ODBC {

class Connection;
class Driver;
class Environment;

/// The one road by which handles go away: the frees of statements, descriptors, connections and
/// environments, the statements a disconnect frees, and the driver's teardown.
///
/// Each free takes the locks of the lists it changes, then closes the slot of every handle it
/// takes away and of every handle it must hold still meanwhile (HandleClosing), and decides:
/// - refused, when one of those slots counts a call (one that came in by the handle's value, or
///   a task not yet collected) or another free holds it: the slots open again and nothing else
///   was touched; the caller posts HY010 on the handle it was asked to free;
/// - or freed, the point of no return: the slots are killed, so that no call finds the handles
///   again, and the objects are taken off their lists, destroyed, and their values given back.
/// Nothing before the decision needs undoing, and no handle is hidden meanwhile: a call that
/// meets a closed slot waits for the decision.
class HandleFree
{
public:
    HandleFree() = delete;

    enum class Outcome
    {
        FREED,
        /// A call is counted on one of the handles: Refuse.
        REFUSED,
        /// An environment that still has connections.
        HAS_CONNECTIONS,
        /// The value names no handle of that kind of the parent.
        UNKNOWN
    };

    /// The failure of a free refused because a call is counted on a handle it takes away: HY010.
    /// Posted on the freed handle beside that call's records (DiagManager::PostErrorBeside), it
    /// does not change the call's outcome.
    class Refusal;

    /// Throws Refusal.
    [[noreturn]] static void Refuse();

    /// Frees the statement in_handle of io_connection, with its implicit descriptors.
    static Outcome FreeStatement(Connection& io_connection, HandleValue in_handle);

    /// Frees the explicit descriptor in_handle of io_connection; the statements that use it
    /// take their implicit descriptors again, held still meanwhile, so that a call on one of them
    /// refuses the free too.
    static Outcome FreeDescriptor(Connection& io_connection, HandleValue in_handle);

    /// Frees the connection in_handle of io_environment with its statements and descriptors. The
    /// environment's last connection gone, the caller returns it to its allocated state.
    static Outcome FreeConnection(Environment& io_environment, HandleValue in_handle);

    /// Frees the environment in_handle of io_driver; refused while a connection is allocated on
    /// it, as ODBC asks.
    static Outcome FreeEnvironment(Driver& io_driver, HandleValue in_handle);

    /// Frees every statement of io_connection for its disconnect, first closing the cursors still
    /// open when in_closesCursors; false when refused. The caller holds the connection's lock.
    static bool FreeStatementsOf(Connection& io_connection, bool in_closesCursors);

    /// Whether a call is counted on one of io_connection's statements now: a disconnect refuses
    /// at once rather than wait for the connection's lock, which such a call may hold long.
    static bool HasStatementInCall(Connection& io_connection);

    /// Takes every environment off io_driver's list for its teardown, with every handle under
    /// them killed; false, with everything left as it was, while any of them counts a call.
    static bool TakeEnvironments(Driver& io_driver, std::vector<std::unique_ptr<Environment>>& out_environments);

    /// Makes the exception being handled the one record of io_driver's handle of type
    /// in_handleType and value in_handle, when it is still there, and logs it as in_method's:
    /// how a free that failed reports on the handle it was asked to free. A Refusal goes beside
    /// the records of the call that caused it. It takes no lock of the handle's, whose call may
    /// be why the free was refused. Returns SQL_ERROR; call it only from a catch block.
    static SQLRETURN PostCurrentFailure(Driver& io_driver,
                                        SQLSMALLINT in_handleType,
                                        SQLHANDLE in_handle,
                                        DSI::ILogger* io_log,
                                        const char* in_class,
                                        const char* in_method);
};

} // namespace ODBC
} // namespace Orvik
