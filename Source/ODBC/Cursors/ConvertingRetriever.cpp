/*
 * Delivers a column's value through a converter from the converter registry, a piece at a time,
 * for a column that SQLGetData may read over several calls. Retrieve works out how many source
 * bytes the buffer can hold once converted. It reads pieces from the DataSource at m_offset until
 * that many are taken or the value ends, and ConvertPiece writes each piece after the previous
 * one. m_offset and m_more carry the position between calls.
 */
#include "ODBC/Cursors/ConvertingRetriever.h"

#include "ODBC/Cursors/DataSource.h"
#include "ODBC/Cursors/PartialDataColumn.h"
#include "ODBC/DataWrappers/CDataWrapper.h"
#include "ODBC/Diagnostics/IDiagManager.h"
#include "Support/EncodingInfo.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/ISqlToCConverter.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/TypedDataSingleton.h"
#include "Support/orvik_wstring.h"

#include <sqlext.h>

#include <algorithm>

namespace Orvik {
namespace ODBC {

using namespace Support;

// m_scratch is typed for in_cType once; ConvertPiece points it at the buffer on each piece.
ConvertingRetriever::ConvertingRetriever(PartialDataColumn& in_column,
                                         DataSource& in_source,
                                         int16_t in_cType,
                                         bool in_isBound)
    : DataRetriever(in_column, in_source, in_cType, in_isBound),
      m_scratch(std::make_unique<CDataWrapper>(
          TypedDataSingleton<SqlCTypeMetadataFactory>::GetOrDefault().CreateNewSqlCTypeMetadata(in_cType)))
{
}

ConvertingRetriever::~ConvertingRetriever() = default;

bool ConvertingRetriever::Retrieve(SQLLEN* io_length, SQLLEN* io_indicator)
{
    // The NULL flag is cleared first; DeliverNull sets it again if the source turns out NULL.
    m_cData->SetNull(false);
    const int64_t limit = GetSourceBytesThatFit(GetBufferLength());
    int64_t written = 0;
    int64_t taken = 0;
    do
    {
        const SqlData& piece = m_source.GetData(m_offset, limit - taken);
        if (piece.IsNull())
        {
            DeliverNull(io_indicator);
            return false;
        }
        m_more = m_source.HasMore();
        // A buffer too small for one converted byte still reports NULL or not-NULL, and m_more,
        // without moving the offset.
        if (limit == 0)
        {
            // Not even one converted byte fits: only NULL was to be found out.
            break;
        }
        written += ConvertPiece(piece, written);
        m_offset += piece.GetLength();
        taken += piece.GetLength();
        // An empty piece would loop without end, so it stops the call.
        if (piece.GetLength() == 0)
        {
            break;
        }
    } while (m_more && taken < limit);
    m_cData->SetOutputLength(written);
    if (io_indicator != nullptr)
    {
        *io_indicator = 0;
    }
    // SQL_NO_TOTAL while more remains, because the converted length of the rest is not measured.
    if (io_length != nullptr)
    {
        *io_length = m_more ? SQL_NO_TOTAL : written;
    }
    return m_more;
}

// For SQL_C_CHAR, one unit is kept for the terminator and each byte takes two characters: a buffer
// of 11 fits 5 bytes. For SQL_C_WCHAR with 2-byte units, a buffer of 22 fits (22 - 2) / 4 = 5
// bytes.
int64_t ConvertingRetriever::GetSourceBytesThatFit(int64_t in_bufferLength) const
{
    if (m_cType == SQL_C_CHAR)
    {
        return std::max<int64_t>(in_bufferLength - 1, 0) / 2;
    }
    if (m_cType == SQL_C_WCHAR)
    {
        const int64_t unit = EncodingInfo::GetCodeUnitSize(orvik_wstring::GetDriverManagerEncoding());
        return std::max<int64_t>(in_bufferLength - unit, 0) / (2 * unit);
    }
    return in_bufferLength;
}

int64_t ConvertingRetriever::ConvertPiece(const SqlData& in_piece, int64_t in_written)
{
    const SqlCTypeMetadata& target = m_cData->GetMetadata();
    // The converter is reused across pieces and calls, and is made again only when the buffer's
    // element size changes.
    if (m_converter == nullptr || m_converterElementSize != m_cData->GetElementSize())
    {
        m_converter = TypedDataSingleton<SqlConverterFactory>::GetOrDefault().CreateNewSqlToCConverter(
            in_piece, target, &m_column.GetDiagnostics());
        m_converterElementSize = m_cData->GetElementSize();
    }
    m_scratch->SetData(GetTarget());
    m_scratch->SetOffset(in_written);
    const std::unique_ptr<ConversionResult> result = m_converter->Convert(in_piece, *m_scratch);
    if (result != nullptr &&
        (result->GetCode() == CONV_STRING_TRUNCATED || result->GetCode() == CONV_STRING_TRUNCATED_ERROR))
    {
        result->Report(m_column.GetDiagnostics(), 0, 0);
    }
    // The added length is clamped to the room left after in_written, so the output length never
    // passes the buffer.
    return std::clamp<int64_t>(m_scratch->GetOutputLength(), 0, GetBufferLength() - in_written);
}

} // namespace ODBC
} // namespace Orvik
