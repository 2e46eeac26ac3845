/*
 * Serves a forward-only cursor over a DSI result: FetchRows converts each rowset into the buffers
 * the application descriptor binds, and GetData reads single columns of a one-row rowset. Bindings
 * are read from the descriptor only when its bindings version changes. StartRowset then sets each
 * bound column's offsets and strides, and a rowset goes either through the result's bulk fetch
 * with BulkColumn targets or row by row through per-column converters. m_isRebuildNeeded marks the
 * converters of either road as stale until that road rebuilds them. Both roads convert in blocks
 * of ROWS_PER_BLOCK rows, look for SQLCancel between blocks, and finish through EndRowset or
 * EndOfResult, which move the position and row number; SQLGetData keeps its own converters per
 * column, so a piecewise read can go on across calls.
 */
#include "ODBC/Cursors/ForwardCursor.h"

#include "DSI/Client/IResult.h"
#include "DSI/DSIConnection.h"
#include "ODBC/Cursors/BulkColumn.h"
#include "ODBC/Cursors/ColumnValueConverter.h"
#include "ODBC/Cursors/PartialDataColumn.h"
#include "ODBC/Cursors/ResultColumnSource.h"
#include "ODBC/DataWrappers/CDataWrapper.h"
#include "ODBC/Descriptors/AppDescriptorBase.h"
#include "ODBC/Descriptors/AppDescriptorRecord.h"
#include "ODBC/Descriptors/BoundLengths.h"
#include "ODBC/Diagnostics/IDiagManager.h"
#include "ODBC/Driver/StepHook.h"
#include "ODBC/Exceptions/DataWarningOrError.h"
#include "ODBC/Exceptions/NoDataException.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/Handles/Connection.h"
#include "ODBC/Handles/Statement.h"
#include "Support/ErrorException.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>

#include <algorithm>
#include <set>

