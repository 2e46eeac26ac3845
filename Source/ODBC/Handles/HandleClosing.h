#pragma once

#include "ODBC/Handles/HandleSlot.h"

#include <vector>

namespace Orvik {
namespace ODBC {

/// The slots a free closes: of the handle it claimed and of the others it takes away, and of
/// those it holds still while it works on them. Closing them all is the free's test, which only
/// changes the slots; once every one is closed the free decides. Kill makes the slots of the
/// handles it takes away dead, the point of no return; whatever is still closed when this goes is
/// opened again: all of them when the free was refused or must wait, the held ones when it went
/// ahead.
class HandleClosing
{
public:
    HandleClosing() = default;

    /// Opens again what is still closed.
    ~HandleClosing();

    HandleClosing(const HandleClosing&) = delete;
    HandleClosing& operator=(const HandleClosing&) = delete;

    /// Closes io_slot (null passes), one the free has not claimed: false while a call is counted
    /// on it or another free holds it (see IsHeld).
    bool Close(HandleSlot* io_slot);

    /// Closes io_slot, the one the free claimed: false while a call is counted on it.
    bool CloseClaimed(HandleSlot* io_slot);

    /// Closes each of in_slots in turn; false at the first that fails.
    bool CloseAll(const std::vector<HandleSlot*>& in_slots);

    /// Whether the close that failed met another free, whose decision the free waits for
    /// (WaitForHolder) before it tries again; otherwise a call was counted and the free is
    /// refused.
    bool IsHeld() const { return m_holder != nullptr; }

    /// Returns once the free that held the slot of the failed close has decided. Call it when
    /// this closes nothing any more and the free holds no lock.
    void WaitForHolder() const;

    /// Kills io_slot, one that this closed.
    void Kill(HandleSlot* io_slot);

    /// Kills every slot this closed.
    void KillAll();

    /// Opens what this closed: the free lets go of everything before it waits.
    void ReopenAll();

private:
    /// Notes what a failed close met.
    bool Closed(HandleSlot* io_slot, HandleSlot::Closing in_closing);

    std::vector<HandleSlot*> m_closed;
    HandleSlot* m_holder = nullptr;
};

} // namespace ODBC
} // namespace Orvik
