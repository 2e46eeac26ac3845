#pragma once

#include "ODBC/Descriptors/AppDescriptorBase.h"
#include "Support/IndexedList.h"

#include <vector>

namespace Orvik {
namespace ODBC {

/// An application descriptor that the application allocated on a connection
/// (SQL_DESC_ALLOC_USER). Any statement of that connection may use it as its ARD or APD; those
/// statements listen for its end, and take their implicit descriptors again when it is freed.
class ExplicitAppDescriptor : public AppDescriptorBase
{
public:
    /// Arguments as Descriptor's; the descriptor has a bookmark record.
    ExplicitAppDescriptor(HandleValue in_handle,
                          Connection* in_parentConnection,
                          Support::IMessageSource* in_messageSource,
                          DSI::ILogger* in_log);

    /// Tells every statement still listening first (DropFromUsers), then deletes the records.
    ~ExplicitAppDescriptor() override;

    bool IsExplicit() const override;

    /// Whether one of the statements that use it has an asynchronous call not yet collected.
    bool IsHeldByPendingCall() override;

    /// A statement that uses this descriptor; one already listening is not added again.
    void AddDeleteListener(IDescriptorDeleteListener* in_listener) override;

    /// A statement that no longer uses it; one not listening is ignored.
    void RemoveDeleteListener(IDescriptorDeleteListener* in_listener) override;

    /// The statements that use it now.
    std::vector<IDescriptorDeleteListener*> GetListeners();

    /// Tells every statement that uses it that it goes, and forgets them: each takes its implicit
    /// descriptor of the kind again. Its free calls it while it holds them still.
    void DropFromUsers();

private:
    Support::IndexedList<IDescriptorDeleteListener*> m_listeners;
};

} // namespace ODBC
} // namespace Orvik
