/*
 * Holds the statement-side state shared by every query manager: the cursor over the current result
 * and the rowset size last given to the data-store statement. Subclasses supply the current
 * result. CreateCursor builds a forward-only cursor over that result, and Fetch makes one on
 * demand before delegating to it. The data-store statement's rowset-size property is rewritten
 * only when a fetch asks for a different size. CloseCursor drops the cursor, so the next fetch
 * builds a fresh one over whatever result is current then.
 */
#include "ODBC/Queries/QueryManager.h"

#include "DSI/Client/IResult.h"
#include "DSI/DSIConnection.h"
#include "DSI/DSIDriver.h"
#include "DSI/DSIEnvironment.h"
#include "DSI/DSIStatement.h"
#include "DSI/StatementPropertyKey.h"
#include "ODBC/Attributes/StatementAttributes.h"
#include "ODBC/Cursors/ForwardCursor.h"
#include "ODBC/Descriptors/AppDescriptorBase.h"
#include "ODBC/Diagnostics/DiagManager.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/Handles/Statement.h"
#include "Support/AttributeData.h"
#include "Support/ErrorException.h"

#include <sqlext.h>

namespace Orvik {
namespace ODBC {

using namespace Support;

// The rowset size is read from the data-store statement once here, so Fetch can compare against it
// without querying the property on every call.
QueryManager::QueryManager(Statement& io_statement)
    : m_statement(io_statement),
      m_rowsetSize(io_statement.GetDSIStatement().GetProperty(DSI::STMT_PROP_ROWSET_SIZE)->GetUIntNativeValue())
{
}

QueryManager::~QueryManager() = default;

const DSI::IColumns* QueryManager::GetDescribedColumns()
{
    DSI::IResult* result = GetCurrentResult();
    // When there is no current result, there are no described columns either.
    return result != nullptr ? result->GetSelectColumns() : nullptr;
}

bool QueryManager::MoveToNextResult()
{
    // The base defaults are no further results and no parameter markers; SqlQueryManager overrides
    // both.
    return false;
}

uint16_t QueryManager::GetNumParams()
{
    return 0;
}

void QueryManager::CreateCursor()
{
    DSI::IResult* result = GetCurrentResult();
    if (result == nullptr)
    {
        throw ODBCInternalException(u"NoMoreDataToFetch");
    }
    StatementAttributes& attributes = m_statement.GetAttributes();
    // Only forward-only cursors can be built; any other SQL_ATTR_CURSOR_TYPE value throws before a
    // cursor exists.
    if (attributes.GetValue(SQL_ATTR_CURSOR_TYPE) != SQL_CURSOR_FORWARD_ONLY)
    {
        throw ODBCInternalException(u"InvalidCursorType");
    }
    DSI::DSIDriver* driver = m_statement.GetDSIStatement().GetParentConnection()->GetParentEnvironment()->GetParentDriver();
    const int16_t retrievalOrder = driver->GetProperty(DSI::DRIVER_PROP_GETDATA_EXTENSIONS)->GetInt16Value();
    // Bookmarks are enabled only for SQL_UB_VARIABLE. The last argument is true unless the
    // driver's GETDATA_EXTENSIONS property reads exactly 1.
    m_cursor = std::make_unique<ForwardCursor>(m_statement, *result, m_statement.GetDiagManager(),
                                               attributes.GetValue(SQL_ATTR_USE_BOOKMARKS) == SQL_UB_VARIABLE,
                                               retrievalOrder != 1);
}

SQLRETURN QueryManager::Fetch(SQLSMALLINT in_orientation,
                              SQLLEN in_offset,
                              uint64_t in_rowsetSize,
                              SQLUSMALLINT* out_rowStatus,
                              SQLULEN* out_rowsFetched)
{
    AppDescriptorBase& ard = m_statement.GetCurrentARD();
    if (!m_cursor)
    {
        CreateCursor();
    }
    // The data store may clamp the requested size. When ClampPropertyValue returns a value, that
    // value is stored; otherwise the request is stored as given. m_rowsetSize keeps the requested
    // size either way. For example, if 100 is asked and clamped to 50, the property becomes 50,
    // and a later fetch of 100 skips this block.
    if (in_rowsetSize != m_rowsetSize)
    {
        DSI::DSIStatement& dataStore = m_statement.GetDSIStatement();
        std::unique_ptr<AttributeData> size(AttributeData::MakeNewUIntNativeAttributeData(in_rowsetSize));
        std::unique_ptr<AttributeData> bound = dataStore.ClampPropertyValue(DSI::STMT_PROP_ROWSET_SIZE, *size);
        dataStore.SetProperty(DSI::STMT_PROP_ROWSET_SIZE, bound ? std::move(bound) : std::move(size));
        m_rowsetSize = in_rowsetSize;
    }
    // The cursor always receives in_rowsetSize itself, not any clamped value, together with the
    // ARD read at the start of this call.
    return m_cursor->FetchRows(in_orientation, in_offset, in_rowsetSize, ard, out_rowStatus, out_rowsFetched);
}

void QueryManager::CloseCursor()
{
    m_cursor.reset();
}

uint64_t QueryManager::GetRowNumber()
{
    if (!m_cursor)
    {
        // Without a cursor there is no row to number, so this reports invalid cursor state (24000)
        // instead of returning a number.
        throw ErrorException(DIAG_INVALID_CURSOR_STATE, ODBC_COMPONENT_ID, u"InvalidCursorPos", -1, -1);
    }
    return m_cursor->GetRowNumber();
}

bool QueryManager::IsOnRow() const
{
    // The result is false when no cursor exists, so callers need no null check first.
    return m_cursor && m_cursor->IsOnRow();
}

} // namespace ODBC
} // namespace Orvik
