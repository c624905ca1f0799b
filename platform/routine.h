#pragma once
// Resumable routines: C++20 coroutines owned by a script.
//
//   Routine Cooldown() {
//       justSelected = true;
//       co_await nextFrame();
//       co_await nextFrame();
//       justSelected = false;
//   }
//   ... startRoutine(Cooldown());
//
// A routine runs at once, inside startRoutine, until its first wait. The
// engine resumes it in step 4 of the frame (end-of-frame waits in step 6).
// Every wait begun in frame N is first checked in frame N+1, except
// endOfFrame(), which resumes at the end of frame N itself. A routine stops
// when its script's object is deactivated or destroyed, when the script is
// removed, or when the script stops all its routines; disabling only the
// script does not stop it. Stopping destroys the coroutine frame (locals are
// cleaned up); a routine that is stopped while it runs finishes its current
// stretch up to its next wait and is destroyed there without resuming.
#include <functional>
#include <memory>
#include <utility>

// libc++ before 14 keeps the coroutine types under std::experimental (the
// browser build's toolchain ships such a one); both spellings end up here.
#if __has_include(<coroutine>)
#include <coroutine>
namespace vostrel::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace vostrel::coro
#else
#include <experimental/coroutine>
namespace vostrel::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace vostrel::coro
#endif

namespace vostrel {

// What a suspended routine waits for.
struct WaitSpec {
    enum class Kind { NextFrame, EndOfFrame, Seconds, Until };
    Kind kind = Kind::NextFrame;
    double seconds = 0;          // Kind::Seconds: game time to wait
    std::function<bool()> done;  // Kind::Until: resume when this first returns true (checked once per frame)
};

class Routine {
public:
    struct promise_type {
        WaitSpec wait;
        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        // Suspended at start so the engine can adopt it; startRoutine resumes
        // it at once, so from the caller's view it starts eagerly.
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();  // reports and ends the routine
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { reset(); handle_ = std::exchange(o.handle_, {}); }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    // Gives up ownership of the coroutine frame (the engine takes it).
    Handle release() { return std::exchange(handle_, {}); }

private:
    void reset() { if (handle_) handle_.destroy(); handle_ = {}; }
    Handle handle_;
};

// The awaitable that every wait builds. It always suspends and leaves its
// WaitSpec in the promise, where the engine reads it.
struct Wait {
    WaitSpec what;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(what); }
    void await_resume() const noexcept {}
};

// A wait condition: an object whose still-waiting test runs once per frame;
// the routine resumes when the test first says stop.
class WaitCondition {
public:
    virtual ~WaitCondition() = default;
    virtual bool keepWaiting() = 0;
};

class Tween;
template <class T> class Ref;

inline Wait nextFrame() { return Wait{{WaitSpec::Kind::NextFrame, 0, {}}}; }
inline Wait endOfFrame() { return Wait{{WaitSpec::Kind::EndOfFrame, 0, {}}}; }
inline Wait seconds(double s) { return Wait{{WaitSpec::Kind::Seconds, s, {}}}; }
inline Wait until(std::function<bool()> done) {
    return Wait{{WaitSpec::Kind::Until, 0, std::move(done)}};
}
inline Wait waitOn(std::shared_ptr<WaitCondition> condition) {
    return until([c = std::move(condition)] { return !c->keepWaiting(); });
}
// Until the tween has completed or ended otherwise (killed, target destroyed).
Wait tweenDone(const Ref<Tween>& tween);

}  // namespace vostrel
