#include "ODBC/Cursors/CopyRetriever.h"

#include "ODBC/Cursors/DataSource.h"
#include "ODBC/DataWrappers/CDataWrapper.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <sqlext.h>

#include <algorithm>
#include <cstring>

namespace Orvik {
namespace ODBC {

template <int in_unitSize>
CopyRetriever<in_unitSize>::CopyRetriever(PartialDataColumn& in_column,
                                          DataSource& in_source,
                                          int16_t in_cType,
                                          bool in_isBound)
    : DataRetriever(in_column, in_source, in_cType, in_isBound)
{
}

template <int in_unitSize>
bool CopyRetriever<in_unitSize>::Retrieve(SQLLEN* io_length, SQLLEN* io_indicator)
{
    int64_t pieceLength = 0;
    const int64_t copied = CopyPiece(io_indicator, pieceLength);
    if (m_cData->IsNull())
    {
        return false;
    }
    if (io_indicator != nullptr)
    {
        *io_indicator = 0;
    }
    if (io_length != nullptr)
    {
        if (!m_more)
        {
            *io_length = io_length == io_indicator ? copied : pieceLength;
        }
        else
        {
            *io_length = m_isBound ? copied + MeasureRest() : SQL_NO_TOTAL;
        }
    }
    return m_more;
}

template <int in_unitSize>
int64_t CopyRetriever<in_unitSize>::CopyPiece(SQLLEN* io_indicator, int64_t& out_pieceLength)
{
    m_cData->SetNull(false);
    const int64_t bufferLength = GetBufferLength();
    if (bufferLength <= in_unitSize)
    {
        // No room even for the terminator: a first call only finds out whether the value is NULL.
        if (m_offset == 0 && m_source.GetData(0, 0).IsNull())
        {
            DeliverNull(io_indicator);
            return 0;
        }
        m_more = true;
        return 0;
    }
    // Whole code units only, so that no unit is split and the terminator stays aligned.
    const int64_t room = (bufferLength - in_unitSize) / in_unitSize * in_unitSize;
    char* target = GetTarget();
    int64_t copied = 0;
    for (;;)
    {
        const Support::SqlData& piece = m_source.GetData(m_offset, room - copied);
        if (piece.IsNull())
        {
            DeliverNull(io_indicator);
            return 0;
        }
        out_pieceLength += piece.GetLength();
        const int64_t count = std::min<int64_t>(piece.GetLength(), room - copied);
        std::memcpy(target + copied, piece.GetBuffer(), static_cast<size_t>(count));
        copied += count;
        m_offset += count;
        m_more = m_source.HasMore();
        // The source ends a cut piece on a whole character. SQLGetData's piece goes on into the
        // next one, whose first bytes the source hands out when no more of it fits.
        if (m_isBound || !m_more || copied == room || count == 0)
        {
            break;
        }
    }
    std::memset(target + copied, 0, in_unitSize);
    return copied;
}

template <int in_unitSize>
int64_t CopyRetriever<in_unitSize>::MeasureRest()
{
    const Support::SqlData& rest = m_source.GetData(m_offset, -1);
    if (rest.IsNull())
    {
        throw ODBCInternalException(u"InvalidSrcData");
    }
    return rest.GetLength();
}

template class CopyRetriever<1>;
template class CopyRetriever<2>;
template class CopyRetriever<4>;

} // namespace ODBC
} // namespace Orvik
