/*
 * Keeps S7 across later SQLExtendedFetch calls by passing no next state to the shared extended
 * fetch, which closes the cursor only on cancellation.
 */
#include "ODBC/States/StatementState7.h"

namespace Orvik {
namespace ODBC {

StatementStateResult StatementState7::DoSQLExtendedFetch(SQLUSMALLINT in_orientation,
                                                         SQLLEN in_offset,
                                                         SQLULEN* out_rowCount,
                                                         SQLUSMALLINT* out_rowStatus)
{
    return ExtendedFetch(in_orientation, in_offset, out_rowCount, out_rowStatus, nullptr);
}

} // namespace ODBC
} // namespace Orvik
