/*
 * Runs one catalog query through the statement's own data engine and serves the rows of its reply
 * as a catalog source. ExecuteQuery must succeed before GetResult, CloseCursor, Move or ReadColumn
 * are called, since each goes through m_result. m_result points at the PeltaResultSet held in
 * m_executor's results, so it stays valid only while m_executor holds them.
 */
#include "Pelta/PeltaQueryMetadataSource.h"

#include "DSI/Client/DSIResults.h"
#include "DSI/DSIDataEngine.h"
#include "DSI/DSILog.h"
#include "DSI/DSIStatement.h"
#include "DSI/IQueryExecutor.h"
#include "DSI/ParameterSetIterator.h"
#include "DSI/ParameterSetStatus.h"
#include "Pelta/PeltaConstants.h"
#include "Pelta/PeltaQueryExecutor.h"
#include "Pelta/PeltaResultSet.h"
#include "Support/EncodingType.h"
#include "Support/InvalidOperationException.h"

namespace Pelta {

namespace {

constexpr char LOG_CLASS[] = "PeltaQueryMetadataSource";

// A catalog query has no parameters: no set to hand over and no status to record.
class NoParameterSets : public Orvik::DSI::ParameterSetIterator, public Orvik::DSI::ParameterSetStatus
{
public:
    bool MoveToNext() override { return false; }
    // MoveToNext never yields a set, so there is no current set to return.
    Orvik::DSI::ParameterSet& GetCurrentSet() override { ORVIK_THROW_INVALID_OPERATION(); }
    uint64_t GetCurrentRow() override { return 0; }
    uint64_t GetNumberOfSets() override { return 0; }
    bool IsEmpty() override { return true; }
    Orvik::DSI::ParameterStatus GetStatus(uint64_t) override { return Orvik::DSI::PARAM_STATUS_UNUSED; }
    // Statuses are dropped, as there are no sets to record them for.
    void SetStatus(uint64_t, Orvik::DSI::ParameterStatus) override {}
    uint64_t GetSize() override { return 0; }
};

} // namespace

PeltaQueryMetadataSource::PeltaQueryMetadataSource(Orvik::DSI::DSIStatement* in_statement,
                                                   const Orvik::DSI::DSIMetadataRestrictions& in_restrictions)
    : DSIMetadataSource(in_restrictions), m_statement(in_statement)
{
    m_statement->GetLog()->LogFunctionEntrance(PELTA_NAME, LOG_CLASS, "QueryMetadataSource");
}

PeltaQueryMetadataSource::~PeltaQueryMetadataSource() = default;

void PeltaQueryMetadataSource::ExecuteQuery(const std::string& in_query)
{
    m_statement->GetLog()->LogFunctionEntrance(PELTA_NAME, LOG_CLASS, "ExecuteQuery");
    // Both are reset first, so a failure below leaves no result of an earlier query; m_result
    // points into m_executor's results and is cleared before the executor goes.
    m_result = nullptr;
    m_executor.reset();
    std::unique_ptr<Orvik::DSI::DSIDataEngine> engine = m_statement->CreateDataEngine();
    // The UTF-8 query is prepared like application text, which sets its kind and marker count.
    m_executor = engine->Prepare(Orvik::Support::orvik_wstring(
        in_query.data(), static_cast<int32_t>(in_query.size()), Orvik::Support::ENC_UTF8));
    auto* executor = dynamic_cast<PeltaQueryExecutor*>(m_executor.get());
    // KeepEveryRow exists only on PeltaQueryExecutor, so any other executor is refused.
    if (executor == nullptr)
    {
        ORVIK_THROW_INVALID_OPERATION();
    }
    // The catalog result filters these rows; the statement's row limit counts what remains.
    executor->KeepEveryRow();
    NoParameterSets none;
    // The same empty object serves as inputs, outputs and status. A query with markers would be
    // refused with "PeltaNoParameterSet", since no set is ever yielded.
    m_executor->Execute(m_statement->GetWarningListener(), none, none, none);
    m_result = dynamic_cast<PeltaResultSet*>(m_executor->GetResults().GetCurrentResult());
    // A reply that became a row count instead of a result set is refused here.
    if (m_result == nullptr)
    {
        ORVIK_THROW_INVALID_OPERATION();
    }
}

PeltaResultSet& PeltaQueryMetadataSource::GetResult()
{
    return *m_result;
}

void PeltaQueryMetadataSource::CloseCursor()
{
    m_statement->GetLog()->LogFunctionEntrance(PELTA_NAME, LOG_CLASS, "CloseCursor");
    m_result->CloseCursor();
}

bool PeltaQueryMetadataSource::Move(int32_t in_direction, int64_t in_offset)
{
    return m_result->Move(in_direction, in_offset);
}

bool PeltaQueryMetadataSource::ReadColumn(uint16_t in_column,
                                          Orvik::Support::SqlData& io_target,
                                          int64_t in_offset,
                                          int64_t in_maxLength)
{
    return m_result->RetrieveAsTarget(in_column, io_target, in_offset, in_maxLength);
}

} // namespace Pelta
