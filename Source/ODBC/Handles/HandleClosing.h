#pragma once

#include <vector>

namespace Orvik {
namespace ODBC {

class HandleSlot;

/// The slots a free closes: of the handles it takes away, and of those it holds still while it
/// works on them. Closing them all is the free's test, which only changes the slots; once every
/// one is closed the free decides. Kill makes the slots of the handles it takes away dead, the
/// point of no return; whatever is still closed when this goes is opened again: all of them when
/// the free was refused, the held ones when it went ahead.
class HandleClosing
{
public:
    HandleClosing() = default;

    /// Opens again what is still closed.
    ~HandleClosing();

    HandleClosing(const HandleClosing&) = delete;
    HandleClosing& operator=(const HandleClosing&) = delete;

    /// Closes io_slot (null passes): false while a call is counted on it or another free holds
    /// it, and the free is then refused.
    bool Close(HandleSlot* io_slot);

    /// Kills io_slot, one that this closed.
    void Kill(HandleSlot* io_slot);

    /// Kills every slot this closed.
    void KillAll();

private:
    std::vector<HandleSlot*> m_closed;
};

} // namespace ODBC
} // namespace Orvik
