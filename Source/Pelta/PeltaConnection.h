#pragma once

#include "DSI/DSIConnection.h"
#include "Pelta/PeltaConnectionSettings.h"

#include <deque>
#include <memory>
#include <mutex>

namespace Orvik {
namespace DSI {
class DSILog;
}
} // namespace Orvik

namespace Pelta {

/// The back end's data-store connection. Connecting parses "Servers", reads "MaxColumnSize",
/// "Timeout" and "ReEntryTime", and probes the servers in list order for the cluster name and
/// version that SQL_SERVER_NAME and SQL_DBMS_VER then answer. It holds no HTTP client: each
/// statement has its own over the settings this connection shares with them. Its fixed
/// properties answer most SQLGetInfo questions.
///
/// A statement is made without the connection's lock, also while another thread disconnects and
/// connects again: each connect makes its settings anew and puts them in place whole once they
/// are complete, and a statement holds those it was made with for its life.
class PeltaConnection : public Orvik::DSI::DSIConnection
{
public:
    /// An unconnected connection of in_environment (not owned) with its fixed properties.
    explicit PeltaConnection(Orvik::DSI::DSIEnvironment* in_environment);
    ~PeltaConnection() override;

    /// Takes a copy of in_settings, then connects as the class comment says. New settings with
    /// both server queues built from the new list replace the old ones once the probe answered,
    /// so a server no longer listed receives nothing from statements made afterwards; a connect
    /// that fails leaves them as they were.
    void Connect(const Orvik::Support::VariantMap& in_settings) override;

    /// A new PeltaStatement over this connection's current settings.
    std::unique_ptr<Orvik::DSI::DSIStatement> CreateStatement() override;

    /// Nothing to end: settings and queues stay.
    void Disconnect() override;

    Orvik::DSI::DSILog* GetLog() override;

    /// Shows the setup dialog (ShowPromptDialog); only the required settings when
    /// in_promptKind is 1.
    bool PromptDialog(const Orvik::DSI::ConnSettingRequestMap& in_requests,
                      Orvik::Support::VariantMap& io_settings,
                      void* in_parentWindow,
                      int32_t in_promptKind) override;

    /// Requests "Servers" (required), then "MaxColumnSize", "Timeout" and "ReEntryTime"
    /// (optional), each when in_settings lack it.
    void UpdateConnectionSettings(const Orvik::Support::VariantMap& in_settings,
                                  Orvik::DSI::ConnSettingRequestMap& io_requests) override;

    /// The settings of the last connect, which the statements made since share.
    std::shared_ptr<PeltaConnectionSettings> GetConnectionSettings();

    /// The servers of a "Servers" text: without a comma, the whole text when it holds a colon,
    /// else none; with commas, every piece between them, trimmed, whatever it holds (an empty
    /// piece too). Each is stamped with the clock and appended to io_servers.
    void ParseServers(std::deque<ServerEntry>& io_servers, const Orvik::Support::orvik_wstring& in_text);

    /// The setup dialog of the setup user interface (SetupUiHost) over io_settings, as a
    /// prompting connection's (no name, description, test or logging), owned by
    /// in_parentWindow. Confirmed, io_settings become all of the dialog's settings and true is
    /// returned; cancelled, false and io_settings stay. When no dialog can be shown, raises
    /// "PeltaDialogFailed" (IM008) and io_settings stay.
    static bool ShowPromptDialog(Orvik::Support::VariantMap& io_settings,
                                 Orvik::DSI::DSILog* in_log,
                                 void* in_parentWindow,
                                 bool in_requiredOnly);

private:
    void SetFixedProperties();
    /// Stores the setting's number, or its default's; a text that is no number from 0 to
    /// in_largest fails the connect with "PeltaInvalidNumericSetting".
    void ReadNumericSetting(const char16_t* in_name,
                            const char16_t* in_default,
                            uint32_t in_largest,
                            uint32_t& io_value);

    /// Replaced whole by a connect, under m_settingsLock.
    std::shared_ptr<PeltaConnectionSettings> m_settings;
    std::mutex m_settingsLock;
    Orvik::DSI::DSILog* m_log;
};

} // namespace Pelta
