#pragma once
// Thread starts refused on purpose, for the paths a program takes when the system has no
// thread left to give: the next `count` starts asked for by the calling thread (std::thread,
// QThread, a pool's worker) fail as pthread_create fails then, with EAGAIN; starts from other
// threads go on as usual. Linked in by a suite that uses it.
namespace ThreadStarts
{
void failNext(int count);
// The same for the next thread the calling thread starts: its first `count` starts fail.
void failNextInNextThread(int count);
// How many starts were refused since the program began.
int refused();
} // namespace ThreadStarts
