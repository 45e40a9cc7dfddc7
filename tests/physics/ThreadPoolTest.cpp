/*
 * Tests phThreadPool through counters that its jobs change. The usual course is Start, a burst of
 * Submit calls, HelpAndWait, a check of the counter and Stop; the calling thread runs jobs too, so
 * the same course works with no workers. Job arguments are passed as raw pointers and must live
 * until HelpAndWait returns. Other tests cover sleeping workers, refused threads, processor limits
 * and the cutting of parallel loops.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <sched.h>
#include <system_error>
#include <thread>
#include <vector>

#include "phThreadPool.h"

namespace
{
struct Recorder
{
	// Has no lock, so it is fit only for a pool without workers, where the waiting thread runs all
	// jobs.
	std::vector<int> order;
};

struct RecordJob
{
	Recorder* recorder;
	int index;
};

void Record(void* argument)
{
	RecordJob* job = static_cast<RecordJob*>(argument);
	job->recorder->order.push_back(job->index);
}

// Atomic because several workers and the waiting caller may run it at the same moment.
void Increment(void* argument) { static_cast<std::atomic<int>*>(argument)->fetch_add(1); }

// Waits, without timing, until every worker is blocked on its wake signal.
bool AllWorkersAsleep(const phThreadPool& pool)
{
	// The bound turns a worker that never sleeps into a failed test instead of a hang. A pool with
	// no workers passes on the first look, as 0 equals 0.
	for (int i = 0; i < 50000000; ++i)
	{
		if (pool.GetSleepingWorkerCount() == pool.GetWorkerCount())
			return true;
		std::this_thread::yield();
	}
	return false;
}

TEST(ThreadPoolTest, WithoutWorkersTheCallerRunsJobsNewestFirst)
{
	phThreadPool pool(0);
	pool.Start();
	Recorder recorder;
	RecordJob jobs[5];
	for (int i = 0; i < 5; ++i)
	{
		jobs[i] = {&recorder, i};
		pool.Submit(Record, &jobs[i]);
	}
	// Submit only queues, even with no worker to take the job; running starts in HelpAndWait.
	EXPECT_TRUE(recorder.order.empty());
	pool.HelpAndWait();
	EXPECT_EQ(recorder.order, (std::vector<int>{4, 3, 2, 1, 0}));
	pool.Stop();
}

TEST(ThreadPoolTest, HelpAndWaitWithNothingSubmittedReturnsAtOnce)
{
	phThreadPool pool(3);
	pool.Start();
	// Workers must be asleep first, so that a wake signal left behind would show in the count
	// below.
	ASSERT_TRUE(AllWorkersAsleep(pool));
	pool.HelpAndWait();
	EXPECT_EQ(pool.GetWakeCount(), 0);
	pool.Stop();
}

TEST(ThreadPoolTest, WorkerCountIsClamped)
{
	EXPECT_EQ(phThreadPool(100).GetWorkerCount(), phThreadPool::kMaxWorkers);
	EXPECT_GE(phThreadPool::DefaultWorkerCount(), 0);
	EXPECT_LE(phThreadPool::DefaultWorkerCount(), phThreadPool::kMaxWorkers);
}

TEST(ThreadPoolTest, EveryJobRunsExactlyOnceAcrossManyBursts)
{
	phThreadPool pool(4);
	pool.Start();
	std::atomic<int> counter{0};
	int expected = 0;
	for (int burst = 0; burst < 200; ++burst)
	{
		// Sizes cycle from 1 to 37, so bursts are both smaller and larger than the number of
		// workers.
		int jobs = 1 + burst % 37;
		for (int i = 0; i < jobs; ++i)
			pool.Submit(Increment, &counter);
		pool.HelpAndWait();
		expected += jobs;
		// Checked after each burst, since a HelpAndWait that returned too early would be hidden by
		// a single check at the end.
		ASSERT_EQ(counter.load(), expected);
	}
	pool.Stop();
}

TEST(ThreadPoolTest, IdlePoolSleepsAndTokensNeverGoNegative)
{
	phThreadPool pool(4);
	pool.Start();
	std::atomic<int> counter{0};
	for (int burst = 0; burst < 100; ++burst)
	{
		for (int i = 0; i < 8; ++i)
			pool.Submit(Increment, &counter);
		pool.HelpAndWait();
		ASSERT_GE(pool.GetWakeCount(), 0);
	}
	EXPECT_EQ(counter.load(), 800);
	// Between bursts every worker blocks: none spins on a stale token.
	EXPECT_TRUE(AllWorkersAsleep(pool));
	EXPECT_EQ(pool.GetWakeCount(), 0);
	pool.Stop();
}

TEST(ThreadPoolTest, MoreJobsThanTheStackHoldsStillAllRun)
{
	phThreadPool pool(2);
	pool.Start();
	std::atomic<int> counter{0};
	// Nothing waits in between, so submitting has to cope with a full stack without losing or
	// repeating a job.
	for (int i = 0; i < phThreadPool::kMaxJobs + 500; ++i)
		pool.Submit(Increment, &counter);
	pool.HelpAndWait();
	EXPECT_EQ(counter.load(), phThreadPool::kMaxJobs + 500);
	pool.Stop();
}

TEST(ThreadPoolTest, StopJoinsAndIsIdempotent)
{
	phThreadPool pool(3);
	pool.Start();
	pool.Stop();
	// The second call must find nothing left to join, because joining a std::thread twice throws.
	pool.Stop();
	SUCCEED();
}

// A system out of threads after `available` of them, as a process or container limit leaves it.
class ThreadLimitedPool : public phThreadPool
{
public:
	ThreadLimitedPool(int workers, int available) : phThreadPool(workers), available(available) {}

	int attempts = 0;

protected:
	// The refused call is counted too: with 3 available, three calls succeed and the fourth
	// throws, leaving attempts at 4. It depends on threads being requested in Start, as a base
	// constructor would not reach this override.
	std::thread StartWorker() override
	{
		if (attempts++ >= available)
			throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
		return phThreadPool::StartWorker();
	}

private:
	int available;
};

TEST(ThreadPoolTest, OutOfThreadsThePoolKeepsTheWorkersItStartedAndRunsEveryJob)
{
	// Zero leaves all the work to the caller; 1 and 3 leave the pool short of the five workers
	// asked for.
	for (int available : {0, 1, 3})
	{
		SCOPED_TRACE(available);
		ThreadLimitedPool pool(5, available);
		pool.Start();
		EXPECT_EQ(pool.GetWorkerCount(), available);
		// No further thread is asked for once one was refused.
		EXPECT_EQ(pool.attempts, available + 1);
		std::atomic<int> counter{0};
		for (int burst = 0; burst < 20; ++burst)
		{
			for (int i = 0; i < 40; ++i)
				pool.Submit(Increment, &counter);
			pool.HelpAndWait();
		}
		EXPECT_EQ(counter.load(), 800);
		EXPECT_TRUE(AllWorkersAsleep(pool));
		pool.Stop();
	}
}

TEST(ThreadPoolTest, DefaultCountFollowsTheProcessorsThisProcessMayUse)
{
	cpu_set_t allowed;
	CPU_ZERO(&allowed);
	ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
	const int usable = CPU_COUNT(&allowed);
	// One processor is left for the calling thread, which helps with the jobs.
	const int expected = usable - 1 > phThreadPool::kMaxWorkers ? phThreadPool::kMaxWorkers : usable - 1;
	EXPECT_EQ(phThreadPool::DefaultWorkerCount(), expected);

	// Narrowed to one processor, the default has no worker.
	cpu_set_t one;
	CPU_ZERO(&one);
	// Picks a processor from the allowed set, because number 0 may not be in it and the narrowing
	// would then be refused.
	for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
		if (CPU_ISSET(cpu, &allowed))
		{
			CPU_SET(cpu, &one);
			break;
		}
	if (sched_setaffinity(0, sizeof(one), &one) != 0)
		GTEST_SKIP() << "this process may not narrow its processors";
	const int narrowed = phThreadPool::DefaultWorkerCount();
	// Restored before the result is checked, so that later tests in this process get all their
	// processors back.
	ASSERT_EQ(sched_setaffinity(0, sizeof(allowed), &allowed), 0);
	EXPECT_EQ(narrowed, 0);
}
}

namespace
{
// Every item of a parallel loop runs exactly once, in ranges inside [0, count), whatever the
// cut: no worker, several, chunks of one and of many, counts around the chunk size.
TEST(ThreadPoolTest, ParallelForRunsEveryItemOnce)
{
	struct Case
	{
		int workers;
		int minJobWork;
		int count;
	};
	const Case cases[] = {{0, 1, 10},   {3, 1, 1},     {3, 1, 2},      {3, 1, 57},    {3, 512, 63},
	                      {3, 512, 64}, {3, 512, 65},  {3, 100, 1000}, {5, 2, 129},   {5, 512, 5000},
	                      {2, 1, 0},    {7, 40, 1001}};
	for (const Case& c : cases)
	{
		phThreadPool pool(c.workers);
		pool.Start();
		pool.minJobWork = c.minJobWork;
		// One spare element keeps the vector non-empty for a count of 0. Atomics cannot be copied,
		// so the vector is built at its final size with zeros.
		std::vector<std::atomic<int>> runs(size_t(c.count) + 1);
		std::atomic<int> outside{0};
		pool.ParallelFor(c.count, [&](int first, int last) {
			// Ranges are half open and may not be empty; with a count of 0 any call at all is
			// recorded here.
			if (first < 0 || last > c.count || first >= last)
				outside.fetch_add(1);
			// The extra bounds keep a wrong range from writing past the vector, so it is reported
			// as outside instead of corrupting memory.
			for (int i = first; i < last && i >= 0 && i < c.count; ++i)
				runs[size_t(i)].fetch_add(1);
		});
		EXPECT_EQ(outside.load(), 0) << c.workers << " workers, " << c.count << " items";
		for (int i = 0; i < c.count; ++i)
			ASSERT_EQ(runs[size_t(i)].load(), 1) << "item " << i << " of " << c.count << ", " << c.workers
			                                     << " workers, least job work " << c.minJobWork;
		pool.Stop();
	}
}
}
