/*
 * Checks the queue first on one thread, for order and for ownership of its records, then with four
 * producer threads against one consumer. Records carry what the checks need: strings show the
 * order, a shared pointer's use count shows who still holds a record, and producer and sequence
 * numbers expose loss, repetition or reordering.
 */
#include "Audio/ConcurrentQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

TEST(ConcurrentQueue, KeepsFirstInFirstOutOrder)
{
  ConcurrentQueue<std::string> queue;
  EXPECT_TRUE(queue.Empty());
  std::string out = "untouched";
  // A failed pop must leave its argument alone, which the preset text makes visible.
  EXPECT_FALSE(queue.TryPop(out));
  EXPECT_EQ(out, "untouched");

  queue.Push("Hold");
  queue.Push(std::string("Fire"));
  EXPECT_FALSE(queue.Empty());
  ASSERT_TRUE(queue.TryPop(out));
  EXPECT_EQ(out, "Hold");
  // Pushed while "Fire" still waits, so it must come out behind it.
  queue.Push("Shield_Hit");
  ASSERT_TRUE(queue.TryPop(out));
  EXPECT_EQ(out, "Fire");
  ASSERT_TRUE(queue.TryPop(out));
  EXPECT_EQ(out, "Shield_Hit");
  EXPECT_TRUE(queue.Empty());
}

TEST(ConcurrentQueue, DestroysRecordsLeftInIt)
{
  auto counted = std::make_shared<int>(0);
  {
    ConcurrentQueue<std::shared_ptr<int>> queue;
    queue.Push(counted);
    queue.Push(counted);
    std::shared_ptr<int> popped;
    ASSERT_TRUE(queue.TryPop(popped));
    // Three owners: counted, popped and the one record still queued. The queue must have let go of
    // the record it handed out.
    EXPECT_EQ(counted.use_count(), 3);
  }
  EXPECT_EQ(counted.use_count(), 1);
}

// Several producers push numbered records while the consumer drains without
// blocking, the way the main thread drains what the sound thread hands over.
TEST(ConcurrentQueue, ManyProducersOneConsumerDeliverEachRecordOnceInProducerOrder)
{
  constexpr int k_Producers = 4;
  constexpr int k_PerProducer = 20000;
  struct Record
  {
    int Producer = -1;
    int Sequence = -1;
  };
  ConcurrentQueue<Record> queue;
  // Holds the producers back until every thread exists, so that their pushes overlap.
  std::atomic<bool> go{false};
  std::vector<std::thread> producers;
  for (int p = 0; p < k_Producers; ++p)
    producers.emplace_back([&, p] {
      while (!go.load(std::memory_order_acquire))
        std::this_thread::yield();
      for (int i = 0; i < k_PerProducer; ++i)
        queue.Push(Record{p, i});
    });
  go.store(true, std::memory_order_release);

  std::vector<int> next(k_Producers, 0);
  int received = 0;
  bool ordered = true;
  while (received < k_Producers * k_PerProducer)
  {
    // One drain: stop at the first failed pop, as a frame's hand-over does.
    while (!queue.Empty())
    {
      Record record;
      if (!queue.TryPop(record))
        break;
      ordered = ordered && record.Sequence == next[record.Producer];
      // Holds the sequence number due next from that producer, so a full run ends at 20000.
      next[record.Producer] = record.Sequence + 1;
      ++received;
    }
    std::this_thread::yield();
  }
  for (std::thread& producer : producers)
    producer.join();

  EXPECT_TRUE(ordered);
  for (int p = 0; p < k_Producers; ++p)
    EXPECT_EQ(next[p], k_PerProducer);
  Record extra;
  EXPECT_FALSE(queue.TryPop(extra));
}
