// A library with a thread-local block of its own, loaded with dlopen so that
// the block is allocated on first use, as Mesa's is.
__thread char g_Block[40];

char* TouchThreadLocalBlock(void)
{
    g_Block[0] = 1;
    return g_Block;
}
