#include "platform/kernel/Dispatch.h"

#include "platform/kernel/PerProcess.h"
#include "platform/kernel/Rollback.h"
#include "platform/kernel/Turn.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace Kernel::Dispatch {
namespace {

/// One call of DispatchParallelFor.
struct Batch
{
    Job job;
    unsigned long long count;
    void* data;
    /// What the caller works for, which its workers work for too while they help it.
    Turn const* turn = Turn::Current();
    std::atomic<unsigned long long> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr failure;

    // Guarded by the pool's mutex.
    std::size_t vacancies = 0;
    std::size_t workers = 0;

    void Work() noexcept
    {
        for (auto index = next++; index < count && !failed; index = next++) {
            try {
                job(data, index);
            } catch (...) {
                if (!failed.exchange(true))
                    failure = std::current_exception();
            }
        }
    }
};

class Pool
{
public:
    Pool()
    {
        // Callers work too. One worker remains on a single core, so that jobs overlap there as they do elsewhere.
        try {
            for (unsigned i = 1; i < std::max(2u, std::thread::hardware_concurrency()); ++i)
                m_threads.emplace_back([this] {
                    // A job may end the process, and a worker ends otherwise only when the pool closes.
                    GuardThisThread();
                    Serve();
                    EndThisThreadQuietly();
                });
        } catch (...) {
            // The workers that did start must end before their threads are let go.
            Close();
            throw;
        }
    }

    /// Lets the workers go once their batches are done and drops the background work that has not started. Batches
    /// that come later are worked by their callers alone. A worker that closes the pool, in exit() say, is not waited
    /// for: it would wait for itself.
    void Close()
    {
        std::deque<std::function<void()>> dropped;
        std::vector<std::thread> threads;
        {
            std::lock_guard const lock(m_mutex);
            m_closing = true;
            dropped.swap(m_background);
            threads.swap(m_threads);
        }
        m_offered.notify_all();
        dropped.clear();
        for (auto& thread : threads) {
            if (thread.get_id() == std::this_thread::get_id())
                thread.detach();
            else
                thread.join();
        }
    }

    void Post(std::function<void()> work)
    {
        {
            std::lock_guard const lock(m_mutex);
            if (m_closing)
                return; // The work goes unrun, outside the lock.
            m_background.push_back(std::move(work));
        }
        m_offered.notify_one();
    }

    /// The caller never waits for a job that has not started, so nested batches cannot starve each other.
    void Run(Batch& batch, std::size_t helpers)
    {
        std::unique_lock lock(m_mutex);
        if (m_closing) {
            lock.unlock();
            batch.Work();
            return;
        }
        batch.vacancies = helpers;
        m_open.push_back(&batch);
        lock.unlock();
        m_offered.notify_all();

        {
            Rollback::Pause const beside; // the workers
            batch.Work();
        }

        lock.lock();
        std::erase(m_open, &batch);
        m_left.wait(lock, [&] { return batch.workers == 0; });
    }

private:
    void Serve()
    {
        std::unique_lock lock(m_mutex);
        while (true) {
            m_offered.wait(lock, [this] { return m_closing || !m_open.empty() || !m_background.empty(); });
            if (m_closing)
                return;
            // Callers of a batch wait for it; background work waits for no one.
            if (m_open.empty()) {
                auto work = std::move(m_background.front());
                m_background.pop_front();
                lock.unlock();
                work();
                work = nullptr; // What it holds goes before the lock is taken again.
                lock.lock();
                continue;
            }
            Batch& batch = *m_open.front();
            ++batch.workers;
            if (--batch.vacancies == 0)
                std::erase(m_open, &batch);
            lock.unlock();

            {
                Turn::Lend const lent(batch.turn);
                batch.Work();
            }

            lock.lock();
            std::erase(m_open, &batch);
            if (--batch.workers == 0)
                m_left.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_offered;
    std::condition_variable m_left;
    std::vector<Batch*> m_open;
    std::deque<std::function<void()>> m_background;
    bool m_closing = false;
    std::vector<std::thread> m_threads;
};

std::atomic<int> threadLimit{AllThreads};

/// Threads may still dispatch while the process ends, after the pool has closed, so it is never destroyed then. A
/// forked child has a pool of its own, and never closes its parent's, whose workers it doesn't have.
class PoolHolder
{
public:
    ~PoolHolder()
    {
        if (Pool* const pool = m_pool.Find())
            pool->Close();
    }

    Pool& Get() { return m_pool.Get(); }

private:
    PerProcess<Pool> m_pool;
};

Pool& GetPool()
{
    static PoolHolder holder;
    return holder.Get();
}

} // namespace

void DispatchParallelFor(Job job, unsigned long long count, void* data, int maxThreads)
{
    Batch batch{job, count, data};
    if (int const limit = threadLimit.load(); limit > 0)
        maxThreads = maxThreads > 0 ? std::min(maxThreads, limit) : limit;
    auto const threads = maxThreads > 0 ? std::min<unsigned long long>(count, maxThreads) : count;
    if (threads > 1) {
        GetPool().Run(batch, threads - 1);
    } else {
        batch.Work();
    }
    if (batch.failure)
        std::rethrow_exception(batch.failure);
}

void SetThreadLimit(int threads)
{
    threadLimit = std::max(threads, AllThreads);
}

int GetThreadCount()
{
    // As many as the pool has, and the caller.
    int const threads = static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
    int const limit = threadLimit.load();
    return limit > 0 ? std::min(threads, limit) : threads;
}

void DispatchInBackground(std::function<void()> work)
{
    GetPool().Post(std::move(work));
}

} // namespace Kernel::Dispatch
