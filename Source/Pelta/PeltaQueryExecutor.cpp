/*
 * Carries one statement from preparation through execution. The constructor fills m_results with
 * what the statement shows before it runs: the columns of a column probe for a prepared select, a
 * placeholder result for a direct select, or the row count -1 for anything else. Execute clears
 * m_results, turns each parameter set into JSON values with CollectSets and PeltaJsonWriter, and
 * sends them as one request (ExecuteOnce) or as one bulk request (ExecuteBulk). The status of
 * every collected set is written into io_status before a request's error is rethrown, so the
 * application can see which sets the server ran.
 */
#include "Pelta/PeltaQueryExecutor.h"

#include "DSI/Client/DSIRowCountResult.h"
#include "DSI/DSIStatement.h"
#include "DSI/ILogger.h"
#include "DSI/ParameterList.h"
#include "DSI/ParameterSet.h"
#include "DSI/ParameterSetIterator.h"
#include "DSI/ParameterSetStatus.h"
#include "DSI/ParameterSource.h"
#include "DSI/StatementPropertyKey.h"
#include "Pelta/PeltaAPI.h"
#include "Pelta/PeltaConnectionSettings.h"
#include "Pelta/PeltaConstants.h"
#include "Pelta/PeltaError.h"
#include "Pelta/PeltaJsonWriter.h"
#include "Pelta/PeltaResultSet.h"
#include "Pelta/UnknownOutcomeException.h"
#include "Support/AttributeData.h"
#include "Support/NumberConverter.h"

#include <sqlext.h>

#include <algorithm>

using Orvik::DSI::ParameterStatus;
using Orvik::Support::ErrorException;

