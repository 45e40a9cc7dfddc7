#pragma once

#include <cstdint>

// Process-wide table of the durations of the last step's phases, for inspection.
struct phProfile
{
	static constexpr int kMaxEntries = 256;

	struct Entry
	{
		const char* label;
		char text[32]; // duration in milliseconds, "%f"
	};

	Entry entries[kMaxEntries];
	int count = 0;
	float total = 0.0f;
	int64_t start = 0;
	int64_t end = 0;
	int64_t frequency = 1000000000;

	static phProfile& Get();
	// Empties the table.
	static void Reset();
	// Stores the label at the next position and reads the start time.
	static void Begin(const char* label);
	// Records the duration of the entry begun last.
	static void End();
};
