/*
 * Holds the behavior shared by the open-cursor states S5 to S7: fetching, SQLGetData, row-number
 * queries, and the calls that close the cursor or refuse to act while it is open. Every fetch goes
 * through RunFetch, which hands back the state the caller chose, or closes the cursor when the
 * data source reports a cancellation. Closing goes through CloseCursor, which also restores the
 * statement attributes and picks S3 or S1 by whether a prepared text remains. SQLGetData takes its
 * C data wrappers from the shared pool, and the destructor returns them all to it.
 */
#include "ODBC/States/StatementStateCursor.h"

#include "DSI/DSIStatement.h"
#include "DSI/OperationCanceledException.h"
#include "ODBC/Attributes/AttributesBase.h"
#include "ODBC/Attributes/StatementAttributes.h"
#include "ODBC/Cursors/Cursor.h"
#include "ODBC/DataWrappers/CDataWrapper.h"
#include "ODBC/DataWrappers/CDataWrapperPool.h"
#include "ODBC/Descriptors/AppDescriptorBase.h"
#include "ODBC/Descriptors/ImplRowDescriptor.h"
#include "ODBC/Diagnostics/DiagManager.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/Handles/Statement.h"
#include "ODBC/Queries/QueryManager.h"
#include "ODBC/States/StatementState1.h"
#include "ODBC/States/StatementState3.h"
#include "ODBC/States/StatementState4.h"
#include "Support/AttributeData.h"
#include "Support/CriticalSectionLock.h"
#include "Support/ErrorException.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlCTypeUtilities.h"
#include "Support/TypedDataWrapper/TypeConversionInfo.h"

#include <sqlext.h>

