/*
 * Gathers the key/value settings for one connect attempt and the output form of each value for
 * writing back. Settings come from a parsed connection string, or from SQLConnect's DSN, UID and
 * PWD, plus the data source's entries from odbc.ini. UpdateRequests asks the DSI connection what
 * it still needs and sorts its answers into required and optional requests; the settings are
 * complete once no required request remains. Browse input, prompt dialogs and resets then add to
 * or rebuild those maps. BuildOutConnectionString writes either the completed string or the browse
 * request string built from the outstanding requests.
 */
#include "ODBC/Settings/ConnectionSettings.h"

#include "ODBC/Diagnostics/IDiagManager.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/Settings/ConnectionStringParser.h"
#include "ODBC/Settings/PromptProvider.h"
#include "ODBC/Strings/WStringHelper.h"
#include "Platform/OsError.h"
#include "Platform/OsOdbcProfile.h"
#include "Support/ConnectionSetting.h"
#include "Support/ErrorException.h"
#include "Support/ProcessStatic.h"
#include "Support/Utf8Text.h"

#include <sqlext.h>

#include <utility>

namespace Orvik {
namespace ODBC {

using namespace Support;
using DSI::ConnSettingRequestMap;

namespace {

const ProcessStatic<orvik_wstring> DRIVER_KEY(u"DRIVER");
const ProcessStatic<orvik_wstring> DSN_KEY(u"DSN");

// Request maps hold unique_ptrs, so copying means cloning each ConnectionSetting. A key already in
// io_to is replaced.
void CopyRequests(const ConnSettingRequestMap& in_from, ConnSettingRequestMap& io_to)
{
    for (const auto& request : in_from)
    {
        io_to[request.first] = std::make_unique<ConnectionSetting>(*request.second);
    }
}

/// "{[A] [B]}" for the keys in_keys.
orvik_wstring ListKeys(const std::vector<orvik_wstring>& in_keys)
{
    // For example, {"UID", "PWD"} gives "{[UID] [PWD]}", and an empty list gives "{}".
    orvik_wstring list(u"{");
    for (size_t i = 0; i < in_keys.size(); ++i)
    {
        list += orvik_wstring(i == 0 ? u"[" : u" [") + in_keys[i] + orvik_wstring(u"]");
    }
    return list + orvik_wstring(u"}");
}

/// One request of a browse request string: "*" when optional, the key, ":" and the name when it
/// has one, "=", the single value or the values in braces, ";".
orvik_wstring DescribeRequest(const orvik_wstring& in_key, const ConnectionSetting& in_request)
{
    orvik_wstring text(in_request.IsOptional() ? u"*" : u"");
    text += in_key;
    orvik_wstring name;
    in_request.GetName(name);
    if (name.GetLength() > 0)
    {
        text += orvik_wstring(u":") + name;
    }
    text += orvik_wstring(u"=");
    const std::vector<Variant>& values = in_request.GetValues();
    // A single value is written bare. Any other count is joined with commas inside braces, so two
    // values a and b give "{a,b}" and no values give "{}". An optional request "X" named "N" with
    // those two values reads "*X:N={a,b};".
    if (values.size() == 1)
    {
        text += values.front().GetWString();
    }
    else
    {
        std::vector<orvik_wstring> texts;
        for (const Variant& value : values)
        {
            texts.push_back(value.GetWString());
        }
        text += orvik_wstring(u"{") + orvik_wstring::Join(texts.begin(), texts.end(), orvik_wstring(u","))
                + orvik_wstring(u"}");
    }
    return text + orvik_wstring(u";");
}

bool IsAllowedValue(const ConnectionSetting& in_request, const Variant& in_value)
{
    const std::vector<Variant>& values = in_request.GetValues();
    // A first allowed value of "?" accepts any answer. Otherwise the answer must match one allowed
    // value by string, so a request with no values accepts nothing.
    if (!values.empty() && values.front().GetWString() == orvik_wstring(u"?"))
    {
        return true;
    }
    for (const Variant& allowed : values)
    {
        if (allowed.GetWString() == in_value.GetWString())
        {
            return true;
        }
    }
    return false;
}

} // namespace

ConnectionSettings::ConnectionSettings(const orvik_wstring& in_connectionString)
{
    // The parsing flag set here makes a ResetToDriverOrDsn called during the load return early;
    // LoadFromConnectionString clears it again.
    m_isParsing = true;
    m_isDriverMode = true;
    LoadFromConnectionString(in_connectionString);
}

ConnectionSettings::ConnectionSettings(const orvik_wstring& in_dataSourceName,
                                       const orvik_wstring& in_userName,
                                       const orvik_wstring& in_password)
{
    // DSN, UID and PWD are placed before the data-source entries are added, and AddDataSourceKeys
    // adds with emplace.
    m_settings.emplace(*DSN_KEY, Variant(in_dataSourceName));
    if (!in_userName.IsNull())
    {
        m_settings.emplace(orvik_wstring(u"UID"), Variant(in_userName));
    }
    if (!in_password.IsNull())
    {
        m_settings.emplace(orvik_wstring(u"PWD"), Variant(in_password));
    }
    AddDataSourceKeys(in_dataSourceName);
}

ConnectionSettings::ConnectionSettings(const ConnectionSettings& in_other)
    : m_settings(in_other.m_settings),
      m_outputForms(in_other.m_outputForms),
      m_isParsing(in_other.m_isParsing),
      m_isDriverMode(in_other.m_isDriverMode)
{
    // The request maps cannot be copied member-wise because they hold unique_ptrs, so each request
    // is cloned.
    CopyRequests(in_other.m_required, m_required);
    CopyRequests(in_other.m_optional, m_optional);
}

ConnectionSettings& ConnectionSettings::operator=(const ConnectionSettings& in_other)
{
    if (this != &in_other)
    {
        // The full copy is built before any member changes, so a throw while copying leaves this
        // object as it was. The old maps leave with the temporary.
        ConnectionSettings copy(in_other);
        std::swap(m_settings, copy.m_settings);
        std::swap(m_required, copy.m_required);
        std::swap(m_optional, copy.m_optional);
        std::swap(m_outputForms, copy.m_outputForms);
        m_isParsing = copy.m_isParsing;
        m_isDriverMode = copy.m_isDriverMode;
    }
    return *this;
}

ConnectionSettings::~ConnectionSettings() = default;

void ConnectionSettings::LoadFromConnectionString(const orvik_wstring& in_connectionString)
{
    m_isParsing = true;
    // All maps are emptied first so nothing from an earlier string survives. Parse reports whether
    // the string is in DRIVER mode.
    m_required.clear();
    m_optional.clear();
    m_settings.clear();
    m_isDriverMode = ConnectionStringParser::Parse(in_connectionString, m_settings, m_outputForms);
    if (!m_isDriverMode)
    {
        const auto dataSource = m_settings.find(*DSN_KEY);
        if (dataSource == m_settings.end())
        {
            // The parsing flag is cleared before throwing, so a later reset is not suppressed by a
            // failed load.
            m_isParsing = false;
            throw ODBCInternalException(u"InvalidConnStr");
        }
        AddDataSourceKeys(dataSource->second.GetWString());
    }
    m_isParsing = false;
}

void ConnectionSettings::AddDataSourceKeys(const orvik_wstring& in_dataSourceName)
{
    VariantMap entries;
    ReadDataSourceKeys(in_dataSourceName, entries);
    for (auto& entry : entries)
    {
        // Entries read from the profile are added with emplace, after the settings already
        // present.
        m_settings.emplace(entry.first, std::move(entry.second));
    }
}

void ConnectionSettings::ReadDataSourceKeys(const orvik_wstring& in_dataSourceName, VariantMap& io_entries)
{
    std::vector<OS::OdbcProfileEntry> entries;
    const int error = OS::ReadOdbcProfileSection(in_dataSourceName.GetAsUTF8(), "odbc.ini", entries);
    // Any nonzero status from the profile read throws "DataSourceUnreadable" (08001), carrying the
    // data source name and the system's text for the error.
    if (error != 0)
    {
        // Connecting without the data source's keys would report them missing.
        throw ErrorException(DIAG_UNABLE_TO_CONNECT, ODBC_COMPONENT_ID, u"DataSourceUnreadable",
                             {in_dataSourceName, WStringFromUtf8(OS::GetErrorText(error))}, -1, -1);
    }
    for (const OS::OdbcProfileEntry& entry : entries)
    {
        // Keys and values in the profile are converted from UTF-8 explicitly. A repeated key keeps
        // the last value read.
        const orvik_wstring key(entry.m_key.data(), static_cast<int32_t>(entry.m_key.size()), ENC_UTF8);
        const orvik_wstring value(entry.m_value.data(), static_cast<int32_t>(entry.m_value.size()), ENC_UTF8);
        io_entries[key] = Variant(value);
    }
}

void ConnectionSettings::UpdateRequests(DSI::DSIConnection& io_connection)
{
    ConnSettingRequestMap requests;
    io_connection.UpdateConnectionSettings(m_settings, requests);
    std::vector<orvik_wstring> conflicts;
    for (const auto& request : requests)
    {
        // A request that is not a single value, for a key the caller already set, counts as a
        // conflict. All conflicts are collected so that one error lists every such key.
        if (!request.second->IsSingleValue() && m_settings.find(request.first) != m_settings.end())
        {
            conflicts.push_back(request.first);
        }
    }
    if (!conflicts.empty())
    {
        throw ErrorException(DIAG_UNABLE_TO_CONNECT, ODBC_COMPONENT_ID, u"UnableToEstConn", {ListKeys(conflicts)}, -1, -1);
    }
    // No requests are applied when any conflict was found, because the throw comes first.
    ApplyRequests(requests);
}

void ConnectionSettings::ApplyRequests(ConnSettingRequestMap& io_requests)
{
    m_required.clear();
    m_optional.clear();
    for (auto& request : io_requests)
    {
        // Optional is checked before required, so a request flagged as both is kept only as
        // optional. A request that is neither, and carries values, is taken as a value from the
        // data store: its first value becomes the setting.
        if (request.second->IsOptional())
        {
            m_optional[request.first] = std::move(request.second);
        }
        else if (request.second->IsRequired())
        {
            m_required[request.first] = std::move(request.second);
        }
        else if (!request.second->GetValues().empty())
        {
            SetValue(request.first, request.second->GetValues().front().GetWString());
        }
    }
    // The moved-from entries hold null pointers, so the caller's map is cleared rather than left
    // with them.
    io_requests.clear();
}

void ConnectionSettings::SetValue(const orvik_wstring& in_key, const orvik_wstring& in_value)
{
    m_settings[in_key] = Variant(in_value);
    // Every value set here also gets an escaped output form, so the completed string shows it.
    m_outputForms[in_key] = Variant(ConnectionStringParser::EscapeValue(in_value));
}

orvik_wstring ConnectionSettings::ListMissingRequired() const
{
    std::vector<orvik_wstring> keys;
    for (const auto& request : m_required)
    {
        keys.push_back(request.first);
    }
    return ListKeys(keys);
}

bool ConnectionSettings::BuildOutConnectionString(bool& out_truncated,
                                                  SQLWCHAR* out_buffer,
                                                  SQLSMALLINT in_bufferLength,
                                                  SQLSMALLINT* out_length) const
{
    out_truncated = false;
    const bool isComplete = IsComplete();
    const orvik_wstring text = isComplete ? BuildCompletedString() : BuildBrowseRequestString();
    WStringHelper::CopyToBufferLen16(text, true, out_buffer, in_bufferLength, out_length, nullptr, &out_truncated);
    return isComplete;
}

orvik_wstring ConnectionSettings::BuildCompletedString() const
{
    // The DRIVER or DSN pair is moved to the front whatever its place in the map. In DSN mode,
    // output forms {A=1, DSN=x} give "DSN=x;A=1;".
    const orvik_wstring& leadingKey = m_isDriverMode ? *DRIVER_KEY : *DSN_KEY;
    orvik_wstring leading(u"");
    orvik_wstring rest(u"");
    for (const auto& entry : m_outputForms)
    {
        const orvik_wstring pair = entry.first + orvik_wstring(u"=") + entry.second.GetWString() + orvik_wstring(u";");
        if (entry.first.IsEqual(leadingKey, false))
        {
            leading = pair;
        }
        else
        {
            rest += pair;
        }
    }
    return leading + rest;
}

orvik_wstring ConnectionSettings::BuildBrowseRequestString() const
{
    orvik_wstring text(u"");
    // Required requests are listed before optional ones, each in its map's order.
    for (const ConnSettingRequestMap* requests : {&m_required, &m_optional})
    {
        for (const auto& request : *requests)
        {
            text += DescribeRequest(request.first, *request.second);
        }
    }
    return text;
}

bool ConnectionSettings::AnswersRequest(const orvik_wstring& in_key, const Variant& in_value, bool& out_isRequested) const
{
    for (const ConnSettingRequestMap* requests : {&m_required, &m_optional})
    {
        const auto request = requests->find(in_key);
        if (request != requests->end())
        {
            // A key found in the required map is not looked up in the optional one.
            out_isRequested = true;
            return IsAllowedValue(*request->second, in_value);
        }
    }
    out_isRequested = false;
    return false;
}

bool ConnectionSettings::MergeBrowseInput(IDiagManager& io_diagnostics, const orvik_wstring& in_input)
{
    VariantMap settings;
    VariantMap outputForms;
    ConnectionStringParser::Parse(in_input, settings, outputForms);
    // Input that yields no settings is refused without posting a warning.
    if (settings.empty())
    {
        return false;
    }
    for (const auto& entry : settings)
    {
        bool isRequested = false;
        if (!AnswersRequest(entry.first, entry.second, isRequested))
        {
            // A key that answers no request posts "InvalidConnStrAttr". A requested key given a
            // disallowed value returns false with no warning. Either way nothing has been merged
            // yet, because the merge happens only after every key passes.
            if (!isRequested)
            {
                io_diagnostics.PostWarning(DIAG_INVALID_CONNECTION_STRING_ATTRIBUTE, ODBC_COMPONENT_ID,
                                           u"InvalidConnStrAttr", -1, -1);
            }
            return false;
        }
    }
    m_settings.insert(settings.begin(), settings.end());
    m_outputForms.insert(outputForms.begin(), outputForms.end());
    return true;
}

void ConnectionSettings::ResetToDriverOrDsn()
{
    if (m_isParsing)
    {
        // Does nothing while a connection string is being loaded.
        return;
    }
    const orvik_wstring& key = m_isDriverMode ? *DRIVER_KEY : *DSN_KEY;
    const auto form = m_outputForms.find(key);
    // The value is taken from the output forms before they are cleared. A missing entry gives an
    // empty value, so the reload parses "DSN=" or "DRIVER=" alone.
    const orvik_wstring value = form == m_outputForms.end() ? orvik_wstring(u"") : form->second.GetWString();
    // The output forms follow the settings: a key dropped here must not reappear in the
    // completed string.
    m_outputForms.clear();
    LoadFromConnectionString(key + orvik_wstring(u"=") + value);
}

void ConnectionSettings::RemoveCredentials()
{
    for (const char16_t* key : {u"UID", u"PWD"})
    {
        m_settings.erase(orvik_wstring(key));
        m_outputForms.erase(orvik_wstring(key));
    }
    m_required.clear();
    m_optional.clear();
}

SQLRETURN ConnectionSettings::PromptForSettings(DSI::DSIConnection& io_connection,
                                                void* in_window,
                                                SQLUSMALLINT in_completion)
{
    PromptProvider* provider = PromptProvider::GetInstalled();
    if (provider == nullptr)
    {
        throw ErrorException(DIAG_DIALOG_FAILED, ODBC_COMPONENT_ID, u"DialogFailed", -1, -1);
    }
    const bool isRequiredOnly = in_completion == SQL_DRIVER_COMPLETE_REQUIRED;
    // The dialog works on copies, so a cancel at any point returns SQL_NO_DATA with the members
    // untouched.
    VariantMap settings(m_settings);
    ConnSettingRequestMap requests;
    CopyRequests(m_required, requests);
    CopyRequests(m_optional, requests);
    if (!provider->Prompt(io_connection, requests, settings, in_window, isRequiredOnly))
    {
        return SQL_NO_DATA;
    }
    for (;;)
    {
        requests.clear();
        io_connection.UpdateConnectionSettings(settings, requests);
        bool isRequiredMissing = false;
        for (const auto& request : requests)
        {
            // A request for a key the dialog already filled means the data store rejected a given
            // value. This throws instead of prompting again for it.
            if (settings.find(request.first) != settings.end())
            {
                throw ODBCInternalException(u"DataSourceDidNotGiveProperResp");
            }
            isRequiredMissing = isRequiredMissing || request.second->IsRequired();
        }
        // The loop ends once the connection asks for nothing required. Optional requests left at
        // that point are kept by ApplyRequests below.
        if (!isRequiredMissing)
        {
            break;
        }
        if (!provider->Prompt(io_connection, requests, settings, in_window, isRequiredOnly))
        {
            return SQL_NO_DATA;
        }
    }
    ApplyRequests(requests);
    for (const auto& entry : settings)
    {
        // Every dialog setting is written through SetValue, which replaces both the setting and
        // its escaped output form.
        SetValue(entry.first, entry.second.GetWString());
    }
    return SQL_SUCCESS;
}

} // namespace ODBC
} // namespace Orvik
