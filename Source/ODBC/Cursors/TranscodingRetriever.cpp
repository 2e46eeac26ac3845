#include "ODBC/Cursors/TranscodingRetriever.h"

#include "DSI/DSIDriver.h"
#include "DSI/DSIDriverSingleton.h"
#include "ODBC/Cursors/DataSource.h"
#include "ODBC/DataWrappers/CDataWrapper.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "Support/EncodingConverter.h"
#include "Support/EncodingConverterFactory.h"
#include "Support/EncodingInfo.h"
#include "Support/Platform.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>

#include <algorithm>

namespace Orvik {
namespace ODBC {

using namespace Support;

namespace {

/// The buffer through which the part of a value that did not fit is measured.
constexpr int32_t SCRATCH_SIZE = 1024;

int32_t ClampToInt32(int64_t in_length)
{
    return static_cast<int32_t>(std::clamp<int64_t>(in_length, 0, INT32_MAX));
}

/// The bytes of the whole code units of in_unitSize bytes that fit before a terminator in
/// in_bufferLength bytes.
int32_t RoomBeforeTerminator(int64_t in_bufferLength, uint8_t in_unitSize)
{
    return ClampToInt32(in_bufferLength - in_unitSize) / in_unitSize * in_unitSize;
}

} // namespace

TranscodingRetriever::TranscodingRetriever(PartialDataColumn& in_column,
                                           DataSource& in_source,
                                           int16_t in_cType,
                                           bool in_isBound,
                                           EncodingType in_targetEncoding)
    : DataRetriever(in_column, in_source, in_cType, in_isBound),
      // Only a bound buffer ends on whole characters, which a terminating converter keeps to.
      m_converter(Platform::GetPlatform()->GetEncodingConverterFactory().CreateConverter(
          in_source.GetMetadata().GetEncoding(), in_targetEncoding, in_isBound)),
      m_unitSize(EncodingInfo::GetCodeUnitSize(in_targetEncoding)),
      m_pieceSize(std::max(1, DSI::DSIDriverSingleton::GetCopiedSize(DSI::DRIVER_PROP_PARAMETER_SOURCE_SIZE)))
{
}

TranscodingRetriever::~TranscodingRetriever() = default;

void TranscodingRetriever::Reset()
{
    DataRetriever::Reset();
    m_converter->ResetPartial();
    m_isStarted = false;
}

bool TranscodingRetriever::Retrieve(SQLLEN* io_length, SQLLEN* io_indicator)
{
    m_cData->SetNull(false);
    if (!m_isStarted)
    {
        m_isStarted = true;
        if (!ReadPiece(io_indicator))
        {
            return false;
        }
    }
    if (io_indicator != nullptr)
    {
        *io_indicator = 0;
    }
    const int64_t bufferLength = GetBufferLength();
    if (!m_isBound && bufferLength < m_unitSize)
    {
        // No room even for the terminator: as with a copied value, nothing is written and even
        // an empty value is cut.
        if (io_length != nullptr)
        {
            *io_length = SQL_NO_TOTAL;
        }
        return m_more;
    }
    m_converter->SetTarget(GetTarget(), m_isBound ? ClampToInt32(bufferLength)
                                                  : RoomBeforeTerminator(bufferLength, m_unitSize));
    const int64_t written = Fill();
    Terminate(written);
    m_more = TextRemains();
    if (io_length != nullptr)
    {
        *io_length = !m_more ? written : m_isBound ? written + MeasureRest() : SQL_NO_TOTAL;
    }
    return m_more;
}

void TranscodingRetriever::Terminate(int64_t in_written)
{
    if (!m_isBound && GetBufferLength() >= m_unitSize)
    {
        std::fill_n(GetTarget() + in_written, m_unitSize, '\0');
    }
}

int64_t TranscodingRetriever::Fill()
{
    for (;;)
    {
        const int32_t written = m_converter->Convert(!m_source.HasMore());
        if (written != -1)
        {
            return written;
        }
        ReadPiece(nullptr);
    }
}

bool TranscodingRetriever::ReadPiece(SQLLEN* io_indicator)
{
    const SqlData& piece = m_source.GetData(m_offset, m_pieceSize);
    if (piece.IsNull())
    {
        DeliverNull(io_indicator);
        return false;
    }
    m_converter->SetSource(piece.GetBuffer(), static_cast<int32_t>(piece.GetLength()));
    m_offset += piece.GetLength();
    return true;
}

bool TranscodingRetriever::TextRemains() const
{
    return m_converter->NeedsConvert() || m_source.HasMore();
}

// Counted to the end of the value, however long: it is in memory, and a partial sum reported as
// the total would be wrong.
int64_t TranscodingRetriever::MeasureRest()
{
    char scratch[SCRATCH_SIZE];
    int64_t total = 0;
    while (TextRemains())
    {
        m_converter->SetTarget(scratch, SCRATCH_SIZE);
        const int64_t written = Fill();
        if (written == 0 && m_converter->NeedsConvert())
        {
            break;
        }
        total += written;
    }
    return total;
}

} // namespace ODBC
} // namespace Orvik
