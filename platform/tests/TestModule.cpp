// A module for the loader tests: one entry point with C linkage.
extern "C" int VelTestAdd(int a, int b) { return a + b; }
