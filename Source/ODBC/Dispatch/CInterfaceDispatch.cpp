/*
 * Defines one dispatcher per dispatched function by building a constant table of type-erased
 * operations from that function's description type NAMECall. The description gives the Handle,
 * Args, Task, Call, CopiesOutputs and TaskName. Dispatcher::Dispatch gets the table with the raw
 * argument pointer. The table's functions cast the void pointers back to that function's own
 * handle and argument types, so each table suits only its own function. Connection functions enter
 * through the connection registry; all others enter through the statement registry.
 */
#include "ODBC/Dispatch/CInterface.h"

#include "ODBC/Dispatch/DispatchedCalls.h"
#include "ODBC/Dispatch/Dispatcher.h"
#include "ODBC/Handles/Connection.h"
#include "ODBC/Handles/Statement.h"
#include "ODBC/Tasks/CallTask.h"
#include "ODBC/Tasks/CatalogTask.h"
#include "ODBC/Tasks/ConnectionStringTask.h"
#include "ODBC/Tasks/SQLColAttributeTask.h"
#include "ODBC/Tasks/SQLConnectTask.h"
#include "ODBC/Tasks/SQLDescribeColTask.h"
#include "ODBC/Tasks/StatementTextTask.h"

#include <memory>
#include <type_traits>

namespace Orvik {
namespace ODBC {

namespace {

// The overload is picked by a null pointer of the handle type, so the registry is chosen at
// compile time; a Handle other than Connection or Statement does not compile.
HandleEntry EnterHandle(Connection*, SQLHANDLE in_handle, const char* in_functionName)
{
    return CInterface::EnterConnection(in_handle, in_functionName);
}

HandleEntry EnterHandle(Statement*, SQLHANDLE in_handle, const char* in_functionName)
{
    return CInterface::EnterStatement(in_handle, in_functionName);
}

/// The dispatcher's operations for the function F describes.
template <class F>
struct OperationsOf
{
    using Handle = typename F::Handle;
    using Args = typename F::Args;
    using Task = typename F::Task;

    static HandleEntry Enter(SQLHANDLE in_handle, const char* in_functionName)
    {
        return EnterHandle(static_cast<Handle*>(nullptr), in_handle, in_functionName);
    }

    static ODBCHandle& HandleOf(void* io_object) { return *static_cast<Handle*>(io_object); }

    static DiagManager& GetDiagnostics(ODBCHandle& io_handle) { return static_cast<Handle&>(io_handle).GetDiagManager(); }

    static SQLRETURN Call(ODBCHandle& io_handle, void* io_args)
    {
        return F::Call(static_cast<Handle&>(io_handle), *static_cast<const Args*>(io_args));
    }

    static SQLRETURN Collect(ODBCTask& io_task, void* io_args)
    {
        // A task holding output strings copies them into this call's buffers and returns its
        // result; any other task gives back its stored result alone.
        if constexpr (F::CopiesOutputs)
        {
            // IsOwnTask let only a task of this very form through.
            return static_cast<Task&>(io_task).CopyOutputStrings(*static_cast<const Args*>(io_args));
        }
        return io_task.GetResult();
    }

    static std::unique_ptr<ODBCTask> MakeTask(ODBCHandle& io_handle, void* io_args)
    {
        return std::make_unique<Task>(static_cast<Handle&>(io_handle), *static_cast<const Args*>(io_args));
    }

    static bool IsOwnTask(const ODBCTask& in_task)
    {
        if constexpr (std::is_void<Task>::value)
        {
            // A function that never runs as a task never counts any pending task as its own.
            return false;
        }
        else if constexpr (F::CopiesOutputs)
        {
            // The other form's task holds its outputs in the other character type: collected
            // here, they would be lost while the call reported success.
            return dynamic_cast<const Task*>(&in_task) != nullptr;
        }
        else
        {
            // Otherwise a match on F::TaskName is enough, since there are no converted outputs to
            // lose.
            return in_task.IsOf(F::TaskName);
        }
    }

    /// Null for the functions that never run as a task.
    static constexpr auto GetTaskMaker()
    {
        using Maker = std::unique_ptr<ODBCTask> (*)(ODBCHandle&, void*);
        if constexpr (std::is_void<Task>::value)
        {
            // A null maker marks the function as one that always runs at once, even in
            // asynchronous mode.
            return Maker(nullptr);
        }
        else
        {
            return Maker(&MakeTask);
        }
    }
};

// A function on a Connection is marked CONNECTION; every other Handle type is marked STATEMENT.
template <class F>
constexpr Dispatcher::Operations OPERATIONS = {
    std::is_same<typename F::Handle, Connection>::value ? Dispatcher::HandleKind::CONNECTION
                                                          : Dispatcher::HandleKind::STATEMENT,
    &OperationsOf<F>::Enter,
    &OperationsOf<F>::HandleOf,
    &OperationsOf<F>::GetDiagnostics,
    &OperationsOf<F>::Call,
    OperationsOf<F>::GetTaskMaker(),
    &OperationsOf<F>::Collect,
    &OperationsOf<F>::IsOwnTask,
};

} // namespace

// Each generated dispatcher passes its typed argument pointer, together with its own function's
// table, to Dispatcher::Dispatch, which returns it to that table's functions as void*.
#define ORVIK_DEFINE_DISPATCHER(NAME)                                                                          \
    SQLRETURN CInterface::Dispatch##NAME(const char* in_functionName, SQLHANDLE in_handle, NAME##Args* in_args) \
    {                                                                                                         \
        return Dispatcher::Dispatch(in_functionName, in_handle, in_args, OPERATIONS<NAME##Call>);         \
    }
ORVIK_DISPATCHED_FUNCTIONS(ORVIK_DEFINE_DISPATCHER)
#undef ORVIK_DEFINE_DISPATCHER

} // namespace ODBC
} // namespace Orvik
