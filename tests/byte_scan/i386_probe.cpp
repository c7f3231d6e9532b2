// Run before the i386 build's scanner tests on the x86-64 build machine itself: a static i386
// program that only says that it ran. Where it does not, the machine's kernel cannot run i386
// programs (it lacks the 32-bit interface) and the tests skip; where it does, whatever the tests
// do, a crash in a static constructor among it, is theirs, and fails.

#include <cstdio>

int main() { return std::puts("ran") < 0 ? 1 : 0; }
