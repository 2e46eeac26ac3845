#pragma once

namespace Orvik {
namespace ODBC {

class Descriptor;
class HandleSlot;

/// A statement that uses an explicit application descriptor as its ARD or APD, told when the
/// application frees that descriptor so that it takes its implicit one again.
class IDescriptorDeleteListener
{
public:
    virtual ~IDescriptorDeleteListener() = default;

    /// in_descriptor is being freed: stop using it. Called from the descriptor's destructor,
    /// under no lock of the descriptor's.
    virtual void DropAppDescriptor(Descriptor& in_descriptor) = 0;

    /// The slot the listener's calls count on, which the descriptor's free holds still while it
    /// drops the descriptor; null for a listener not registered.
    virtual HandleSlot* GetListenerSlot() = 0;

    /// Whether the listener has an asynchronous call not yet collected, which uses the
    /// descriptor on its worker.
    virtual bool HasPendingCall() = 0;

protected:
    IDescriptorDeleteListener() = default;
};

} // namespace ODBC
} // namespace Orvik
