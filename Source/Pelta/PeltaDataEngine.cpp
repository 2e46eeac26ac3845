#include "Pelta/PeltaDataEngine.h"

#include "DSI/Catalog/DSIMetadataTableId.h"
#include "DSI/Client/DSIEmptyMetadataSource.h"
#include "DSI/Client/DSIListMetadataSource.h"
#include "DSI/DSILog.h"
#include "DSI/IQueryExecutor.h"
#include "Pelta/PeltaCatalogOnlyMetadataSource.h"
#include "Pelta/PeltaColumnsMetadataSource.h"
#include "Pelta/PeltaConnectionSettings.h"
#include "Pelta/PeltaConstants.h"
#include "Pelta/PeltaError.h"
#include "Pelta/PeltaJsonWriter.h"
#include "Pelta/PeltaPrimaryKeysMetadataSource.h"
#include "Pelta/PeltaQueryExecutor.h"
#include "Pelta/PeltaSchemasMetadataSource.h"
#include "Pelta/PeltaTablesMetadataSource.h"
#include "Pelta/PeltaTypeInfoMetadataSource.h"
#include "Support/NumberConverter.h"

#include <limits>
#include <string_view>

using Orvik::Support::orvik_wstring;

namespace Pelta {

namespace {

constexpr char LOG_CLASS[] = "PeltaDataEngine";

// The words that begin a statement and the kind each makes of it; any other word, or none, is OTHER.
struct LeadingWord
{
    std::u16string_view word;
    StatementKind kind;
};
// Matched against the whole first word, lower-cased: "SELECT" matches, "selected" does not.
constexpr LeadingWord LEADING_WORDS[] = {
    {u"select", StatementKind::SELECT},
    {u"create", StatementKind::DEFINITION},
    {u"drop", StatementKind::DEFINITION},
};

// A space, or the controls from tab through carriage return (\t, \n, \v, \f, \r).
bool IsSpace(char16_t in_unit)
{
    return in_unit == u' ' || (in_unit >= u'\t' && in_unit <= u'\r');
}

// An ASCII letter in lower case; 0 for any other unit.
char16_t LowerLetter(char16_t in_unit)
{
    // Only A to Z are lowered; the 0 returned for anything else ends the word in Classify, so
    // "select1" reads as "select".
    const char16_t lower = in_unit >= u'A' && in_unit <= u'Z' ? in_unit - u'A' + u'a' : in_unit;
    return lower >= u'a' && lower <= u'z' ? lower : 0;
}

// Where the comment that begins at in_start ends (just after it), or in_start when none begins
// there. A comment quotes nothing: "--" runs to the end of its line, "/*" to the next "*/"; one
// never closed runs to the end of the text.
size_t SkipComment(std::u16string_view in_text, size_t in_start)
{
    // substr clips at the end, so a lone '-' or '/' as the last unit is no opener. The newline
    // closing "--" is consumed too; e.g. "-- x\nselect" at 0 returns 5.
    const std::u16string_view opener = in_text.substr(in_start, 2);
    const std::u16string_view closer = opener == u"--" ? u"\n" : opener == u"/*" ? u"*/" : u"";
    if (closer.empty())
    {
        return in_start;
    }
    const size_t close = in_text.find(closer, in_start + opener.size());
    return close == std::u16string_view::npos ? in_text.size() : close + closer.size();
}

// Where the text quoted by the apostrophe or double quote at in_start ends (just after its
// closing quote; a doubled quote closes and reopens), in_start when no quote is there, npos when
// it is never closed.
size_t SkipQuoted(std::u16string_view in_text, size_t in_start)
{
    // The caller must pass in_start below the size. The search stops at the next same quote, so
    // 'it''s' is skipped as two quoted runs, 'it' and 's', with nothing counted in between.
    const char16_t quote = in_text[in_start];
    if (quote != u'\'' && quote != u'"')
    {
        return in_start;
    }
    const size_t close = in_text.find(quote, in_start + 1);
    return close == std::u16string_view::npos ? close : close + 1;
}

// A view over the string's buffer without a copy; it is valid only while in_text lives unchanged.
std::u16string_view View(const orvik_wstring& in_text)
{
    return {in_text.GetBuffer(), static_cast<size_t>(in_text.GetLength())};
}

// The kind its first word, past white space and comments, makes of the statement.
StatementKind Classify(std::u16string_view in_text)
{
    size_t start = 0;
    for (size_t next = 0; start < in_text.size(); start = next)
    {
        next = IsSpace(in_text[start]) ? start + 1 : SkipComment(in_text, start);
        if (next == start)
        {
            break;
        }
    }
    std::u16string word;
    for (size_t i = start; i < in_text.size() && LowerLetter(in_text[i]) != 0; ++i)
    {
        word.push_back(LowerLetter(in_text[i]));
    }
    for (const LeadingWord& leading : LEADING_WORDS)
    {
        if (word == leading.word)
        {
            return leading.kind;
        }
    }
    return StatementKind::OTHER;
}

} // namespace

// Settings and API are held by reference, not owned, so both must outlive the engine.
PeltaDataEngine::PeltaDataEngine(Orvik::DSI::DSIStatement* in_statement, PeltaConnectionSettings& in_settings, PeltaAPI& in_api)
    : DSIDataEngine(in_statement), m_settings(in_settings), m_api(in_api)
{
    GetLog()->LogFunctionEntrance(PELTA_NAME, LOG_CLASS, LOG_CLASS);
}

PeltaDataEngine::~PeltaDataEngine() = default;

uint32_t PeltaDataEngine::CountParameterMarkers(const orvik_wstring& in_text)
{
    const std::u16string_view text = View(in_text);
    uint32_t count = 0;
    for (size_t i = 0; i < text.size();)
    {
        size_t next = SkipComment(text, i);
        if (next == i)
        {
            next = SkipQuoted(text, i);
        }
        // An unclosed quote makes the whole count 0, not just the markers before it.
        if (next == std::u16string_view::npos)
        {
            return 0;
        }
        if (next == i)
        {
            count += text[i] == u'?';
            ++next;
        }
        i = next;
    }
    return count;
}

std::unique_ptr<Orvik::DSI::IQueryExecutor> PeltaDataEngine::Prepare(const orvik_wstring& in_sql)
{
    GetLog()->LogFunctionEntrance(PELTA_NAME, LOG_CLASS, "Prepare");
    // Trimmed first, so the marker count, the kind and the escaped text all come from the same
    // text.
    orvik_wstring text(in_sql);
    text.Trim();
    const uint32_t markers = CountParameterMarkers(text);
    // The executor takes the count as uint16_t; above 65535 markers the statement is refused
    // rather than cut short.
    if (markers > std::numeric_limits<uint16_t>::max())
    {
        throw PeltaError("PeltaTooManyParameters", {Orvik::Support::NumberConverter::ConvertUInt32ToWString(markers)});
    }
    return std::make_unique<PeltaQueryExecutor>(*GetLog(),
                                                PeltaJsonWriter::EscapeStatementText(text.GetAsUTF8()),
                                                static_cast<uint16_t>(markers),
                                                Classify(View(text)),
                                                IsDirectExecute(),
                                                m_settings,
                                                m_api,
                                                *GetParentStatement(),
                                                IsOdbc3Behavior());
}

std::unique_ptr<Orvik::DSI::DSIMetadataSource>
PeltaDataEngine::MakeNewMetadataTable(uint32_t in_tableId,
                                      const Orvik::DSI::DSIMetadataRestrictions& in_restrictions,
                                      const orvik_wstring& /* in_escape */,
                                      const orvik_wstring& /* in_quote */,
                                      bool /* in_isMetadataId */)
{
    using namespace Orvik::DSI;
    GetLog()->LogFunctionEntrance(PELTA_NAME, LOG_CLASS, "MakeNewMetadataTable");
    // The table types are a fixed two-row list, and any id not listed yields an empty result.
    switch (in_tableId)
    {
    case DSI_TABLES_METADATA:
        return std::make_unique<PeltaTablesMetadataSource>(GetParentStatement(), in_restrictions);
    case DSI_CATALOG_ONLY_METADATA:
        return std::make_unique<PeltaCatalogOnlyMetadataSource>(in_restrictions);
    case DSI_SCHEMA_ONLY_METADATA:
        return std::make_unique<PeltaSchemasMetadataSource>(GetParentStatement(), in_restrictions);
    case DSI_TABLETYPE_ONLY_METADATA:
        return std::make_unique<DSIListMetadataSource>(in_restrictions,
                                                       std::vector<orvik_wstring>{u"SYSTEM TABLE", u"TABLE"});
    case DSI_COLUMNS_METADATA:
        return std::make_unique<PeltaColumnsMetadataSource>(
            GetParentStatement(), in_restrictions, m_settings.maxColumnSize, IsOdbc3Behavior());
    case DSI_PRIMARY_KEYS_METADATA:
        return std::make_unique<PeltaPrimaryKeysMetadataSource>(
            in_restrictions, *GetLog(), m_settings.maxColumnSize, m_api, IsOdbc3Behavior());
    case DSI_TYPE_INFO_METADATA:
        return std::make_unique<PeltaTypeInfoMetadataSource>(in_restrictions, m_settings.maxColumnSize, IsOdbc3Behavior());
    default:
        return std::make_unique<DSIEmptyMetadataSource>(in_restrictions);
    }
}

} // namespace Pelta
