/*
 * Exercises a general heap, a last-in-first-out stack allocator and a fixed-size block allocator,
 * judging them by the addresses they return and by counters they expose, such as freeCount and
 * pageCount. The heap tests share a fixture and mostly allocate a row of neighbouring blocks, free
 * them in a chosen order and check how the free list merges. Address comparisons pin down which
 * free block is picked, so a change of reuse order fails here even if memory stays valid. The
 * heap, stack and block tests each build their own allocator, so no state passes between tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "phBlockAllocator.h"
#include "phHeap.h"
#include "phStackAllocator.h"

namespace
{
// True when the low four bits are zero, i.e. on a 16-byte boundary; null passes too.
bool Aligned(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 15) == 0; }

class HeapTest : public ::testing::Test
{
protected:
	static constexpr int kSize = 64 * 1024;
	phHeap heap{kSize};
};

TEST_F(HeapTest, StartsAsOneFreeBlock)
{
	EXPECT_EQ(heap.freeCount, 1);
	EXPECT_EQ(heap.GetFreeBytes(), heap.GetCapacity());
}

TEST_F(HeapTest, FreeingBetweenTwoFreeBlocksLeavesOneEntry)
{
	void* a = heap.Allocate(100);
	void* b = heap.Allocate(100);
	void* c = heap.Allocate(100);
	// Keeps c from touching the free tail. Without it, freeing c would merge with the tail and the
	// count below would be 2 instead of 3.
	void* guard = heap.Allocate(100);
	ASSERT_TRUE(a && b && c && guard);
	heap.Free(a);
	heap.Free(c);
	EXPECT_EQ(heap.freeCount, 3); // a, c and the tail
	heap.Free(b);
	EXPECT_EQ(heap.freeCount, 2); // a+b+c merged, and the tail
	heap.Free(guard);
	EXPECT_EQ(heap.freeCount, 1);
	EXPECT_EQ(heap.GetFreeBytes(), heap.GetCapacity());
}

// When a freed block joins a free block on each side, the merged block takes the place of the
// following block's entry and the preceding block's entry leaves the list: first fit then finds
// the merged block before a free block listed after the following one.
TEST_F(HeapTest, ThreeWayMergeTakesTheNextBlocksPlaceInTheFreeList)
{
	void* p[6];
	for (void*& q : p)
		ASSERT_NE(q = heap.Allocate(100), nullptr);
	// Uses up the tail, so the free list holds only what the frees below put there, in that order.
	void* rest = heap.Allocate(heap.GetLargestFree());
	ASSERT_NE(rest, nullptr);
	ASSERT_EQ(heap.freeCount, 0);
	heap.Free(p[2]);
	heap.Free(p[0]);
	heap.Free(p[4]); // entries: p2, p0, p4
	ASSERT_EQ(heap.freeCount, 3);
	heap.Free(p[1]); // p0 + p1 + p2 in p2's entry; p4 moves into p0's
	ASSERT_EQ(heap.freeCount, 2);
	// First fit carves the merged block from its front, giving back p0, p1 and p2 before reaching
	// p4. Had the merged block kept p0's entry and p4 filled p2's, this call would return p[4].
	EXPECT_EQ(heap.Allocate(100), p[0]);
	EXPECT_EQ(heap.Allocate(100), p[1]);
	EXPECT_EQ(heap.Allocate(100), p[2]);
	EXPECT_EQ(heap.Allocate(100), p[4]);
	EXPECT_EQ(heap.freeCount, 0);
}

TEST_F(HeapTest, AnyFreeOrderMergesBackToTheWholeHeap)
{
	std::mt19937 random(7);
	for (int round = 0; round < 20; ++round)
	{
		std::vector<void*> blocks;
		// Sizes run from 1 to 700; the round stops at the first one that no free block can hold.
		while (void* p = heap.Allocate(int(random() % 700) + 1))
			blocks.push_back(p);
		ASSERT_GT(blocks.size(), 10u);
		std::shuffle(blocks.begin(), blocks.end(), random);
		for (void* p : blocks)
			heap.Free(p);
		ASSERT_EQ(heap.freeCount, 1);
		// The whole heap is one block again.
		void* all = heap.Allocate(heap.GetLargestFree());
		ASSERT_NE(all, nullptr);
		EXPECT_EQ(heap.freeCount, 0);
		heap.Free(all);
	}
}

TEST_F(HeapTest, ExactAndNearFitsTakeTheWholeBlockWithoutWritingPastIt)
{
	void* a = heap.Allocate(256);
	// Stays allocated between a and rest, so a freed a remains a lone entry of its original size.
	void* b = heap.Allocate(64);
	void* rest = heap.Allocate(heap.GetLargestFree());
	ASSERT_TRUE(a && b && rest);
	EXPECT_EQ(heap.freeCount, 0);
	heap.Free(a);
	int freeBefore = heap.freeCount;
	// 256 exactly, and 250 which leaves too little behind for another header.
	for (int size : {256, 250})
	{
		void* again = heap.Allocate(size);
		EXPECT_EQ(again, a) << size;
		EXPECT_EQ(heap.freeCount, freeBefore - 1) << size;
		heap.Free(again);
		EXPECT_EQ(heap.freeCount, freeBefore);
	}
	heap.Free(b);
	heap.Free(rest);
	EXPECT_EQ(heap.freeCount, 1);
}

TEST_F(HeapTest, TooLargeRequestReturnsNullAndChangesNothing)
{
	void* a = heap.Allocate(1000);
	int64_t freeBytes = heap.GetFreeBytes();
	int freeCount = heap.freeCount;
	EXPECT_EQ(heap.Allocate(kSize), nullptr);
	EXPECT_EQ(heap.Allocate(-1), nullptr);
	EXPECT_EQ(heap.GetFreeBytes(), freeBytes);
	EXPECT_EQ(heap.freeCount, freeCount);
	heap.Free(a);
}

TEST_F(HeapTest, EveryBlockIsAligned)
{
	std::vector<void*> blocks;
	// Sizes 1 to 99 cover every remainder modulo 16.
	for (int size = 1; size < 100; ++size)
	{
		void* p = heap.Allocate(size);
		ASSERT_NE(p, nullptr);
		EXPECT_TRUE(Aligned(p)) << size;
		blocks.push_back(p);
	}
	for (void* p : blocks)
		heap.Free(p);
}

TEST_F(HeapTest, FreeListGrowsPastItsFirstCapacity)
{
	// Every other block freed keeps them apart: more free entries than the initial 1024.
	phHeap big(4 * 1024 * 1024);
	std::vector<void*> blocks;
	for (int i = 0; i < 3000; ++i)
		blocks.push_back(big.Allocate(16));
	// Frees 1500 blocks that don't touch; with the tail that makes 1501 entries. Each odd block
	// freed afterwards joins two neighbours and removes one entry, so 1500 more frees end at 1.
	for (size_t i = 0; i < blocks.size(); i += 2)
		big.Free(blocks[i]);
	EXPECT_GT(big.freeCount, 1024);
	for (size_t i = 1; i < blocks.size(); i += 2)
		big.Free(blocks[i]);
	EXPECT_EQ(big.freeCount, 1);
}

TEST(StackAllocatorTest, LastInFirstOutAndAligned)
{
	phStackAllocator stack(4096);
	void* a = stack.Allocate(10);
	void* b = stack.Allocate(33);
	void* c = stack.Allocate(1);
	EXPECT_TRUE(Aligned(a) && Aligned(b) && Aligned(c));
	// Sizes round up to multiples of 16: 10 takes 16 bytes and 33 takes 48.
	EXPECT_EQ(static_cast<char*>(b) - static_cast<char*>(a), 16);
	EXPECT_EQ(static_cast<char*>(c) - static_cast<char*>(b), 48);
	// Free takes no pointer: it releases the latest allocation, here c, so the next request gets
	// the same address.
	stack.Free();
	void* c2 = stack.Allocate(1);
	EXPECT_EQ(c2, c);
	stack.Free();
	stack.Free();
	stack.Free();
	EXPECT_EQ(stack.GetOffset(), 0);
	EXPECT_EQ(stack.GetEntryCount(), 0);
}

TEST(StackAllocatorTest, FallsBackWhenFullAndNeverWritesPastItsBuffer)
{
	phStackAllocator stack(1024);
	void* inside = stack.Allocate(1000);
	// The first request occupies 1008 of the 1024 bytes, so this one has to come from elsewhere.
	void* outside = stack.Allocate(4096);
	ASSERT_NE(inside, nullptr);
	ASSERT_NE(outside, nullptr);
	EXPECT_TRUE(Aligned(outside));
	char* begin = stack.buffer;
	char* p = static_cast<char*>(outside);
	EXPECT_TRUE(p + 4096 <= begin || p >= begin + 1024);
	std::memset(outside, 0xab, 4096);
	EXPECT_EQ(stack.GetOffset(), 1008);
	// Releases the outside block first, which never moved the offset; only the second Free brings
	// it back to 0.
	stack.Free();
	EXPECT_EQ(stack.GetOffset(), 1008);
	stack.Free();
	EXPECT_EQ(stack.GetOffset(), 0);
}

TEST(StackAllocatorTest, EntriesGrowPastSixtyFour)
{
	// 200 requests at 16 bytes each need 3200 bytes, so the buffer has room and only the entry
	// list has to grow.
	phStackAllocator stack(1 << 16);
	for (int i = 0; i < 200; ++i)
		ASSERT_NE(stack.Allocate(8), nullptr);
	EXPECT_EQ(stack.GetEntryCount(), 200);
	for (int i = 0; i < 200; ++i)
		stack.Free();
	EXPECT_EQ(stack.GetOffset(), 0);
}

TEST(BlockAllocatorTest, ReusesMostRecentlyFreedFirst)
{
	phBlockAllocator blocks(40, 4);
	void* a = blocks.Allocate();
	void* b = blocks.Allocate();
	void* c = blocks.Allocate();
	EXPECT_TRUE(Aligned(a) && Aligned(b) && Aligned(c));
	EXPECT_EQ(blocks.pageCount, 1);
	// The last element freed is handed out first: c, then a.
	blocks.Free(a);
	blocks.Free(c);
	EXPECT_EQ(blocks.Allocate(), c);
	EXPECT_EQ(blocks.Allocate(), a);
	// The page's fourth element, then a new page.
	void* d = blocks.Allocate();
	EXPECT_EQ(blocks.pageCount, 1);
	void* e = blocks.Allocate();
	EXPECT_EQ(blocks.pageCount, 2);
	EXPECT_TRUE(Aligned(d) && Aligned(e));
	// Drops the pages while elements are still handed out, so none of a to e may be used
	// afterwards.
	blocks.Clear();
	EXPECT_EQ(blocks.pageCount, 0);
	EXPECT_EQ(blocks.freeList, nullptr);
	(void)b;
}
}
