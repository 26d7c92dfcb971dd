// TScopeExit: an action run when a scope ends, by return or by exception, unless dismissed
// first. It is the module's try/finally, and with Dismiss at the end of the work its "undo
// unless done".
#pragma once

#include <exception>
#include <utility>

template <class F> class TScopeExit {
public:
    explicit TScopeExit(F action)
        : FAction(std::move(action)), FUnwinding(std::uncaught_exceptions())
    {
    }
    // Runs the action unless dismissed. While an exception unwinds the scope, a failure of the
    // action is dropped (the first error is the one that propagates); otherwise it propagates.
    ~TScopeExit() noexcept(false)
    {
        if (!FActive)
            return;
        FActive = false;
        if (std::uncaught_exceptions() > FUnwinding) {
            try {
                FAction();
            } catch (...) {
                // Dropped: the error already unwinding the scope is the one to report.
            }
        } else {
            FAction();
        }
    }
    TScopeExit(const TScopeExit &) = delete;
    TScopeExit &operator=(const TScopeExit &) = delete;

    // The action will not run.
    void Dismiss() { FActive = false; }
    // True when the scope is being left by an exception (the work failed).
    bool Failing() const { return std::uncaught_exceptions() > FUnwinding; }

private:
    F FAction;
    int FUnwinding;
    bool FActive = true;
};
