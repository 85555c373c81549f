#pragma once

#include <exception>
#include <type_traits>
#include <utility>

namespace platform {

// Shows an error that escaped a handler in the standard error box, titled with the application
// title and with the full-stop rule applied. The one place where such errors reach the user.
void showEscapedError(std::exception_ptr error) noexcept;

// Runs fn; an exception it throws goes to showEscapedError instead of up the stack. Every handler
// that Qt calls (slots, event overrides, timers) runs its body through this or guarded(), because
// Qt does not support exceptions unwinding through its frames.
template <typename F>
void runGuarded(F &&fn) noexcept
{
    try {
        std::forward<F>(fn)();
    } catch (...) {
        showEscapedError(std::current_exception());
    }
}

namespace detail {

// fn with args when it takes them, else with none. A template of its own, so that the call not
// taken is never compiled.
template <typename F, typename... Args>
void callWithArgsIfTaken(F &fn, Args &&...args)
{
    if constexpr (std::is_invocable_v<F &, Args...>)
        fn(std::forward<Args>(args)...);
    else
        fn();
}

} // namespace detail

// fn wrapped for QObject::connect: the signal's arguments are passed on when fn takes them.
// The stated return type lets Qt probe the wrapper with any count of arguments without
// instantiating its body.
template <typename F>
auto guarded(F fn)
{
    return [fn = std::move(fn)](auto &&...args) mutable noexcept -> void {
        runGuarded([&] { detail::callWithArgsIfTaken(fn, std::forward<decltype(args)>(args)...); });
    };
}

} // namespace platform
