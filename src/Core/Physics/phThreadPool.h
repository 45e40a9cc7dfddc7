#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// The scene's worker threads. Jobs are plain functions; the submitting thread helps run
// them until none is pending, so the pool also works with no worker at all.
class phThreadPool
{
public:
	using JobFunction = void (*)(void*);

	static constexpr int kMaxJobs = 1024;
	static constexpr int kMaxWorkers = 15;

	struct Job
	{
		JobFunction function;
		void* argument;
	};

	// workerCount below 0 takes the hardware threads minus one; the result is clamped to [0, 15].
	explicit phThreadPool(int workerCount = -1);
	virtual ~phThreadPool();
	phThreadPool(const phThreadPool&) = delete;
	phThreadPool& operator=(const phThreadPool&) = delete;

	// Starts the workers; called once. A system that runs out of threads leaves the pool with
	// the workers it could start (GetWorkerCount tells how many), down to none.
	void Start();
	// Pushes a job. When the job stack is full the job runs at once on the calling thread.
	void Submit(JobFunction function, void* argument);
	// Runs jobs on the calling thread until every submitted job has finished.
	void HelpAndWait();
	// Wakes and joins every worker.
	void Stop();
	// Runs body(begin, end) over [0, count) in chunks handed to whichever thread asks next, the
	// caller one of them, with no job of less than half minJobWork items. Each item must be
	// independent of the others, so that who ran what changes no result. Not for use inside a job.
	template <typename Body>
	void ParallelFor(int count, const Body& body);

	int GetWorkerCount() const { return workerCount; }
	// Workers blocked waiting for a wake token (for tests and diagnostics).
	int GetSleepingWorkerCount() const { return sleepingWorkers.load(std::memory_order_acquire); }
	int GetWakeCount() const { return wakeCount.load(std::memory_order_acquire); }

	// The hardware threads this process may run on, minus one, clamped to [0, 15].
	static int DefaultWorkerCount();

	// The least work, in the submitter's units (contacts of the narrow phase, cost of island
	// batches), worth a job of its own: below it waking a worker costs more than it saves.
	// Results never depend on it; tests lower it to spread small scenes over the workers.
	int minJobWork = 512;

protected:
	// Starts one worker thread running WorkerLoop; throws std::system_error when the system
	// has no thread to give.
	virtual std::thread StartWorker();
	void WorkerLoop();

private:
	bool TakeJob(Job& outJob);
	void ConsumeWakeToken();

	Job jobs[kMaxJobs];
	std::thread threads[kMaxWorkers];
	std::atomic<int> pending{0};
	int jobCount = 0;
	std::atomic<int> wakeCount{0};
	std::condition_variable wakeSignal;
	std::mutex wakeMutex;
	std::mutex jobMutex;
	int workerCount = 0;
	std::atomic<bool> running{false};
	std::atomic<int> sleepingWorkers{0};
};

template <typename Body>
void phThreadPool::ParallelFor(int count, const Body& body)
{
	// A lowered setting (tests) spreads even a few items, one at a time.
	const int perJob = minJobWork > 1 ? minJobWork / 2 : 1;
	const int chunkSize = minJobWork > 1 ? 64 : 1;
	int jobCount = count / perJob;
	if (jobCount > workerCount + 1)
		jobCount = workerCount + 1;
	if (workerCount == 0 || jobCount <= 1 || count <= chunkSize)
	{
		if (count > 0)
			body(0, count);
		return;
	}
	struct Shared
	{
		const Body* body;
		int count;
		int chunkSize;
		std::atomic<int> next{0};

		static void Run(void* argument)
		{
			Shared* shared = static_cast<Shared*>(argument);
			int chunks = (shared->count + shared->chunkSize - 1) / shared->chunkSize;
			for (int k = shared->next.fetch_add(1, std::memory_order_relaxed); k < chunks;
			     k = shared->next.fetch_add(1, std::memory_order_relaxed))
			{
				int begin = k * shared->chunkSize;
				int end = begin + shared->chunkSize < shared->count ? begin + shared->chunkSize : shared->count;
				(*shared->body)(begin, end);
			}
		}
	};
	Shared shared;
	shared.body = &body;
	shared.count = count;
	shared.chunkSize = chunkSize;
	for (int j = 0; j < jobCount; ++j)
		Submit(&Shared::Run, &shared);
	HelpAndWait();
}
