// Test stand-in for a services module that lacks the password entry point.
extern "C" __attribute__((visibility("default"))) int QeshSomethingElse() { return 1; }