namespace Orvik {
namespace ODBC {

using namespace Support;

namespace {

// Keeps the throws below short; each one uses the ODBC component and the same trailing -1 values.
ErrorException Error(DiagState in_state, const char16_t* in_key)
{
    return ErrorException(in_state, ODBC_COMPONENT_ID, in_key, -1, -1);
}

} // namespace

// m_getDataWrapper starts as SQL_C_DEFAULT and is Reset to each SQLGetData call's type, so this
// one wrapper serves every default or ARD-typed call.
StatementStateCursor::StatementStateCursor(Statement& io_statement)
    // The module, and with it the pool, lives as long as any statement.
    : StatementState(io_statement), m_getDataWrapper(CDataWrapperPool::GetInstance()->Acquire(SQL_C_DEFAULT))
{
}

StatementStateCursor::~StatementStateCursor()
{
    // Wrappers go back to the pool only while the pool still exists; column slots that were never
    // filled stay null and are skipped.
    if (CDataWrapperPool* pool = CDataWrapperPool::GetInstance())
    {
        pool->Release(m_getDataWrapper);
        for (std::unique_ptr<CDataWrapper>& wrapper : m_columnWrappers)
        {
            if (wrapper != nullptr)
            {
                pool->Release(wrapper);
            }
        }
    }
}

std::unique_ptr<StatementState> StatementStateCursor::DoSQLCancel()
{
    // A cancel that the statement has flagged as requested gets the base handling.
    if (m_statement.IsCancelRequested())
    {
        return StatementState::DoSQLCancel();
    }
    // Otherwise an ODBC 3 application's SQLCancel leaves the cursor and state as they are.
    if (!IsOdbc2Application())
    {
        return nullptr;
    }
    // For an ODBC 2 application the call acts as SQLCloseCursor, with the warning posted first.
    m_statement.GetDiagManager().PostWarning(DIAG_CANCEL_TREATED_AS_CLOSE, ODBC_COMPONENT_ID, u"CancelTreatedAsCloseWarn",
                                             -1, -1);
    return CloseCursor();
}

std::unique_ptr<StatementState> StatementStateCursor::DoSQLCloseCursor()
{
    return CloseCursor();
}

void StatementStateCursor::DoSQLColAttributeW(SQLUSMALLINT in_column,
                                              SQLUSMALLINT in_field,
                                              SQLPOINTER out_characterAttribute,
                                              SQLSMALLINT in_bufferLength,
                                              SQLSMALLINT* out_stringLength,
                                              SQLLEN* out_numericAttribute)
{
    GetColAttributeField(in_column, in_field, out_characterAttribute, in_bufferLength, out_stringLength,
                         out_numericAttribute);
}

StatementStateResult StatementStateCursor::DoEndTransaction(SQLSMALLINT in_completionType, bool in_flag)
{
    // Only SQL_CB_DELETE and SQL_CB_CLOSE touch the cursor; any other behavior keeps the state and
    // reports success.
    const uint16_t behavior = GetCursorBehavior(in_completionType);
    if (behavior != SQL_CB_DELETE && behavior != SQL_CB_CLOSE)
    {
        return {nullptr, SQL_SUCCESS};
    }
    // Attribute values clamped for the cursor stay: a transaction's end is no close of the
    // application's.
    m_statement.GetQueryManager()->CloseCursor();
    // With SQL_CB_CLOSE, in_flag leads to S4, and otherwise a prepared statement goes to S3;
    // SQL_CB_DELETE always ends in S1, even for a prepared statement.
    if (behavior == SQL_CB_CLOSE && in_flag)
    {
        return {std::make_unique<StatementState4>(m_statement), SQL_SUCCESS};
    }
    if (behavior == SQL_CB_CLOSE && m_statement.IsPrepared())
    {
        return {std::make_unique<StatementState3>(m_statement), SQL_SUCCESS};
    }
    return {std::make_unique<StatementState1>(m_statement), SQL_SUCCESS};
}

StatementStateResult StatementStateCursor::DoSQLExecute()
{
    // SQLExecute always throws while a cursor is open: 24000 for a prepared statement, a function
    // sequence error otherwise.
    if (m_statement.IsPrepared())
    {
        throw Error(DIAG_INVALID_CURSOR_STATE, u"InvalidCursorState");
    }
    throw Error(DIAG_FUNCTION_SEQUENCE_ERROR, u"FuncSeqErr");
}

std::unique_ptr<StatementState> StatementStateCursor::DoSQLFreeStmt(SQLUSMALLINT in_option)
{
    // Only SQL_CLOSE closes the cursor here; every other option goes to the base handling.
    return in_option == SQL_CLOSE ? CloseCursor() : StatementState::DoSQLFreeStmt(in_option);
}

StatementStateResult StatementStateCursor::DoSQLGetData(SQLUSMALLINT in_column,
                                                        SQLSMALLINT in_targetType,
                                                        SQLPOINTER out_target,
                                                        SQLLEN in_bufferLength,
                                                        SQLLEN* out_lengthOrIndicator)
{
    // The Driver Manager refuses these before they reach the driver; an application that calls
    // the driver's exports itself gets the same answers.
    if (in_bufferLength < 0)
    {
        throw Error(DIAG_INVALID_STRING_OR_BUFFER_LENGTH, u"InvalidStrOrBuffLen");
    }
    // SQL_ARD_TYPE is not a C type, so it skips the support check and takes its type from the ARD
    // record below.
    if (in_targetType != SQL_ARD_TYPE && !TypeConversionInfo::IsSupportedCType(in_targetType))
    {
        throw Error(DIAG_INVALID_APP_BUFFER_TYPE, u"SqlCTypeNotSupported");
    }
    AppDescriptorBase& ard = m_statement.GetCurrentARD();
    const auto column = static_cast<int16_t>(in_column);
    CDataWrapper* data = m_getDataWrapper.get();
    // Default and ARD-typed requests share m_getDataWrapper. Column 0 never has an ARD record
    // read, so SQL_ARD_TYPE on column 0 always fails with the descriptor index error.
    if (in_targetType == SQL_ARD_TYPE || in_targetType == SQL_C_DEFAULT)
    {
        // The ARD lock is held for as long as its fields are read.
        CriticalSectionLock lock(ard.GetLock());
        const bool hasRecord = column != 0 && ard.HasRecord(column);
        if (in_targetType == SQL_ARD_TYPE && !hasRecord)
        {
            throw Error(DIAG_INVALID_DESCRIPTOR_INDEX, u"InvalidDescIndex");
        }
        // SQL_ARD_TYPE takes the record's concise type. SQL_C_DEFAULT stays default, but it still
        // takes the record's length, precision and scale when a record exists.
        data->Reset(in_targetType == SQL_ARD_TYPE
                       ? static_cast<int16_t>(ard.ReadField(column, SQL_DESC_CONCISE_TYPE).m_integer)
                       : in_targetType);
        if (hasRecord)
        {
            SqlCTypeMetadata& metadata = data->GetMetadata();
            metadata.SetLengthOrIntervalPrecision(static_cast<uint64_t>(ard.ReadField(column, SQL_DESC_LENGTH).m_integer));
            metadata.SetPrecision(static_cast<int16_t>(ard.ReadField(column, SQL_DESC_PRECISION).m_integer));
            metadata.SetScale(static_cast<int16_t>(ard.ReadField(column, SQL_DESC_SCALE).m_integer));
        }
    }
    else
    {
        // Explicit types use one wrapper per column, so repeated calls on the same column reuse
        // it.
        data = &GetColumnWrapper(in_column, in_targetType);
        // For character and binary types the buffer length also becomes the length; for example, a
        // 256-byte SQL_C_CHAR buffer gives both length and octet length 256.
        if (SqlCTypeUtilities::Current().IsCharacterOrBinaryType(in_targetType))
        {
            data->GetMetadata().SetLengthOrIntervalPrecision(static_cast<uint64_t>(in_bufferLength));
        }
    }
    data->SetData(out_target);
    // in_bufferLength was checked to be non-negative above, so this cast keeps its value.
    data->GetMetadata().SetOctetLength(static_cast<uint64_t>(in_bufferLength));
    // The cursor fills the target through the wrapper and writes the length or indicator itself.
    m_statement.GetQueryManager()->GetCursor()->GetData(in_column, *data, out_lengthOrIndicator);
    return {nullptr, SQL_SUCCESS};
}

CDataWrapper& StatementStateCursor::GetColumnWrapper(uint16_t in_column, int16_t in_cType)
{
    // The vector grows to in_column + 1 slots so that column n sits in slot n; column 3 on an
    // empty vector gives four slots, and slots 0 to 2 stay null.
    if (in_column >= m_columnWrappers.size())
    {
        m_columnWrappers.resize(in_column + 1u);
    }
    std::unique_ptr<CDataWrapper>& wrapper = m_columnWrappers[in_column];
    // A slot's wrapper is acquired once. It is then reset when the requested type changes, and
    // otherwise only has its fields cleared before reuse.
    if (wrapper == nullptr)
    {
        wrapper = CDataWrapperPool::GetInstance()->Acquire(in_cType);
    }
    else if (wrapper->GetMetadata().GetCType() != in_cType)
    {
        wrapper->Reset(in_cType);
    }
    else
    {
        wrapper->ClearFields();
    }
    return *wrapper;
}

void StatementStateCursor::DoSQLGetStmtAttrW(SQLINTEGER in_attribute,
                                             SQLPOINTER out_value,
                                             SQLINTEGER in_bufferLength,
                                             SQLINTEGER* out_stringLength)
{
    // Every attribute except SQL_ATTR_ROW_NUMBER goes to the base handling.
    if (in_attribute != SQL_ATTR_ROW_NUMBER)
    {
        StatementState::DoSQLGetStmtAttrW(in_attribute, out_value, in_bufferLength, out_stringLength);
        return;
    }
    QueryManager* manager = m_statement.GetQueryManager();
    if (manager == nullptr)
    {
        throw ODBCInternalException(u"InvalidQueryMgr");
    }
    // The row number comes from the query manager and is wrapped as an unsigned native value,
    // which the shared attribute code copies to the buffer.
    const std::unique_ptr<AttributeData> rowNumber(AttributeData::MakeNewUIntNativeAttributeData(manager->GetRowNumber()));
    AttributesBase::GetValueToBuffer(&m_statement.GetDiagManager(), *rowNumber, in_bufferLength, out_value,
                                     out_stringLength);
}

StatementStateResult StatementStateCursor::DoSQLMoreResults()
{
    return MoveToNextResult();
}

StatementStateResult StatementStateCursor::DoSQLSetPos(SQLSETPOSIROW, SQLUSMALLINT, SQLUSMALLINT)
{
    // Only forward-only cursors are expected here, and any other type is an internal error. A
    // forward-only cursor always refuses SQLSetPos, with a different key depending on whether it
    // is on a row.
    if (m_statement.GetAttributes().GetValue(SQL_ATTR_CURSOR_TYPE) != SQL_CURSOR_FORWARD_ONLY)
    {
        throw ODBCInternalException(u"InvalidCursorType");
    }
    if (m_statement.GetQueryManager()->IsOnRow())
    {
        throw Error(DIAG_INVALID_CURSOR_POSITION, u"InvalidForwardSetPosOper");
    }
    throw Error(DIAG_INVALID_CURSOR_POSITION, u"InvalidCursorPos");
}

void StatementStateCursor::DoSQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength)
{
    // Attributes that shape the cursor cannot change while it is open; all other attributes go to
    // the base handling.
    if (IsCursorShapingAttribute(in_attribute))
    {
        throw Error(DIAG_INVALID_CURSOR_STATE, u"InvalidCursorState");
    }
    StatementState::DoSQLSetStmtAttrW(in_attribute, in_value, in_stringLength);
}

// Only a cancellation from the data source is caught: it posts the failure, closes the cursor and
// returns S3 or S1 with SQL_ERROR. Any other exception propagates and leaves the state unchanged.
// On a normal return the caller's in_next, which may be null to stay, comes back with the fetch's
// result.
template <typename FetchRowset>
StatementStateResult StatementStateCursor::RunFetch(FetchRowset in_fetch, std::unique_ptr<StatementState> in_next)
{
    SQLRETURN result = SQL_ERROR;
    try
    {
        result = in_fetch();
    }
    catch (const DSI::OperationCanceledException&)
    {
        PostFailure("StatementStateCursor", "Fetch");
        return {CloseCursor(), SQL_ERROR};
    }
    return {std::move(in_next), result};
}

StatementStateResult StatementStateCursor::Fetch(SQLSMALLINT in_orientation,
                                                 SQLLEN in_offset,
                                                 std::unique_ptr<StatementState> in_next)
{
    return RunFetch(
        [&] {
            // The rowset size comes from the ARD array size, and the row status and rows-processed
            // pointers come from the IRD header. The ARD lock is held until the fetch returns, so
            // bindings cannot change mid-fetch.
            AppDescriptorBase& ard = m_statement.GetCurrentARD();
            CriticalSectionLock lock(ard.GetLock());
            const uint64_t rowsetSize = ard.ReadHeader().m_arraySize;
            const DescriptorHeader ird = m_statement.GetIRD().ReadHeader();
            return m_statement.GetQueryManager()->Fetch(in_orientation, in_offset, rowsetSize,
                                                        static_cast<SQLUSMALLINT*>(ird.m_arrayStatusPtr),
                                                        static_cast<SQLULEN*>(ird.m_rowsProcessedPtr));
        },
        std::move(in_next));
}

StatementStateResult StatementStateCursor::ExtendedFetch(SQLUSMALLINT in_orientation,
                                                         SQLLEN in_offset,
                                                         SQLULEN* out_rowCount,
                                                         SQLUSMALLINT* out_rowStatus,
                                                         std::unique_ptr<StatementState> in_next)
{
    QueryManager* manager = m_statement.GetQueryManager();
    if (manager == nullptr)
    {
        throw ODBCInternalException(u"InvalidQueryMgr");
    }
    // SQLExtendedFetch takes its rowset size from SQL_ROWSET_SIZE rather than the ARD array size.
    // It writes the row count and statuses to the caller's arguments, not to the IRD pointers.
    const uint32_t rowsetSize = m_statement.GetAttributes().GetAttribute(SQL_ROWSET_SIZE)->GetUIntNativeValue();
    return RunFetch(
        [&] {
            AppDescriptorBase& ard = m_statement.GetCurrentARD();
            CriticalSectionLock lock(ard.GetLock());
            // The cursor writes the count itself, so that a canceled rowset counts its rows too.
            return manager->Fetch(static_cast<SQLSMALLINT>(in_orientation), in_offset, rowsetSize, out_rowStatus,
                                  out_rowCount);
        },
        std::move(in_next));
}

std::unique_ptr<StatementState> StatementStateCursor::CloseCursor()
{
    // Unlike a transaction's end, an explicit close also reverts the attribute values clamped for
    // the cursor. A prepared text then keeps S3; otherwise the statement goes back to S1.
    m_statement.GetQueryManager()->CloseCursor();
    m_statement.GetAttributes().RevertToOriginal();
    if (m_statement.IsPrepared())
    {
        return std::make_unique<StatementState3>(m_statement);
    }
    return std::make_unique<StatementState1>(m_statement);
}

} // namespace ODBC
} // namespace Orvik
