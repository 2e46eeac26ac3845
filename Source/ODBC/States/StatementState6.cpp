/*
 * Keeps S6 across later fetches: passing no next state leaves the state unchanged unless a
 * cancellation closes the cursor.
 */
#include "ODBC/States/StatementState6.h"

#include <sqlext.h>

namespace Orvik {
namespace ODBC {

StatementStateResult StatementState6::DoSQLFetch()
{
    return Fetch(SQL_FETCH_NEXT, 0, nullptr);
}

StatementStateResult StatementState6::DoSQLFetchScroll(SQLSMALLINT in_orientation, SQLLEN in_offset)
{
    return Fetch(in_orientation, in_offset, nullptr);
}

} // namespace ODBC
} // namespace Orvik
