/* Preloaded into the program by vireo_frame_rate.sh: writes the time of every
   buffer swap (seconds, monotonic clock) as a line to $VIREO_SWAP_TIMES. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

void SDL_GL_SwapWindow(void* window)
{
    static void (*swap)(void*) = NULL;
    static FILE* out = NULL;
    if (!swap)
    {
        swap = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
        const char* path = getenv("VIREO_SWAP_TIMES");
        out = path ? fopen(path, "w") : NULL;
    }
    if (swap)
        swap(window);
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (out)
    {
        fprintf(out, "%.4f\n", (double)now.tv_sec + (double)now.tv_nsec * 1e-9);
        fflush(out);
    }
}
