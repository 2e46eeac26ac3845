/*
 * Backs a statement whose SQL is prepared by a DSI query executor, which this class owns. Current
 * results and moving to the next one go through the executor's result set, and parameter counting
 * and cancelling also go to the executor. The result the executor held at construction is shared
 * and kept, so column descriptions remain available when no current result exists.
 */
#include "ODBC/Queries/SqlQueryManager.h"

#include "DSI/Client/DSIResults.h"
#include "DSI/Client/IResult.h"
#include "DSI/DSILog.h"
#include "DSI/IQueryExecutor.h"
#include "ODBC/Handles/Statement.h"
#include "Support/ErrorException.h"

namespace Orvik {
namespace ODBC {

// m_executor is declared before m_described, so it is already initialized when the executor's
// current result is shared here. A null executor leaves m_described null.
SqlQueryManager::SqlQueryManager(std::unique_ptr<DSI::IQueryExecutor> in_executor, Statement& io_statement)
    : QueryManager(io_statement),
      m_executor(std::move(in_executor)),
      m_described(m_executor != nullptr ? m_executor->GetResults().ShareCurrentResult() : nullptr),
      m_context(m_executor.get(), &io_statement)
{
}

SqlQueryManager::~SqlQueryManager()
{
    // The cursor lives in the base class, whose members are destroyed after this class's. Closing
    // it here ensures it goes before the executor and the results it reads from.
    CloseCursor();
}

DSI::IResult* SqlQueryManager::GetCurrentResult()
{
    return m_executor->GetResults().GetCurrentResult();
}

const DSI::IColumns* SqlQueryManager::GetDescribedColumns()
{
    DSI::IResult* result = GetCurrentResult();
    if (result == nullptr)
    {
        // With no current result, the columns fall back to the result held when the executor was
        // created.
        result = m_described.get();
    }
    return result != nullptr ? result->GetSelectColumns() : nullptr;
}

bool SqlQueryManager::MoveToNextResult()
{
    if (GetCursor() != nullptr)
    {
        // The cursor is built over the current result, so it is closed before the executor moves
        // past that result.
        CloseCursor();
    }
    return m_executor->GetResults().MoveToNext();
}

uint16_t SqlQueryManager::GetNumParams()
{
    return m_executor->GetNumParams();
}

void SqlQueryManager::Cancel()
{
    // Another thread may be executing: only the executor's own cancel is safe to call now; the
    // executing thread resets the execution context itself.
    try
    {
        m_executor->CancelExecute();
    }
    catch (const Support::ErrorException& e)
    {
        // The error is logged only when the statement has a log; otherwise the cancel failure is
        // dropped, and in either case nothing propagates.
        if (DSI::DSILog* log = m_statement.GetLog())
        {
            log->LogErrorException("Orvik::ODBC", "SqlQueryManager", "Cancel", e);
        }
    }
}

} // namespace ODBC
} // namespace Orvik
