#pragma once

#include "ODBC/Handles/HandleEntry.h"
#include "ODBC/Handles/HandleGenerator.h"
#include "Support/IndexedList.h"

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
/// A free of a handle begins with its claim (HandleEntry::Claim, made by the driver's Claim
/// lookups): it counts the free as a call on the handle, so that neither the handle nor those it
/// belongs to go meanwhile, and any other free of the handle waits for this one's decision. Each
/// free then takes the locks of the lists it changes, closes the slot of every handle it takes
/// away and of every handle it must hold still meanwhile (HandleClosing), and decides:
/// - refused, when one of those slots counts a call (one that came in by the handle's value, or
///   a task not yet collected): the slots open again and nothing else was touched; the caller
///   posts a Refusal (HY010) on the handle it was asked to free;
/// - waits and tries again, when another free holds one of those slots: it lets go of every slot
///   and lock first, and the other free never waits for it (a free holds only handles that belong
///   to the one it frees, and none of those ever holds the handle that frees it);
/// - or freed, the point of no return: the slots are killed, so that no call finds the handles
///   again, each handle lets go of the others it used, all under the lists' locks, then the
///   objects are destroyed, the claim ends and the values go back.
/// Nothing before the decision needs undoing, and no handle is hidden meanwhile: a call that
/// meets a closed slot waits for the decision. A statement or descriptor that is being destroyed
/// still uses its connection: from its decision until then, its free is under way on the
/// connection, whose own free meets its claimed slot and waits for it as for a free that still
/// decides (the driver's teardown, meeting it, leaves everything alive).
class HandleFree
{
public:
    HandleFree() = delete;

    enum class Outcome
    {
        FREED,
        /// A call is counted on one of the handles: the caller throws a Refusal.
        REFUSED,
        /// An environment that still has connections.
        HAS_CONNECTIONS,
        /// The claimed handle is not one of that kind of the parent.
        UNKNOWN
    };

    /// Frees the statement io_claim claimed, one of io_connection's, with its implicit
    /// descriptors; it stops using the explicit descriptors it used. The claim ends with the free.
    static Outcome FreeStatement(Connection& io_connection, HandleEntry& io_claim);

    /// Frees the explicit descriptor io_claim claimed, one of io_connection's; the statements that
    /// use it take their implicit descriptors again, held still meanwhile, so that a call on one
    /// of them refuses the free too. The claim ends with the free.
    static Outcome FreeDescriptor(Connection& io_connection, HandleEntry& io_claim);

    /// Frees the connection io_claim claimed, one of io_environment's, with its statements and
    /// descriptors. The environment's last connection gone, the caller returns it to its
    /// allocated state. The claim ends with the free.
    static Outcome FreeConnection(Environment& io_environment, HandleEntry& io_claim);

    /// Frees the environment io_claim claimed; refused while a connection is allocated on it, as
    /// ODBC asks. The claim ends with the free.
    static Outcome FreeEnvironment(Driver& io_driver, HandleEntry& io_claim);

    /// Frees every statement of io_connection for its disconnect, first closing the cursors still
    /// open when in_closesCursors, and takes no statement until the connection connects again;
    /// false when refused. The caller holds the connection's lock.
    static bool FreeStatementsOf(Connection& io_connection, bool in_closesCursors);

    /// Whether a call is counted on one of io_connection's statements now: a disconnect refuses
    /// at once rather than wait for the connection's lock, which such a call may hold long.
    static bool HasStatementInCall(Connection& io_connection);

    /// Takes every environment off io_driver's list for its teardown, with every handle under
    /// them killed; false, with everything left as it was, while any of them counts a call or a
    /// free.
    static bool TakeEnvironments(Driver& io_driver,
                                 Support::IndexedList<std::unique_ptr<Environment>>& out_environments);

    /// Makes the exception being handled the record of the handle of type in_handleType that
    /// in_claim claimed, and logs it as in_method's: how a free that failed reports on the handle
    /// it was asked to free. A Refusal goes beside the records of the call it met; another failure
    /// replaces the handle's records, unless a task not yet collected owns them. It takes no lock
    /// of the handle's, whose call may be why the free was refused. Returns SQL_ERROR; call it
    /// only from a catch block.
    static SQLRETURN PostCurrentFailure(SQLSMALLINT in_handleType,
                                        const HandleEntry& in_claim,
                                        DSI::ILogger* io_log,
                                        const char* in_class,
                                        const char* in_method);
};

} // namespace ODBC
} // namespace Orvik