namespace Pelta {

namespace {

constexpr char LOG_CLASS[] = "PeltaQueryExecutor";
// Handed to PeltaResultSet in place of a server reply whenever a select has no known columns yet.
constexpr char PLACEHOLDER_REPLY[] = "{\"empty\":null}";
// The message key that marks a bulk error as a failure of single sets rather than of the whole
// request.
constexpr char16_t BULK_FAILURE_KEY[] = u"PeltaBulkOperationError";
// The value of ODBC's SQL_PARAM_INPUT: every marker is described as an input.
constexpr int16_t INPUT_PARAMETER = 1;

// Only the listed rows change; any set that was never collected keeps the status it already has.
void SetAll(Orvik::DSI::ParameterSetStatus& io_status, const std::vector<uint64_t>& in_rows, ParameterStatus in_status)
{
    for (uint64_t row : in_rows)
    {
        io_status.SetStatus(row, in_status);
    }
}

} // namespace

// values[i] holds the JSON texts of one set in parameter order, and rows[i] is that set's row
// number from the iterator. Both are appended together, so the same index pairs them.
struct PeltaQueryExecutor::CollectedSets
{
    std::vector<std::vector<std::string>> values;
    std::vector<uint64_t> rows;
};

PeltaQueryExecutor::PeltaQueryExecutor(Orvik::DSI::ILogger& in_log,
                                       std::string in_text,
                                       uint16_t in_markers,
                                       StatementKind in_kind,
                                       bool in_isDirectExecute,
                                       PeltaConnectionSettings& in_settings,
                                       PeltaAPI& in_api,
                                       Orvik::DSI::DSIStatement& in_statement,
                                       bool in_isODBC3)
    : m_api(in_api),
      m_log(in_log),
      m_markers(in_markers),
      m_text(std::move(in_text)),
      m_settings(in_settings),
      m_statement(in_statement),
      m_kind(in_kind),
      m_isODBC3(in_isODBC3)
{
    m_log.LogFunctionEntrance(PELTA_NAME, LOG_CLASS, LOG_CLASS);
    // Only a prepared select is probed. A direct execution is followed at once by Execute, which
    // clears these results, so a probe there would cost a request for nothing.
    if (m_kind == StatementKind::SELECT && !in_isDirectExecute)
    {
        Probe();
    }
    else if (m_kind == StatementKind::SELECT)
    {
        AddPlaceholder();
    }
    else
    {
        m_results.AddResult(std::make_unique<Orvik::DSI::DSIRowCountResult>(-1));
    }
}

PeltaQueryExecutor::~PeltaQueryExecutor() = default;

void PeltaQueryExecutor::AddPlaceholder()
{
    m_results.AddResult(std::make_unique<PeltaResultSet>(m_log, PLACEHOLDER_REPLY, m_settings.maxColumnSize, false, m_isODBC3));
}

void PeltaQueryExecutor::Probe()
{
    // No values are bound at prepare time, so the probe sends one JSON null per marker.
    const std::vector<std::string> nulls(m_markers, PeltaJsonWriter::NULL_VALUE);
    try
    {
        std::string reply;
        m_api.ExecuteMetadataQuery(reply, m_text, nulls);
        m_results.AddResult(
            std::make_unique<PeltaResultSet>(m_log, std::move(reply), m_settings.maxColumnSize, false, m_isODBC3));
    }
    catch (const ErrorException& e)
    {
        m_log.LogErrorException(PELTA_NAME, LOG_CLASS, LOG_CLASS, e);
        // Checked after the failure, to tell an application's cancel from a probe the server
        // refused.
        if (m_api.IsCallCanceled())
        {
            // The application canceled its SQLPrepare, which ends with HY008.
            throw;
        }
        // The statement is described once it runs; until then it shows no columns.
        AddPlaceholder();
    }
}

void PeltaQueryExecutor::CancelExecute()
{
    m_log.LogFunctionEntrance(PELTA_NAME, LOG_CLASS, "CancelExecute");
    // Another thread may be executing: the request it waits for ends with HY008.
    m_api.Cancel();
}

void PeltaQueryExecutor::ClearCancel()
{
    m_log.LogFunctionEntrance(PELTA_NAME, LOG_CLASS, "ClearCancel");
}

void PeltaQueryExecutor::PopulateParameters(Orvik::DSI::ParameterList& io_parameters)
{
    m_log.LogFunctionEntrance(PELTA_NAME, LOG_CLASS, "PopulateParameters");
    // Markers are numbered from 1 to m_markers.
    for (uint16_t number = 1; number <= m_markers; ++number)
    {
        Orvik::DSI::ParameterSource& parameter = io_parameters.GetParameter(number);
        // Every parameter is described as wide character data, whatever the server expects; the
        // values are converted to JSON by their bound SQL type at execution.
        parameter.SetConciseType(SQL_WVARCHAR);
        parameter.SetInputOutputType(INPUT_PARAMETER);
        parameter.SetColumnSize(m_settings.maxColumnSize);
    }
}

void PeltaQueryExecutor::PushParamData(uint64_t, Orvik::DSI::ParameterSource&)
{
    m_log.LogFunctionEntrance(PELTA_NAME, LOG_CLASS, "PushParamData");
    throw PeltaError("PeltaUnimplementedMethod", {"PushParamData"});
}

void PeltaQueryExecutor::FinalizePushedParamData()
{
    m_log.LogFunctionEntrance(PELTA_NAME, LOG_CLASS, "FinalizePushedParamData");
}

Orvik::DSI::DSIResults& PeltaQueryExecutor::GetResults()
{
    m_log.LogFunctionEntrance(PELTA_NAME, LOG_CLASS, "GetResults");
    return m_results;
}

uint16_t PeltaQueryExecutor::GetNumParams()
{
    m_log.LogFunctionEntrance(PELTA_NAME, LOG_CLASS, "GetNumParams");
    return m_markers;
}

std::string PeltaQueryExecutor::ConvertParameter(Orvik::DSI::ParameterSource& in_source)
{
    uint64_t length = 0;
    // The length comes back through the out parameter; a null data pointer is refused by
    // ArgumentToJson.
    const void* data = in_source.GetData(length);
    return PeltaJsonWriter::ArgumentToJson(in_source.GetSqlType(), in_source.IsUnsigned(), data, length);
}

void PeltaQueryExecutor::Execute(Orvik::Support::WarningListener* /* in_listener */,
                                 Orvik::DSI::ParameterSetIterator& io_inputs,
                                 Orvik::DSI::ParameterSetIterator& /* io_outputs */,
                                 Orvik::DSI::ParameterSetStatus& io_status)
{
    m_log.LogFunctionEntrance(PELTA_NAME, LOG_CLASS, "Execute");
    // Cleared first, so that a failed request leaves no results and no earlier probe or
    // placeholder result survives a re-execution.
    m_results.Clear();
    // Without markers the iterator is never read and no set status is written.
    if (m_markers == 0)
    {
        ExecuteOnce({});
        return;
    }
    const CollectedSets sets = CollectSets(io_inputs, io_status);
    // Reached when the statement has markers but the iterator yields no set; the error is raised
    // before any request.
    if (sets.values.empty())
    {
        throw PeltaError("PeltaNoParameterSet");
    }
    // With several sets a select is refused and every collected set is marked error; any other
    // statement goes out as one bulk request.
    if (sets.values.size() > 1)
    {
        if (m_kind == StatementKind::SELECT)
        {
            // The server answers parameter arrays with row counts only: the rows would be lost.
            SetAll(io_status, sets.rows, Orvik::DSI::PARAM_STATUS_ERROR);
            throw PeltaStateError("PeltaSelectWithParameterArray", "HYC00", {});
        }
        ExecuteBulk(sets, io_status);
        return;
    }
    // With one set, its status follows the reply: diagnostics unavailable when the outcome is
    // unknown, error for any other failure, success otherwise.
    try
    {
        ExecuteOnce(sets.values.front());
    }
    catch (const UnknownOutcomeException&)
    {
        SetAll(io_status, sets.rows, Orvik::DSI::PARAM_STATUS_DIAG_UNAVAILABLE);
        throw;
    }
    catch (const ErrorException&)
    {
        SetAll(io_status, sets.rows, Orvik::DSI::PARAM_STATUS_ERROR);
        throw;
    }
    SetAll(io_status, sets.rows, Orvik::DSI::PARAM_STATUS_SUCCESS);
}

// A set is kept only once every value has converted. If, say, the third set holds a default
// parameter, the first two sets become unused, the third error and every later one unused, and
// nothing is sent.
PeltaQueryExecutor::CollectedSets PeltaQueryExecutor::CollectSets(Orvik::DSI::ParameterSetIterator& io_inputs,
                                                                  Orvik::DSI::ParameterSetStatus& io_status)
{
    CollectedSets sets;
    std::vector<Orvik::DSI::ParameterSource*> parameters;
    while (io_inputs.MoveToNext())
    {
        const uint64_t row = io_inputs.GetCurrentRow();
        parameters.clear();
        io_inputs.GetCurrentSet().GetParameters(parameters);
        std::vector<std::string> values;
        values.reserve(parameters.size());
        try
        {
            for (size_t i = 0; i < parameters.size(); ++i)
            {
                // A NULL is checked before the default flag, so a NULL argument is always sent as
                // JSON null.
                if (parameters[i]->IsNull())
                {
                    values.emplace_back(PeltaJsonWriter::NULL_VALUE);
                    continue;
                }
                if (parameters[i]->IsDefault())
                {
                    // The position reported is i, counted from 0 within the set.
                    throw PeltaError("PeltaDefaultParameterNotSupported",
                                     {Orvik::Support::NumberConverter::ConvertUInt64ToWString(i)});
                }
                values.push_back(ConvertParameter(*parameters[i]));
            }
        }
        catch (const ErrorException&)
        {
            // Nothing was sent: this set failed, and no other set was used.
            SetAll(io_status, sets.rows, Orvik::DSI::PARAM_STATUS_UNUSED);
            io_status.SetStatus(row, Orvik::DSI::PARAM_STATUS_ERROR);
            while (io_inputs.MoveToNext())
            {
                io_status.SetStatus(io_inputs.GetCurrentRow(), Orvik::DSI::PARAM_STATUS_UNUSED);
            }
            throw;
        }
        sets.rows.push_back(row);
        sets.values.push_back(std::move(values));
    }
    return sets;
}

void PeltaQueryExecutor::ExecuteOnce(const std::vector<std::string>& in_values)
{
    std::string reply;
    // A definition goes through ExecuteQuery and always yields the row count -1; the reply is not
    // read.
    if (m_kind == StatementKind::DEFINITION)
    {
        m_api.ExecuteQuery(reply, m_text, in_values);
        m_results.AddResult(std::make_unique<Orvik::DSI::DSIRowCountResult>(-1));
        return;
    }
    // The reply is read once, by the result set that keeps it. Whatever the text begins with
    // (a with clause, a parenthesis, values, explain), a reply with columns carries rows; one
    // without is a select without columns, or another statement's row count.
    m_api.ExecuteQueryUnchecked(reply, m_text, in_values);
    auto result = std::make_unique<PeltaResultSet>(m_log, std::move(reply), m_settings.maxColumnSize, false, m_isODBC3);
    // A select always keeps its result set, even without columns; any other statement without
    // columns gives the reply's row count instead.
    if (m_kind != StatementKind::SELECT && !result->HasColumns())
    {
        m_results.AddResult(std::make_unique<Orvik::DSI::DSIRowCountResult>(result->GetRowCount()));
        return;
    }
    // Only a result set is limited; m_isRowLimited stays true unless KeepEveryRow was called.
    if (m_isRowLimited)
    {
        result->LimitRows(m_statement.GetProperty(Orvik::DSI::STMT_PROP_MAX_ROWS)->GetUIntNativeValue());
    }
    m_results.AddResult(std::move(result));
}

void PeltaQueryExecutor::ExecuteBulk(const CollectedSets& in_sets, Orvik::DSI::ParameterSetStatus& io_status)
{
    std::vector<uint64_t> failed;
    int64_t total = 0;
    try
    {
        // ExecuteBulkOperation returns the total row count and fills failed with the positions of
        // the sets the server reports failed.
        total = m_api.ExecuteBulkOperation(m_text, in_sets.values, failed);
    }
    catch (const UnknownOutcomeException&)
    {
        // Not an error: an application retries the sets marked failed, and these may be stored.
        SetAll(io_status, in_sets.rows, Orvik::DSI::PARAM_STATUS_DIAG_UNAVAILABLE);
        throw;
    }
    catch (const ErrorException& e)
    {
        // For any other error key every set is marked error. For the set-failure key only the
        // listed sets are: with three sets and failed = {2}, rows[1] is error and rows[0] and
        // rows[2] success.
        const bool isSetFailure = e.GetMessageKey() == Orvik::Support::orvik_wstring(BULK_FAILURE_KEY);
        for (size_t i = 0; i < in_sets.rows.size(); ++i)
        {
            // The server reports the failed sets by their place in the request, from 1.
            const bool hasFailed = !isSetFailure || std::find(failed.begin(), failed.end(), i + 1) != failed.end();
            io_status.SetStatus(in_sets.rows[i], hasFailed ? Orvik::DSI::PARAM_STATUS_ERROR : Orvik::DSI::PARAM_STATUS_SUCCESS);
        }
        throw;
    }
    SetAll(io_status, in_sets.rows, Orvik::DSI::PARAM_STATUS_SUCCESS);
    // The total row count becomes the result only when the bulk request succeeds.
    m_results.AddResult(std::make_unique<Orvik::DSI::DSIRowCountResult>(total));
}

} // namespace Pelta
