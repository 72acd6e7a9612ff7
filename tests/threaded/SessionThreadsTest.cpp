// Trace and device sessions that two threads begin and end out of order.

#include "platform/kernel/Trace.h"
#include "platform/raster/Hardware.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

using namespace Raster;

namespace {

/// A thread that runs each piece of work to its end before Run returns, so that steps on two threads come in order.
class Worker
{
public:
    Worker() : m_thread([this] { Serve(); }) {}
    ~Worker()
    {
        // Serve leaves its loop on empty work; without it the join would wait for ever.
        Run({});
        m_thread.join();
    }

    /// Empty work ends the thread.
    void Run(std::function<void()> work)
    {
        std::unique_lock lock(m_lock);
        m_work = std::move(work);
        m_pending = true;
        m_changed.notify_all();
        // Caller and worker wait on the same condition variable, so each wait tests m_pending to
        // tell its own wake-up from the other's. There is one slot for work, so a worker takes
        // calls from one thread at a time.
        m_changed.wait(lock, [this] { return !m_pending; });
    }

private:
    void Serve()
    {
        for (bool running = true; running;) {
            std::unique_lock lock(m_lock);
            m_changed.wait(lock, [this] { return m_pending; });
            running = static_cast<bool>(m_work);
            // The work runs with m_lock held, so it must not call Run on its own worker, which
            // would lock the mutex twice. An exception that left it would end the process, as
            // nothing on this thread catches it.
            if (running)
                m_work();
            // Cleared after empty work too, or the Run in the destructor would not return.
            m_pending = false;
            m_changed.notify_all();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::function<void()> m_work;
    bool m_pending = false;
    // Declared last, because the thread starts in the constructor and uses the other members at
    // once.
    std::thread m_thread;
};

// Stands for a device by its address alone: the test compares pointers, and it makes no buffers or
// programs.
class NoDevice final : public HardwareDevice
{
public:
    HardwareKernelLanguage GetKernelLanguage() const override { return HardwareKernelLanguage::Macros; }
    std::shared_ptr<HardwareBuffer> CreateBuffer(int, int, int) override { return nullptr; }
    std::unique_ptr<HardwareProgram> Build(std::string const&) override { return nullptr; }
    bool IsBroken() override { return false; }
};

/// What a session of each kind saw; it may be read once the session has ended.
struct Seen
{
    std::string traces;
    bool calledAfterItsEnd = false;
    bool ended = false;
};

/// One thread's sessions of both kinds.
struct Sessions
{
    Sessions(Seen& seen, std::shared_ptr<HardwareDevice> device)
        : trace([&seen](std::string_view text) {
              // The callback holds a reference, so the Seen must outlive the session. The |= keeps
              // a late call on record whatever follows.
              seen.calledAfterItsEnd |= seen.ended;
              seen.traces += text;
          }),
          device(std::move(device))
    {}

    Kernel::TraceSession trace;
    HardwareDeviceSession device;
};

TEST(SessionThreads, SessionsThatEndInAnyOrderLeaveTheNewestLivingOneInForce)
{
    for (bool const firstEndsFirst : {true, false}) {
        SCOPED_TRACE(firstEndsFirst ? "the first ends first" : "the second ends first");
        auto const firstDevice = std::make_shared<NoDevice>();
        auto const secondDevice = std::make_shared<NoDevice>();
        Seen first;
        Seen second;
        // Declared after the Seen objects and before the workers, so on leaving the scope the
        // threads end first, then any session still alive, and last the objects that the callbacks
        // write to.
        std::optional<Sessions> firstSessions;
        std::optional<Sessions> secondSessions;
        Worker one;
        Worker two;
        auto const end = [](std::optional<Sessions>& sessions, Seen& seen) {
            sessions.reset();
            // Set after the reset, so a trace made while the session is ending does not count as
            // late.
            seen.ended = true;
        };

        // Run waits for each step, so the second session surely begins later, though on another
        // thread.
        one.Run([&] { firstSessions.emplace(first, firstDevice); });
        two.Run([&] { secondSessions.emplace(second, secondDevice); });
        // The later session is in force for both threads.
        one.Run([&] {
            Kernel::Trace("one ");
            EXPECT_EQ(Hardware::GetDevice().get(), secondDevice.get());
        });
        two.Run([&] { Kernel::Trace("two "); });

        if (firstEndsFirst) {
            one.Run([&] { end(firstSessions, first); });
            two.Run([&] {
                Kernel::Trace("alone ");
                EXPECT_EQ(Hardware::GetDevice().get(), secondDevice.get()) << "its own device, while its session lives";
            });
            two.Run([&] { end(secondSessions, second); });
        } else {
            two.Run([&] { end(secondSessions, second); });
            one.Run([&] {
                Kernel::Trace("alone ");
                EXPECT_EQ(Hardware::GetDevice().get(), firstDevice.get()) << "the first session is in force again";
            });
            one.Run([&] { end(firstSessions, first); });
        }
        // Nothing ended stays installed.
        two.Run([&] {
            // Empty text adds nothing to the traces compared below, but it would still set
            // calledAfterItsEnd if the callback of an ended session were called.
            Kernel::Trace("");
            EXPECT_EQ(Hardware::GetDevice().get(), nullptr);
        });

        // The second session takes "one two " in both rounds, being the newer. "alone " goes to
        // whichever session is left, so the first sees it only when the second ends first.
        EXPECT_EQ(first.traces, firstEndsFirst ? "" : "alone ");
        EXPECT_EQ(second.traces, firstEndsFirst ? "one two alone " : "one two ");
        EXPECT_FALSE(first.calledAfterItsEnd || second.calledAfterItsEnd);
    }
}

} // namespace
