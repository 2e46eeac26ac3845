#include "ODBC/Descriptors/ExplicitAppDescriptor.h"

#include "ODBC/Descriptors/IDescriptorDeleteListener.h"
#include "Support/CriticalSectionLock.h"

#include <sqlext.h>

#include <algorithm>
#include <utility>

namespace Orvik {
namespace ODBC {

using namespace Support;

ExplicitAppDescriptor::ExplicitAppDescriptor(HandleValue in_handle,
                                             Connection* in_parentConnection,
                                             IMessageSource* in_messageSource,
                                             DSI::ILogger* in_log)
    : AppDescriptorBase(in_handle, SQL_DESC_ALLOC_USER, true, in_parentConnection, in_messageSource, in_log)
{
}

ExplicitAppDescriptor::~ExplicitAppDescriptor()
{
    DropFromUsers();
}

void ExplicitAppDescriptor::DropFromUsers()
{
    // A statement that drops this descriptor stops listening to it, which changes the list:
    // walk a list of our own.
    IndexedList<IDescriptorDeleteListener*> listeners;
    {
        CriticalSectionLock lock(GetLock());
        listeners.swap(m_listeners);
    }
    for (IDescriptorDeleteListener* listener : listeners)
    {
        try
        {
            listener->DropAppDescriptor(*this);
        }
        catch (...)
        {
            // The descriptor goes whatever a statement says; the others must still be told.
        }
    }
}

bool ExplicitAppDescriptor::IsExplicit() const
{
    return true;
}

bool ExplicitAppDescriptor::IsHeldByPendingCall()
{
    // A statement stops listening under this lock before it goes.
    CriticalSectionLock lock(GetLock());
    return std::any_of(m_listeners.begin(), m_listeners.end(),
                       [](IDescriptorDeleteListener* in_listener) { return in_listener->HasPendingCall(); });
}

void ExplicitAppDescriptor::AddDeleteListener(IDescriptorDeleteListener* in_listener)
{
    CriticalSectionLock lock(GetLock());
    m_listeners.Add(std::move(in_listener));
}

void ExplicitAppDescriptor::RemoveDeleteListener(IDescriptorDeleteListener* in_listener)
{
    CriticalSectionLock lock(GetLock());
    m_listeners.Take(in_listener);
}

std::vector<IDescriptorDeleteListener*> ExplicitAppDescriptor::GetListeners()
{
    CriticalSectionLock lock(GetLock());
    return std::vector<IDescriptorDeleteListener*>(m_listeners.begin(), m_listeners.end());
}

} // namespace ODBC
} // namespace Orvik
