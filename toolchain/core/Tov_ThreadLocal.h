#pragma once
// The thread-local state of the build library. Every program that uses the
// library links it when it starts (none loads it by name), so that state
// lies in the block each thread gets when it starts and is reached without a
// call to the loader: TOV_INITIAL_EXEC before each thread_local of the
// library. A library that could be loaded by name later must not use it.
#define TOV_INITIAL_EXEC [[gnu::tls_model("initial-exec")]]
