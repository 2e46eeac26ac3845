#pragma once

#include "ODBC/Cursors/DataRetriever.h"
#include "Support/EncodingType.h"

#include <memory>

namespace Orvik {
namespace Support {
class EncodingConverter;
}

namespace ODBC {

/// Delivers character data in another encoding than the source's: the source is read in pieces
/// of the driver's piece size and converted into the buffer, each piece followed by a terminator.
/// A bound buffer gets the whole characters that fit; a cut piece for SQLGetData fills the buffer,
/// and the converter keeps the rest of a character it cut for the next piece.
class TranscodingRetriever : public DataRetriever
{
public:
    /// Converts from the source's encoding into in_targetEncoding; throws what the encoding
    /// converter factory throws.
    TranscodingRetriever(PartialDataColumn& in_column,
                         DataSource& in_source,
                         int16_t in_cType,
                         bool in_isBound,
                         Support::EncodingType in_targetEncoding);
    ~TranscodingRetriever() override;

    /// A cut value in a bound buffer reports the whole converted length: the rest of the value is
    /// converted to its end to count it.
    bool Retrieve(SQLLEN* io_length, SQLLEN* io_indicator) override;

    void Reset() override;

private:
    /// Converts into the converter's current target until it is full or the value has ended,
    /// reading further pieces as needed; returns the bytes written there.
    int64_t Fill();

    /// Ends the piece of in_written bytes with a terminator where the buffer has room for one;
    /// the converter of a bound buffer writes its own.
    void Terminate(int64_t in_written);

    /// Gives the converter the next piece of the source; false when the value is NULL.
    bool ReadPiece(SQLLEN* io_indicator);

    /// Whether converted text is still to be written.
    bool TextRemains() const;

    /// The converted length of the rest of the value, counted through a scratch buffer.
    int64_t MeasureRest();

    std::unique_ptr<Support::EncodingConverter> m_converter;
    const uint8_t m_unitSize;
    const int64_t m_pieceSize;
    bool m_isStarted = false;
};

} // namespace ODBC
} // namespace Orvik