namespace Orvik {
namespace ODBC {

using namespace Support;

namespace {

/// The rows a fetch converts between two looks at the statement's cancel request: few enough
/// that SQLCancel ends a large rowset within a millisecond or so, many enough that the look is
/// off the path of each row.
constexpr uint64_t ROWS_PER_BLOCK = 512;

/// Runs in_retrieve, which fills the values of io_lengths, and writes them back to the
/// application's buffers, also when it throws: a converter may set them before it reports.
template <typename Retrieve>
bool RetrieveThrough(BoundLengths& io_lengths, Retrieve&& in_retrieve)
{
    bool result = false;
    try
    {
        result = in_retrieve(io_lengths.GetLength(), io_lengths.GetIndicator());
    }
    catch (...)
    {
        io_lengths.Store();
        throw;
    }
    io_lengths.Store();
    return result;
}

/// The size of one element of a bound buffer of a column.
int64_t ElementSizeOf(const CDataWrapper& in_cData, const SqlTypeMetadata& in_column)
{
    return static_cast<int64_t>(in_cData.GetElementSize(in_column.GetTDWType()));
}

bool IsPieceType(int16_t in_cType)
{
    // SQL_C_DEFAULT counts because the default C type of a character or binary column is itself a
    // character or binary type, so it too is taken in pieces.
    return in_cType == SQL_C_CHAR || in_cType == SQL_C_WCHAR || in_cType == SQL_C_BINARY || in_cType == SQL_C_DEFAULT;
}

// Used both for a read before the last column read in ascending order and for a repeated read of a
// column whose data cannot continue.
[[noreturn]] void ThrowNotAllowed(uint16_t in_column)
{
    throw ErrorException(DIAG_INVALID_DESCRIPTOR_INDEX, ODBC_COMPONENT_ID, u"NotAllowedToGetSpecifiedColumn", -1,
                         in_column);
}

} // namespace

// Both converter vectors are indexed by column number, so slot 0, the bookmark, stays empty and
// column n sits at index n.
ForwardCursor::ForwardCursor(Statement& io_statement,
                             DSI::IResult& io_result,
                             IDiagManager& io_diagnostics,
                             bool in_isUsingBookmarks,
                             bool in_isAscendingOrder)
    : Cursor(io_statement, io_result, io_diagnostics, in_isUsingBookmarks, in_isAscendingOrder),
      m_fetchConverters(m_columnCount + 1),
      m_getDataConverters(m_columnCount + 1)
{
    // Move with DSI_DIR_NEXT and BulkFetch are the only ways this cursor advances the result.
    io_result.SetCursorType(DSI::DSI_FORWARD_ONLY);
}

ForwardCursor::~ForwardCursor() = default;

// Fetching

SQLRETURN ForwardCursor::FetchRows(SQLSMALLINT in_orientation,
                                   SQLLEN,
                                   uint64_t in_rowsetSize,
                                   AppDescriptorBase& io_ard,
                                   SQLUSMALLINT* out_rowStatus,
                                   SQLULEN* out_rowsFetched)
{
    if (in_orientation != SQL_FETCH_NEXT)
    {
        throw ErrorException(DIAG_FETCH_TYPE_OUT_OF_RANGE, ODBC_COMPONENT_ID, u"FetchTypeNotSupported", -1, -1);
    }
    // m_isResultEnded is set by a short rowset, so the fetch after it reports SQL_NO_DATA without
    // asking the result for more rows.
    if (m_position == Position::AFTER_LAST || m_isResultEnded)
    {
        return EndOfResult(out_rowsFetched);
    }
    // The records of the last fetch's bindings may be gone: another statement sharing the
    // descriptor rebound it, or the statement took another descriptor.
    if (io_ard.GetBindingsVersion() != m_bindingsVersion)
    {
        // Until they are read whole the bindings are no descriptor's: a conversion refused
        // halfway leaves records of this one behind, which a later fetch through a descriptor
        // of the old version (the statement's own again, say) must read afresh.
        m_bindingsVersion = NO_BINDINGS;
        // The converters of both roads point at records of the old bindings, so they are marked
        // stale.
        m_isRebuildNeeded = true;
        BuildBindings(io_ard);
        m_bindingsVersion = io_ard.GetBindingsVersion();
    }
    if (in_rowsetSize != m_rowsInRowset)
    {
        // Only a change is passed on; m_rowsInRowset holds the size of the last rowset, set in
        // EndRowset.
        m_result.SetRowsetSize(in_rowsetSize);
    }
    // Offsets and strides are set again for every rowset because the binding offset may change
    // between fetches.
    StartRowset(io_ard);
    SQLRETURN result = SQL_SUCCESS;
    // On true the bulk road has done the whole rowset, including its statuses and its end.
    if (FetchInBulk(in_rowsetSize, out_rowStatus, out_rowsFetched, result))
    {
        return result;
    }
    // Reached when the bulk check answered no; MakeColumnConverters attaches the row-by-row
    // converters to the current records.
    if (m_isRebuildNeeded)
    {
        MakeColumnConverters();
        m_isRebuildNeeded = false;
    }
    return FetchRowByRow(in_rowsetSize, out_rowStatus, out_rowsFetched);
}

void ForwardCursor::BuildBindings(AppDescriptorBase& io_ard)
{
    // Permissions are cleared first, so a CheckConversion throw leaves SQLGetData refused rather
    // than governed by the old bindings.
    m_getDataPermitted.clear();
    m_boundColumns.assign(m_columnCount + 1, BoundColumn());
    m_highestBoundColumn = 0;
    for (uint16_t column = 1; column <= m_columnCount; ++column)
    {
        // HasRecord is asked first so that GetOrCreateRecord adds no records for unbound columns.
        if (!io_ard.HasRecord(column))
        {
            continue;
        }
        AppDescriptorRecord& record = io_ard.GetOrCreateRecord(column);
        // A record without a data pointer is no binding: its column stays unbound and may still be
        // read by SQLGetData.
        if (record.GetData().GetData() == nullptr)
        {
            continue;
        }
        // Throws 07006 at the first binding that cannot be converted, leaving the later columns
        // unread.
        CheckConversion(m_columns[column - 1].m_sqlType, record.GetData().GetMetadata().GetCType(), column);
        m_boundColumns[column].m_record = &record;
        // Columns are visited in ascending order, so the last bound one ends up highest.
        m_highestBoundColumn = column;
    }
    BuildGetDataPermissions();
}

void ForwardCursor::BuildGetDataPermissions()
{
    // Without the ascending rule any column may be read at any time, so the result must keep the
    // data of every column.
    if (!m_isAscendingOrder)
    {
        m_getDataPermitted.assign(m_columnCount + 1, true);
        m_getDataPermitted[0] = m_isUsingBookmarks;
        for (uint16_t index = 0; index < m_columnCount; ++index)
        {
            m_result.SetDataNeeded(index, true);
        }
        return;
    }
    // In ascending order SQLGetData may only read the columns after the last bound one.
    m_getDataPermitted.assign(m_columnCount + 1, false);
    // The bookmark, column 0, comes before all others, so it is readable only when no column is
    // bound.
    m_getDataPermitted[0] = m_isUsingBookmarks && m_highestBoundColumn == 0;
    for (uint16_t column = m_highestBoundColumn + 1; column <= m_columnCount; ++column)
    {
        m_getDataPermitted[column] = true;
    }
    for (uint16_t column = 1; column <= m_columnCount; ++column)
    {
        // Example: with 5 columns and columns 2 and 4 bound, only column 5 may be read by
        // SQLGetData, and the result is told it need not keep data for columns 1 and 3.
        m_result.SetDataNeeded(column - 1, m_boundColumns[column].m_record != nullptr || m_getDataPermitted[column]);
    }
}

void ForwardCursor::StartRowset(AppDescriptorBase& io_ard)
{
    // The binding offset is read once per rowset; every bound column starts from it, for lengths
    // and data alike.
    io_ard.LoadBindingOffset();
    const int64_t bindOffset = io_ard.GetBindingOffset();
    const auto bindType = static_cast<int64_t>(io_ard.ReadHeader().m_bindType);
    for (uint16_t column = 1; column <= m_highestBoundColumn; ++column)
    {
        BoundColumn& bound = m_boundColumns[column];
        if (bound.m_record == nullptr)
        {
            continue;
        }
        bound.m_rowOffset = bindOffset;
        bound.m_dataOffset = bindOffset;
        // SQL_BIND_BY_COLUMN is 0; any other value is the size of one row's structure in row-wise
        // binding.
        const bool isRowWise = bindType != SQL_BIND_BY_COLUMN;
        // Example: row-wise with a bind type of 48 puts row 3's value and length at the binding
        // offset plus 96; column-wise, row 3's length sits 2 * sizeof(SQLLEN) past the first.
        bound.m_lengthStride = isRowWise ? bindType : static_cast<int64_t>(sizeof(SQLLEN));
        bound.m_dataStride =
            isRowWise ? bindType : ElementSizeOf(bound.m_record->GetData(), *m_columns[column - 1].m_metadata);
    }
}

void ForwardCursor::MakeColumnConverters()
{
    for (uint16_t column = 1; column <= m_columnCount; ++column)
    {
        ColumnConverters& converters = m_fetchConverters[column];
        if (m_boundColumns[column].m_record == nullptr)
        {
            // Unbound columns lose their converters, so no converter stays attached to a record of
            // earlier bindings.
            converters = ColumnConverters();
            continue;
        }
        CDataWrapper& cData = m_boundColumns[column].m_record->GetData();
        const ColumnEntry& entry = m_columns[column - 1];
        // Each column keeps at most one of the two converters: the other one is dropped, and an
        // existing one of the right kind is reused and only reattached.
        if (IsReadInParts(column, cData.GetMetadata().GetCType()))
        {
            converters.m_whole.reset();
            if (converters.m_partial == nullptr)
            {
                // The true here and the false in RetrieveFirst tell the column whether it serves a
                // bound buffer or SQLGetData.
                converters.m_partial = std::make_unique<PartialDataColumn>(
                    std::make_unique<ResultColumnSource>(m_result, column - 1, *entry.m_metadata), m_diagnostics, true);
            }
            converters.m_partial->AttachCData(cData);
            continue;
        }
        converters.m_partial.reset();
        if (converters.m_whole == nullptr)
        {
            converters.m_whole =
                std::make_unique<ColumnValueConverter>(m_result, column - 1, *entry.m_metadata, m_diagnostics);
        }
        converters.m_whole->AttachCData(cData);
    }
}

SQLRETURN ForwardCursor::FetchRowByRow(uint64_t in_rowsetSize, SQLUSMALLINT* out_rowStatus, SQLULEN* out_rowsFetched)
{
    RowsetTally tally;
    // Block after block while the last one was full and the rowset wants more.
    for (uint64_t blockEnd = 0; tally.m_fetched == blockEnd && blockEnd < in_rowsetSize;)
    {
        // The first block starts without a look, so a cancel is only seen once at least one block
        // of rows has been converted.
        if (blockEnd > 0 && IsCanceledBetweenBlocks())
        {
            tally.m_isCanceled = true;
            break;
        }
        // Example: a rowset of 1200 converts rows up to 512, 1024 and 1200; if the second block
        // gets only 300 rows, m_fetched is 812, not 1024, and the loop ends.
        blockEnd = std::min(in_rowsetSize, blockEnd + ROWS_PER_BLOCK);
        ConvertRows(blockEnd, out_rowStatus, tally);
    }
    const uint64_t fetched = tally.m_fetched;
    if (fetched == 0)
    {
        // Nothing was fetched: the statuses keep what they held.
        return EndOfResult(out_rowsFetched);
    }
    // A short rowset means the result ran out, so the next FetchRows ends at once.
    m_isResultEnded = fetched < in_rowsetSize;
    for (uint64_t missing = fetched; missing < in_rowsetSize && out_rowStatus != nullptr; ++missing)
    {
        out_rowStatus[missing] = SQL_ROW_NOROW;
    }
    // EndRowset runs before any cancel is thrown, so the converted rows are counted and the
    // position and row number are set.
    EndRowset(in_rowsetSize, fetched, out_rowsFetched);
    if (tally.m_isCanceled)
    {
        // The request stands until the call ends.
        m_statement.ThrowIfCanceled();
    }
    if (tally.m_errorRows > 0)
    {
        // Missing rows count with the errors: a rowset without one good row is an error.
        return tally.m_errorRows == fetched ? SQL_ERROR : SQL_SUCCESS_WITH_INFO;
    }
    return tally.m_hasWarning ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

void ForwardCursor::ConvertRows(uint64_t in_end, SQLUSMALLINT* out_rowStatus, RowsetTally& io_tally)
{
    // Counted in locals, which stay in registers across the calls that convert a row, and added
    // once.
    uint64_t row = io_tally.m_fetched;
    uint64_t errorRows = 0;
    bool hasWarning = false;
    // row < in_end is tested before Move, so the result is never moved onto a row this block will
    // not convert.
    for (; row < in_end && m_result.Move(DSI::DSI_DIR_NEXT, 0); ++row)
    {
        // Row numbers in diagnostics count from 1 within the rowset, while statuses are indexed
        // from 0.
        const SQLUSMALLINT status = ConvertRow(row + 1);
        errorRows += status == SQL_ROW_ERROR ? 1 : 0;
        hasWarning = hasWarning || status == SQL_ROW_SUCCESS_WITH_INFO;
        if (out_rowStatus != nullptr)
        {
            out_rowStatus[row] = status;
        }
    }
    io_tally.m_fetched = row;
    io_tally.m_errorRows += errorRows;
    io_tally.m_hasWarning = io_tally.m_hasWarning || hasWarning;
}

bool ForwardCursor::IsCanceledBetweenBlocks()
{
    // A host that paces the driver can cancel here a fetch known to be under way.
    StepHook::ReportStep("FetchRows_NextBlock");
    return m_statement.IsCancelRequested();
}

SQLUSMALLINT ForwardCursor::ConvertRow(uint64_t in_row)
{
    SQLUSMALLINT status = SQL_ROW_SUCCESS;
    for (uint16_t column = 1; column <= m_highestBoundColumn; ++column)
    {
        BoundColumn& bound = m_boundColumns[column];
        if (bound.m_record == nullptr)
        {
            continue;
        }
        try
        {
            // A true result is a warning; it raises the status only from success, so an earlier
            // error stays.
            if (ConvertColumn(column, bound, in_row) && status == SQL_ROW_SUCCESS)
            {
                status = SQL_ROW_SUCCESS_WITH_INFO;
            }
        }
        catch (DataWarningOrError& outcome)
        {
            // Converters throw without knowing the row and column; both are filled in here before
            // posting.
            outcome.SetRowNumber(static_cast<int64_t>(in_row));
            outcome.SetColumnNumber(column);
            PostOutcome(outcome);
            // An error makes the row an error; a warning keeps an earlier error and otherwise
            // makes the row a warning.
            status = outcome.IsError() ? SQL_ROW_ERROR : status == SQL_ROW_ERROR ? SQL_ROW_ERROR : SQL_ROW_SUCCESS_WITH_INFO;
        }
        catch (ErrorException& error)
        {
            error.SetRowNumber(static_cast<int64_t>(in_row));
            error.SetColumnNumber(column);
            m_diagnostics.PostError(error);
            status = SQL_ROW_ERROR;
        }
        // The offsets move on after a failed column as well, so the next row's element of this
        // column is written at its own place.
        bound.m_rowOffset += bound.m_lengthStride;
        bound.m_dataOffset += bound.m_dataStride;
    }
    return status;
}

void ForwardCursor::PostOutcome(const DataWarningOrError& in_outcome)
{
    if (in_outcome.IsError())
    {
        m_diagnostics.PostError(in_outcome);
        return;
    }
    // Warnings are posted by their parts, with the row and column set in ConvertRow.
    m_diagnostics.PostWarning(in_outcome.GetDiagState(), in_outcome.GetComponentId(), in_outcome.GetMessageKey(),
                              in_outcome.GetRowNumber(), in_outcome.GetColumnNumber());
}

bool ForwardCursor::ConvertColumn(uint16_t in_column, BoundColumn& io_bound, uint64_t in_row)
{
    AppDescriptorRecord& record = *io_bound.m_record;
    // The converter writes at the data pointer plus this offset, which StartRowset set and
    // ConvertRow advances per row.
    record.GetData().SetOffset(io_bound.m_dataOffset);
    // The length and indicator pointers may be the same or null; BoundLengths reads them at the
    // row offset and writes back through Store.
    BoundLengths lengths(record.GetOctetLengthPtr(), record.GetIndicatorPtr(), io_bound.m_rowOffset);
    const int64_t row = static_cast<int64_t>(in_row);
    ColumnConverters& converters = m_fetchConverters[in_column];
    // A bound column without a partial converter has a whole one, since MakeColumnConverters made
    // exactly one of the two for it.
    if (converters.m_partial == nullptr)
    {
        return RetrieveThrough(lengths, [&](SQLLEN* io_length, SQLLEN* io_indicator) {
            return converters.m_whole->Convert(io_length, io_indicator, row);
        });
    }
    // Each row's value starts from its first byte; the state left from the previous row is
    // dropped.
    converters.m_partial->Reset();
    if (!RetrieveThrough(lengths, [&](SQLLEN* io_length, SQLLEN* io_indicator) {
            return converters.m_partial->RetrieveForFetch(io_length, io_indicator, row);
        }))
    {
        return false;
    }
    // True from the retriever means part of the value remained, so the truncation is posted as a
    // warning and the row gets info.
    converters.m_partial->PostTruncationWarning();
    return true;
}

void ForwardCursor::EndRowset(uint64_t in_rowsetSize, uint64_t in_fetched, SQLULEN* out_rowsFetched)
{
    // A new rowset ends any piecewise SQLGetData and starts the ascending order afresh.
    m_isGetDataInProgress = false;
    m_lastColumnRead = 0;
    if (in_rowsetSize != 1)
    {
        // SQLGetData stays refused until the bindings are read again.
        m_getDataPermitted.clear();
    }
    if (out_rowsFetched != nullptr)
    {
        BoundLengths::Write(out_rowsFetched, static_cast<SQLLEN>(in_fetched));
    }
    // m_rowsInRowset still holds the previous rowset's size here, so rowsets of 10 are numbered 1,
    // 11, 21; it is updated only afterwards.
    m_rowNumber = m_position == Position::BEFORE_FIRST ? 1 : m_rowNumber + m_rowsInRowset;
    m_position = Position::ON_ROWSET;
    m_rowsInRowset = in_rowsetSize;
}

SQLRETURN ForwardCursor::EndOfResult(SQLULEN* out_rowsFetched)
{
    // Statuses are left to the caller: the row-by-row road keeps what they held, and the bulk road
    // sets them to SQL_ROW_NOROW before calling.
    m_position = Position::AFTER_LAST;
    if (out_rowsFetched != nullptr)
    {
        BoundLengths::Write(out_rowsFetched, 0);
    }
    return SQL_NO_DATA;
}

uint64_t ForwardCursor::GetRowNumber()
{
    if (m_position != Position::ON_ROWSET)
    {
        throw ErrorException(DIAG_INVALID_CURSOR_STATE, ODBC_COMPONENT_ID, u"InvalidCursorPos", -1, -1);
    }
    return m_rowNumber;
}

// Fetching in bulk

bool ForwardCursor::FetchInBulk(uint64_t in_rowsetSize,
                                SQLUSMALLINT* out_rowStatus,
                                SQLULEN* out_rowsFetched,
                                SQLRETURN& out_result)
{
    if (!IsBulkCapable(in_rowsetSize))
    {
        return false;
    }
    // Either makes the bulk columns for new bindings or points the existing ones at this rowset's
    // targets.
    PrepareBulkColumns();
    // BulkFetch takes plain pointers, while m_bulkColumns keeps owning the columns.
    const DSI::BulkFetchColumns columns = [this] {
        DSI::BulkFetchColumns pointers;
        for (const std::unique_ptr<BulkColumn>& column : m_bulkColumns)
        {
            pointers.push_back(column.get());
        }
        return pointers;
    }();
    uint64_t fetched = 0;
    bool isCanceled = false;
    while (fetched < in_rowsetSize)
    {
        if (fetched > 0 && IsCanceledBetweenBlocks())
        {
            isCanceled = true;
            break;
        }
        // Each batch asks for at most ROWS_PER_BLOCK rows, and fewer for the last part of the
        // rowset; only a batch of 0 rows ends the loop early.
        const uint64_t batch = m_result.BulkFetch(std::min(ROWS_PER_BLOCK, in_rowsetSize - fetched), columns);
        if (batch == 0)
        {
            break;
        }
        fetched += batch;
    }
    if (fetched == 0)
    {
        for (uint64_t row = 0; row < in_rowsetSize && out_rowStatus != nullptr; ++row)
        {
            out_rowStatus[row] = SQL_ROW_NOROW;
        }
        out_result = EndOfResult(out_rowsFetched);
        return true;
    }
    m_isResultEnded = fetched < in_rowsetSize;
    EndRowset(in_rowsetSize, fetched, out_rowsFetched);
    // Statuses are filled after EndRowset, from the rows each bulk column reported.
    out_result = FinishBulkRowset(in_rowsetSize, fetched, out_rowStatus);
    if (isCanceled)
    {
        m_statement.ThrowIfCanceled();
    }
    return true;
}

bool ForwardCursor::IsBulkCapable(uint64_t in_rowsetSize)
{
    // A rowset of fewer than 2 rows always goes row by row; after a bulk rowset the row-by-row
    // converters may not match the bindings, so a rebuild is flagged.
    if (in_rowsetSize < 2)
    {
        // Row by row from here: the value converters are to be made for the bindings.
        m_isRebuildNeeded = m_isRebuildNeeded || m_isBulkCapable;
        m_isBulkCapable = false;
        return false;
    }
    // With unchanged bindings the earlier answer is reused without asking the result.
    if (m_isBulkCapable && !m_isRebuildNeeded)
    {
        return true;
    }
    if (!m_isBulkCapable && !m_isRebuildNeeded)
    {
        return false;
    }
    // The result is asked with zero-based column indexes.
    std::set<uint16_t> bound;
    for (uint16_t column = 1; column <= m_highestBoundColumn; ++column)
    {
        if (m_boundColumns[column].m_record != nullptr)
        {
            bound.insert(column - 1);
        }
    }
    // Asked with the bindings just read; the converters of either road are made afresh.
    m_isBulkCapable = !bound.empty() && m_result.CanBulkFetch(bound);
    return m_isBulkCapable;
}

void ForwardCursor::PrepareBulkColumns()
{
    // Targets follow column order, the same order in which the bulk columns were made, so
    // targets[i] belongs to m_bulkColumns[i].
    std::vector<BulkColumn::Target> targets;
    for (uint16_t column = 1; column <= m_highestBoundColumn; ++column)
    {
        const BoundColumn& bound = m_boundColumns[column];
        if (bound.m_record == nullptr)
        {
            continue;
        }
        CDataWrapper& cData = bound.m_record->GetData();
        // The data pointer includes the binding offset that StartRowset put into m_dataOffset.
        char* data = static_cast<char*>(cData.GetData()) + bound.m_dataOffset;
        targets.push_back({data, ElementSizeOf(cData, *m_columns[column - 1].m_metadata), bound.m_dataStride,
                           bound.m_record->GetOctetLengthPtr(), bound.m_record->GetIndicatorPtr(),
                           bound.m_rowOffset, bound.m_lengthStride});
    }
    // Unchanged bindings keep their bulk columns, which only get this rowset's addresses, since
    // the binding offset may have moved them.
    if (!m_isRebuildNeeded)
    {
        for (size_t index = 0; index < m_bulkColumns.size(); ++index)
        {
            m_bulkColumns[index]->StartRowset(targets[index]);
        }
        return;
    }
    m_bulkColumns.clear();
    const ISqlToCBulkConverterFactory& factory =
        *m_statement.GetConnection().GetDSIConnection().GetDataConverterTable();
    size_t index = 0;
    for (uint16_t column = 1; column <= m_highestBoundColumn; ++column)
    {
        if (m_boundColumns[column].m_record == nullptr)
        {
            continue;
        }
        m_bulkColumns.push_back(std::make_unique<BulkColumn>(
            column - 1, *m_columns[column - 1].m_metadata, m_boundColumns[column].m_record->GetData().GetMetadata(),
            targets[index++], m_diagnostics, factory));
    }
    // Cleared here, so MakeColumnConverters does not run while the bulk road serves these
    // bindings.
    m_isRebuildNeeded = false;
}

SQLRETURN ForwardCursor::FinishBulkRowset(uint64_t in_rowsetSize, uint64_t in_fetched, SQLUSMALLINT* out_rowStatus)
{
    // Sets merge the reports of all columns, so a row failing in two columns counts once.
    std::set<int64_t> errorRows;
    std::set<int64_t> warningRows;
    for (const std::unique_ptr<BulkColumn>& column : m_bulkColumns)
    {
        const BulkColumnListener& listener = column->GetListener();
        errorRows.insert(listener.GetErrorRows().begin(), listener.GetErrorRows().end());
        warningRows.insert(listener.GetWarningRows().begin(), listener.GetWarningRows().end());
    }
    for (uint64_t row = 1; row <= in_rowsetSize && out_rowStatus != nullptr; ++row)
    {
        const int64_t number = static_cast<int64_t>(row);
        // An error outranks a warning for a row that is in both sets.
        out_rowStatus[row - 1] = row > in_fetched              ? SQL_ROW_NOROW
                                 : errorRows.count(number)      ? SQL_ROW_ERROR
                                 : warningRows.count(number)    ? SQL_ROW_SUCCESS_WITH_INFO
                                                                : SQL_ROW_SUCCESS;
    }
    // Example: with 3 rows fetched, errors in rows 1 and 2 of one column and in row 3 of another
    // give a set of 3 rows, so the rowset is SQL_ERROR.
    if (errorRows.size() == in_fetched)
    {
        return SQL_ERROR;
    }
    return errorRows.empty() && warningRows.empty() ? SQL_SUCCESS : SQL_SUCCESS_WITH_INFO;
}

// SQLGetData

void ForwardCursor::GetData(uint16_t in_column, CDataWrapper& io_data, SQLLEN* out_lengthOrIndicator)
{
    CheckGetData(in_column);
    // One pointer serves as both length and indicator, as SQLGetData has a single
    // StrLen_or_IndPtr; RetrieveValue passes it as both.
    BoundLengths lengths(out_lengthOrIndicator, out_lengthOrIndicator, 0);
    RetrieveThrough(lengths, [&](SQLLEN* io_lengthOrIndicator, SQLLEN*) {
        RetrieveValue(in_column, io_data, io_lengthOrIndicator);
        return true;
    });
}

void ForwardCursor::RetrieveValue(uint16_t in_column, CDataWrapper& io_data, SQLLEN* out_lengthOrIndicator)
{
    ColumnConverters& converters = m_getDataConverters[in_column];
    // With no room in the buffer and no piecewise read under way, the call only looks at the
    // value.
    const bool isProbe = io_data.GetElementSize() == 0 && converters.m_partial == nullptr;
    if (isProbe)
    {
        CheckConversion(m_columns[in_column - 1].m_sqlType, io_data.GetMetadata().GetCType(), in_column);
        if (out_lengthOrIndicator != nullptr)
        {
            *out_lengthOrIndicator = SQL_NO_TOTAL;
        }
    }
    // Only a repeat of the column just read continues that read; any other column starts over.
    if (m_isGetDataInProgress && in_column == m_lastColumnRead)
    {
        RetrieveNext(in_column, io_data, out_lengthOrIndicator);
    }
    else
    {
        RetrieveFirst(in_column, io_data, out_lengthOrIndicator);
    }
    if (isProbe)
    {
        // Only a look at the value: the next call starts from its beginning.
        converters.m_partial.reset();
        return;
    }
    // Recorded only for a real read, so a look at the value neither advances the ascending order
    // nor starts a piecewise read.
    m_lastColumnRead = in_column;
    m_isGetDataInProgress = true;
    // A later read of this used-up column then reports SQL_NO_DATA rather than being refused.
    m_isNoMoreData = true;
}

void ForwardCursor::CheckGetData(uint16_t in_column)
{
    // The checks run in this order, so a multi-row rowset is refused before the column number is
    // looked at.
    if (m_rowsInRowset > 1)
    {
        throw ErrorException(DIAG_INVALID_CURSOR_POSITION, ODBC_COMPONENT_ID, u"InvalidCursorPos", -1, in_column);
    }
    if (in_column > m_columnCount)
    {
        throw ErrorException(DIAG_INVALID_DESCRIPTOR_INDEX, ODBC_COMPONENT_ID, u"InvalidColNumInResultSet", -1,
                             in_column);
    }
    if (in_column == 0)
    {
        if (m_isUsingBookmarks)
        {
            // With bookmarks on, column 0 is refused as an internal exception rather than as a
            // descriptor index error.
            throw ODBCInternalException(u"BookmarkColumnNotSupported");
        }
        throw ErrorException(DIAG_INVALID_DESCRIPTOR_INDEX, ODBC_COMPONENT_ID, u"BookmarkColumnNotSupported", -1, 0);
    }
    // Also refused before the first fetch, while the permissions are still empty.
    if (!IsGetDataPermitted(in_column))
    {
        throw ErrorException(DIAG_INVALID_DESCRIPTOR_INDEX, ODBC_COMPONENT_ID, u"InvalidColNumInResultSet", -1,
                             in_column);
    }
    // An equal column number passes, so a piecewise read of the last column can go on.
    if (m_isAscendingOrder && in_column < m_lastColumnRead)
    {
        m_isNoMoreData = false;
        ThrowNotAllowed(in_column);
    }
    // Checked last, so after the result has ended a permitted column reports the cursor position.
    if (m_position != Position::ON_ROWSET)
    {
        throw ErrorException(DIAG_INVALID_CURSOR_STATE, ODBC_COMPONENT_ID, u"InvalidCursorPos", -1, in_column);
    }
}

bool ForwardCursor::IsReadInParts(uint16_t in_column, int16_t in_cType) const
{
    return m_columns[in_column - 1].m_isInParts && IsPieceType(in_cType);
}

void ForwardCursor::RetrieveNext(uint16_t in_column, CDataWrapper& io_data, SQLLEN* out_lengthOrIndicator)
{
    PartialDataColumn* column = m_getDataConverters[in_column].m_partial.get();
    // A column read whole has no partial converter, so a second SQLGetData on it lands here, as
    // does a piecewise read whose value is used up.
    if (column == nullptr || column->IsExhausted())
    {
        if (m_isNoMoreData)
        {
            throw NoDataException(u"NoMoreDataToFetch");
        }
        ThrowNotAllowed(in_column);
    }
    // The C type asked for, once resolved by the column, must equal the one the read began with.
    if (column->ResolveCType(io_data.GetMetadata().GetCType()) != column->GetCType())
    {
        throw ErrorException(DIAG_GENERAL_ERROR, ODBC_COMPONENT_ID, u"ChangeTypesInMultipartSQLGetDataNotSupported",
                             -1, in_column);
    }
    column->AttachCData(io_data);
    // Row 1, because SQLGetData only runs on single-row rowsets.
    column->RetrieveForGetData(out_lengthOrIndicator, out_lengthOrIndicator, 1);
}

void ForwardCursor::CheckColumnConversion(ColumnConverters& io_converters,
                                          int16_t in_sqlType,
                                          int16_t in_cType,
                                          uint16_t in_column)
{
    // Only a change of C type is checked again; reading SQL_C_SLONG row after row checks it once.
    if (in_cType != io_converters.m_convertibleCType)
    {
        CheckConversion(in_sqlType, in_cType, in_column);
        io_converters.m_convertibleCType = in_cType;
    }
}

void ForwardCursor::RetrieveFirst(uint16_t in_column, CDataWrapper& io_data, SQLLEN* out_lengthOrIndicator)
{
    ColumnConverters& converters = m_getDataConverters[in_column];
    const ColumnEntry& entry = m_columns[in_column - 1];
    const int16_t cType = io_data.GetMetadata().GetCType();
    if (IsReadInParts(in_column, cType))
    {
        try
        {
            // An existing partial converter goes back to the value's first byte rather than being
            // made again.
            if (converters.m_partial != nullptr)
            {
                converters.m_partial->Reset();
            }
            else
            {
                CheckColumnConversion(converters, entry.m_sqlType, cType, in_column);
                converters.m_partial = std::make_unique<PartialDataColumn>(
                    std::make_unique<ResultColumnSource>(m_result, in_column - 1, *entry.m_metadata), m_diagnostics,
                    false);
            }
            converters.m_partial->AttachCData(io_data);
            converters.m_partial->RetrieveForGetData(out_lengthOrIndicator, out_lengthOrIndicator, 1);
        }
        catch (...)
        {
            // Any failure drops the partial converter, so the next read of the column builds a
            // fresh one.
            converters.m_partial.reset();
            throw;
        }
        return;
    }
    converters.m_partial.reset();
    // The converter is kept from row to row, but each call may ask for another C type.
    CheckColumnConversion(converters, entry.m_sqlType, cType, in_column);
    if (converters.m_whole == nullptr)
    {
        converters.m_whole = std::make_unique<ColumnValueConverter>(m_result, in_column - 1, *entry.m_metadata, m_diagnostics);
    }
    try
    {
        converters.m_whole->AttachCData(io_data);
    }
    catch (...)
    {
        // A converter that refuses the buffer is dropped and made again on the next read.
        converters.m_whole.reset();
        throw;
    }
    // Row 1 as in RetrieveNext; a conversion failure here keeps the converter for the next call.
    converters.m_whole->Convert(out_lengthOrIndicator, out_lengthOrIndicator, 1);
}

} // namespace ODBC
} // namespace Orvik
