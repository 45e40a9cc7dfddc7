/*
 * Runs submitted jobs on worker threads and on the thread that waits for them. Jobs lie on a stack
 * under jobMutex; pending counts those pushed but not finished, and wakeCount holds the tokens
 * that let sleeping workers go on. Submit alone wakes nobody: HelpAndWait issues the tokens, then
 * works until pending is zero. Start must come before workers can take jobs, and Stop joins them.
 */
#include "phThreadPool.h"

#include <sched.h>

#include <system_error>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PH_PAUSE() _mm_pause()
#else
#define PH_PAUSE() std::this_thread::yield()
#endif

int phThreadPool::DefaultWorkerCount()
{
	// hardware_concurrency may report 0 when unknown, and counts processors this process may
	// be kept off (an affinity mask, a container's cpuset).
	int hardware = int(std::thread::hardware_concurrency());
	cpu_set_t allowed;
	CPU_ZERO(&allowed);
	if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0)
	{
		int usable = CPU_COUNT(&allowed);
		// The smaller known count wins: 16 hardware threads with 4 allowed give 4, and so 3
		// workers beside the caller.
		if (usable > 0 && (hardware == 0 || usable < hardware))
			hardware = usable;
	}
	int count = hardware - 1;
	return count < 0 ? 0 : (count > kMaxWorkers ? kMaxWorkers : count);
}

phThreadPool::phThreadPool(int inWorkerCount)
{
	int count = inWorkerCount < 0 ? DefaultWorkerCount() : inWorkerCount;
	workerCount = count > kMaxWorkers ? kMaxWorkers : count;
}

phThreadPool::~phThreadPool() { Stop(); }

void phThreadPool::Start()
{
	if (running.load())
		return;
	pending.store(0);
	jobCount = 0;
	wakeCount.store(0);
	// Set before any thread exists, or a new worker could see false and leave its loop at once.
	running.store(true);
	int started = 0;
	try
	{
		for (; started < workerCount; ++started)
			threads[started] = StartWorker();
	}
	catch (const std::system_error&)
	{
		// Out of threads (a process or container limit): the caller runs what the missing
		// workers would have.
	}
	workerCount = started;
}

std::thread phThreadPool::StartWorker() { return std::thread(&phThreadPool::WorkerLoop, this); }

void phThreadPool::Submit(JobFunction function, void* argument)
{
	{
		std::lock_guard<std::mutex> lock(jobMutex);
		if (jobCount < kMaxJobs)
		{
			jobs[jobCount++] = {function, argument};
			pending.fetch_add(1, std::memory_order_acq_rel);
			return;
		}
	}
	// Outside the lock, so the job may itself call Submit; it is not counted in pending.
	function(argument);
}

bool phThreadPool::TakeJob(Job& outJob)
{
	std::lock_guard<std::mutex> lock(jobMutex);
	if (jobCount == 0)
		return false;
	// Newest job first; pending stays up until the job has run.
	outJob = jobs[--jobCount];
	return true;
}

void phThreadPool::ConsumeWakeToken()
{
	// Tokens never go below zero, or workers would find no reason to block.
	int tokens = wakeCount.load(std::memory_order_acquire);
	while (tokens > 0 && !wakeCount.compare_exchange_weak(tokens, tokens - 1, std::memory_order_acq_rel))
	{
	}
}

void phThreadPool::HelpAndWait()
{
	int count = pending.load(std::memory_order_acquire);
	if (count == 0)
		return;
	if (workerCount > 0)
	{
		{
			std::lock_guard<std::mutex> lock(wakeMutex);
			// Stored under wakeMutex so that a worker between its check and its wait cannot miss
			// the change.
			wakeCount.store(count, std::memory_order_release);
		}
		// Waking more workers than there are jobs only sends them back to sleep; the calling
		// thread takes one job itself.
		int wake = count - 1;
		if (wake >= workerCount)
			wakeSignal.notify_all();
		else
			for (int i = 0; i < wake; ++i)
				wakeSignal.notify_one();
	}
	// An empty stack is not enough: a worker may still be running a job it took.
	while (pending.load(std::memory_order_acquire) != 0)
	{
		Job job;
		if (TakeJob(job))
		{
			job.function(job.argument);
			ConsumeWakeToken();
			pending.fetch_sub(1, std::memory_order_acq_rel);
		}
		else
		{
			PH_PAUSE();
		}
	}
}

void phThreadPool::WorkerLoop()
{
	while (running.load(std::memory_order_acquire))
	{
		Job job;
		if (TakeJob(job))
		{
			job.function(job.argument);
			pending.fetch_sub(1, std::memory_order_acq_rel);
		}

		std::unique_lock<std::mutex> lock(wakeMutex);
		// Leftover tokens send the worker round again without sleeping, one token per turn.
		if (wakeCount.load(std::memory_order_acquire) <= 0 && running.load(std::memory_order_acquire))
		{
			sleepingWorkers.fetch_add(1, std::memory_order_acq_rel);
			wakeSignal.wait(lock, [this] {
				return wakeCount.load(std::memory_order_acquire) > 0 || !running.load(std::memory_order_acquire);
			});
			sleepingWorkers.fetch_sub(1, std::memory_order_acq_rel);
		}
		ConsumeWakeToken();
	}
}

void phThreadPool::Stop()
{
	if (!running.load())
		return;
	{
		std::lock_guard<std::mutex> lock(wakeMutex);
		// Workers finish the job in hand and leave; Stop does not wait for the stack to empty.
		running.store(false, std::memory_order_release);
		wakeCount.store(workerCount, std::memory_order_release);
	}
	wakeSignal.notify_all();
	for (int i = 0; i < workerCount; ++i)
		if (threads[i].joinable())
			threads[i].join();
}
