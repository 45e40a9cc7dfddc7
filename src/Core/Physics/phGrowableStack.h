#pragma once

#include <cstdlib>
#include <cstring>

// Walk stack with N entries inline that moves to the general allocator when a walk needs more.
template <typename T, int N>
class phGrowableStack
{
public:
	phGrowableStack() = default;
	~phGrowableStack()
	{
		if (data != inlineData)
			std::free(data);
	}
	phGrowableStack(const phGrowableStack&) = delete;
	phGrowableStack& operator=(const phGrowableStack&) = delete;

	// Returns false (and pushes nothing) only when growing fails.
	bool Push(const T& value)
	{
		if (count == capacity)
		{
			T* grown = static_cast<T*>(std::malloc(sizeof(T) * size_t(capacity) * 2));
			if (!grown)
				return false;
			std::memcpy(grown, data, sizeof(T) * size_t(count));
			if (data != inlineData)
				std::free(data);
			data = grown;
			capacity *= 2;
		}
		data[count++] = value;
		return true;
	}

	T Pop() { return data[--count]; }
	bool IsEmpty() const { return count == 0; }
	int GetCount() const { return count; }

private:
	T inlineData[N];
	T* data = inlineData;
	int count = 0;
	int capacity = N;
};
