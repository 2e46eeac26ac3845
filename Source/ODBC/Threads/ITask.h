#pragma once

namespace Orvik {
namespace ODBC {

/// One asynchronous call, queued on the worker pool. The handle that started it owns it; the
/// pool only runs it.
class ITask
{
public:
    virtual ~ITask() = default;

    /// Carries the call out on a worker and keeps its outcome, not yet seen by the handle;
    /// catches everything it raises.
    virtual void Run() = 0;

    /// Lets the handle see the outcome: from here on it may collect the task, delete it and post
    /// the next. The worker counts itself idle before it finishes a task, so that the next post
    /// wakes it instead of starting another, and never touches the task again.
    virtual void Finish() = 0;

protected:
    ITask() = default;
};

} // namespace ODBC
} // namespace Orvik
