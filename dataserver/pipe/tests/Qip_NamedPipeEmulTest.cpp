/*
 * Checks the pipe emulation from both ends: bytes written at one end are read at the other, and
 * the tests compare the results, the counters in the shared block and the names of the objects
 * that exist. Tests of blocking calls put the call on a second thread, give it time to block, then
 * cause the event that must release it. Where a peer has to die, a child process plays it. The
 * last tests leave pipes aside and check the process marks by which a waiting end tells whether
 * its peer still runs.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dataserver/pipe/tests/Qip_PipeTestSupport.h"
#include "dataserver/pipe/tests/Qip_Squatter.h"
#include "platform/folders/RuntimeFolder.h"

namespace named_pipe_emul_test {

using namespace qip_pipe_test;
using Clock = std::chrono::steady_clock;

bool HasObject(const std::string& name) {
    const std::vector<std::string> names = qip_named::ListPipeObjects();
    return std::find(names.begin(), names.end(), name) != names.end();
}

long MillisecondsSince(Clock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// A long the client writes arrives at the server.
void ExpectTalks(PipeHandle* client, PipeHandle* server, int32_t value) {
    // The write can come first on the same thread because the ring holds the bytes until they are
    // read. A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(WritePipeLong(client, value), QIP_PIPE_OK);
    int32_t got = 0;
    EXPECT_EQ(ReadPipeLong(server, &got), QIP_PIPE_OK);
    EXPECT_EQ(got, value);
}

// Byte i is seed + 7 * i, cut to a char: from 'a' (97) come 97, 104, 111. The run repeats only
// after 256 bytes, so a lost or shifted byte shows up in a comparison.
std::string Pattern(size_t n, char seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(seed + i * 7);
    return s;
}

TEST_F(PipeTest, AWriteIsWholeOrRefusedAndARefusedWriteLeavesTheRingAsItWas) {
    constexpr int32_t S = QIP_PIPE_BUFFER_SIZE;
    struct Case {
        int32_t first;   // written (and left unread) before
        int32_t second;  // then tried
        int32_t expected;
    };
    // The cases sit on both sides of the limit. S bytes fit an empty ring, so no byte is kept free
    // to tell full from empty. 1000 + 24 fits and 1000 + 25 does not, which holds only for a
    // buffer of 1024. An empty write succeeds.
    const Case cases[] = {
        {0, S, QIP_PIPE_OK},           {0, S + 1, QIP_PIPE_NO_SPACE}, {1000, 24, QIP_PIPE_OK},
        {1000, 25, QIP_PIPE_NO_SPACE}, {S, 1, QIP_PIPE_NO_SPACE},     {0, 0, QIP_PIPE_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second));
        PipeHandle* server = nullptr;
        PipeHandle* client = nullptr;
        Connect(&server, &client);
        const std::string first = Pattern(static_cast<size_t>(c.first), 'a');
        const std::string second = Pattern(static_cast<size_t>(c.second), 'A');
        ASSERT_EQ(WritePipe(client, first.data(), c.first), QIP_PIPE_OK);
        EXPECT_EQ(WritePipe(client, second.data(), c.second), c.expected);
        // What arrives is the first write, then the second only if it was taken.
        const std::string expected = c.expected == QIP_PIPE_OK ? first + second : first;
        // The bytes waiting for an end are counted in that end's own words, so the client's writes
        // show here in the server's count. A refused second write must leave it at the size of the
        // first.
        EXPECT_EQ(server->ownEnd[qip_pipe_layout::kUnread], static_cast<int32_t>(expected.size()));
        std::string got(expected.size(), '\0');
        ASSERT_EQ(ReadPipe(server, got.data(), static_cast<int32_t>(got.size())), QIP_PIPE_OK);
        EXPECT_EQ(got, expected);
        EXPECT_EQ(server->ownEnd[qip_pipe_layout::kUnread], 0);
        ClosePipe(client);
        ClosePipe(server);
    }
}

TEST_F(PipeTest, AReadReturnsOnlyWhenAllItsBytesHaveArrived) {
    PipeHandle* server = nullptr;
    PipeHandle* client = nullptr;
    Connect(&server, &client);
    std::atomic<bool> done{false};
    char got[12] = {};
    // A plain int is enough, since it is read only after the join. The flag is atomic because it
    // is looked at while the reader still runs.
    int32_t result = -1;
    std::thread reader([&] {
        result = ReadPipe(server, got, 12);
        done = true;
    });
    const char bytes[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ASSERT_EQ(WritePipe(client, bytes, 4), QIP_PIPE_OK);
    // Four of the twelve bytes are in the ring now. The pause gives a reader that returns on
    // partial data time to show itself; a slow machine cannot make the check fail wrongly, as the
    // other eight bytes are not written yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_FALSE(done.load());
    ASSERT_EQ(WritePipe(client, bytes + 4, 8), QIP_PIPE_OK);
    reader.join();
    EXPECT_EQ(result, QIP_PIPE_OK);
    EXPECT_EQ(std::memcmp(got, bytes, 12), 0);
    ClosePipe(client);
    ClosePipe(server);
}

TEST_F(PipeTest, InstancesAreNumberedFromOneInLowerCaseHexadecimal) {
    std::vector<PipeHandle*> ends;
    int32_t created = -1;
    // Ten instances are the fewest that tell hexadecimal from decimal: the tenth is "a", not "10".
    // The flag is 1 only for the call that makes the pipe, and 0 for each later instance.
    for (int i = 1; i <= 10; ++i) {
        int32_t flag = -1;
        ends.push_back(CreateNamedPipeEmul(kPipe, QIP_PIPE_BUFFER_SIZE, &flag));
        ASSERT_NE(ends.back(), nullptr);
        if (i == 1) {
            created = flag;
        } else {
            EXPECT_EQ(flag, 0);
        }
    }
    EXPECT_EQ(created, 1);
    for (const char* name :
         {"Pyx_DDC_SCNXPM1", "Pyx_DDC_SCNXPMa", "Pyx_DDC_SCNXPXa", "Pyx_DDC_SCNXP$a",
          "Pyx_DDC_SCNXP!a", "Pyx_DDC_SCNXP#", "Pyx_DDC_SCNXP~", "Pyx_DDC_SCNXP"})
        EXPECT_TRUE(HasObject(name)) << name;
    EXPECT_FALSE(HasObject("Pyx_DDC_SCNXPMA"));
    qip_named::SharedBlock announcement;
    ASSERT_TRUE(announcement.Open(qip_named::PipeObjectName(kPipe), 12, false));
    // The block under the bare pipe name holds three 32-bit words, 12 bytes. After ten creations
    // the first two are both 10, and the third is the buffer size.
    const auto* words = static_cast<const int32_t*>(announcement.Data());
    EXPECT_EQ(words[0], 10);
    EXPECT_EQ(words[1], 10);
    EXPECT_EQ(words[2], QIP_PIPE_BUFFER_SIZE);
    // The instance's objects go with the server's end.
    ClosePipe(ends.back());
    EXPECT_FALSE(HasObject("Pyx_DDC_SCNXPMa"));
    // The tenth end is already closed, so it must leave the list before the loop closes the rest,
    // or it would be closed twice.
    ends.pop_back();
    for (PipeHandle* end : ends) ClosePipe(end);
}

// Objects another user made first under the names a pipe's objects had in
// the folder of every user's shared-memory objects keep no pipe out: it is
// made, and its client attaches and talks.
TEST_F(PipeTest, ObjectsMadeFirstUnderForeseeableNamesKeepNoPipeOut) {
    std::vector<std::string> names;
    for (const char* suffix : {"", "#", "~", "M1", "X1", "$1", "!1"})
        names.push_back(std::string("pipe.") + kPipe + suffix);
    qip_squatter::Squatter squatter(names);
    PipeHandle* server = nullptr;
    PipeHandle* client = nullptr;
    Connect(&server, &client);
    ExpectTalks(client, server, 0x1234);
    ClosePipe(client);
    ClosePipe(server);
}

// A pipe whose object cannot be made is refused, and the refusal names the
// object's file, which is in the user's private runtime folder; the pipe
// is made once the file can be.
TEST_F(PipeTest, APipeWhoseObjectCannotBeMadeIsRefusedAndSaysWhich) {
    const std::string lock = qip_named::PipeObjectName(std::string(kPipe) + "X1");
    EXPECT_EQ(lock, plat::folders::RuntimeFolder().value() + "/" + qip_named::ObjectPrefix() + "pipe." + kPipe +
                        "X1");
    // A directory standing at the path makes the creation fail with EEXIST. It blocks the
    // instance's X1 object, so the check below can show that a failure at one object leaves no M1
    // object behind.
    std::filesystem::create_directory(lock);
    EXPECT_EQ(NewServerEnd(), nullptr);
    EXPECT_EQ(qip_named::LastRefusal(), lock + ": " + std::strerror(EEXIST));
    // Nothing of the instance is left, and the next instance is made.
    EXPECT_FALSE(HasObject(std::string(kPipe) + "M1"));
    std::filesystem::remove(lock);
    PipeHandle* end = NewServerEnd();
    EXPECT_NE(end, nullptr);
    ClosePipe(end);
}

TEST_F(PipeTest, ClosingOneEndWakesTheOtherEndsBlockedReader) {
    // Both directions are run, because the server's end and the client's end are made by different
    // calls and each must wake the other.
    for (bool serverCloses : {true, false}) {
        SCOPED_TRACE(serverCloses ? "server closes" : "client closes");
        PipeHandle* server = nullptr;
        PipeHandle* client = nullptr;
        Connect(&server, &client);
        PipeHandle* closing = serverCloses ? server : client;
        PipeHandle* waiting = serverCloses ? client : server;
        int32_t result = 0;
        Clock::time_point closed;
        std::thread reader([&] {
            char c;
            // Nothing is ever written, so this read can return only because the other end closes.
            result = ReadPipe(waiting, &c, 1);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        closed = Clock::now();
        ClosePipe(closing);
        reader.join();
        EXPECT_EQ(result, QIP_PIPE_BROKEN);
        EXPECT_LT(MillisecondsSince(closed), 1000);
        // The break lasts: later reads and writes on the surviving end fail at once instead of
        // blocking. That end still has to be closed by its owner.
        char c = 0;
        EXPECT_EQ(ReadPipe(waiting, &c, 1), QIP_PIPE_BROKEN);
        EXPECT_EQ(WritePipe(waiting, &c, 1), QIP_PIPE_BROKEN);
        EXPECT_EQ(WritePipeLong(waiting, 1), QIP_PIPE_BROKEN);
        ClosePipe(waiting);
    }
}

TEST_F(PipeTest, AKilledClientWakesTheServersReaderWithinASecond) {
    PipeHandle* server = NewServerEnd();
    ASSERT_NE(server, nullptr);
    const pid_t child = Spawn([] {
        PipeHandle* client = CreateNamedPipeInstance(kPipe);
        if (!client || WritePipeLong(client, 42) != QIP_PIPE_OK) return false;
        // The child never closes its end, so nothing but its death can tell the server that the
        // peer is gone.
        for (;;) ::pause();
    });
    ASSERT_GT(child, 0);
    ASSERT_EQ(WaitClientConnection(server), QIP_PIPE_OK);
    int32_t hello = 0;
    // Reading the 42 proves that the child has attached, and it empties the ring, so the reader
    // started next really blocks.
    ASSERT_EQ(ReadPipeLong(server, &hello), QIP_PIPE_OK);
    EXPECT_EQ(hello, 42);
    int32_t result = 0;
    std::thread reader([&] {
        int32_t value = 0;
        result = ReadPipeLong(server, &value);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const Clock::time_point killed = Clock::now();
    ::kill(child, SIGKILL);  // left a zombie until the end: it must still count as dead
    reader.join();
    EXPECT_EQ(result, QIP_PIPE_BROKEN);
    EXPECT_LT(MillisecondsSince(killed), 1000);
    EXPECT_EQ(WritePipeLong(server, 1), QIP_PIPE_BROKEN);
    ::waitpid(child, nullptr, 0);
    ClosePipe(server);
}

TEST_F(PipeTest, RandomMessagesCrossTheRingIntactAcrossWrapAround) {
    PipeHandle* server = nullptr;
    PipeHandle* client = nullptr;
    Connect(&server, &client);
    constexpr size_t kTotal = 10u * 1024 * 1024;
    // Writer and reader run generators from the same seed and draw in the same order, a length and
    // then one value for each byte. The reader can thus work out what to expect without a copy of
    // what was sent.
    constexpr uint32_t kSeed = 20261218;
    std::thread writer([&] {
        std::mt19937 random(kSeed);
        std::vector<char> message(QIP_PIPE_BUFFER_SIZE);
        for (size_t sent = 0; sent < kTotal;) {
            // The length runs from 1 to S - 4, so with its four-byte prefix a message is at most
            // S: for 1024, at most 1020 + 4. A larger one would never fit, and the retry loop
            // below would not end.
            const int32_t length = static_cast<int32_t>(random() % (QIP_PIPE_BUFFER_SIZE - 4)) + 1;
            std::memcpy(message.data(), &length, 4);
            for (int32_t i = 0; i < length; ++i) message[4 + i] = static_cast<char>(random());
            int32_t r;
            // A refused write has put nothing in the ring, so the whole message is simply tried
            // again once the reader has made room.
            while ((r = WritePipe(client, message.data(), length + 4)) == QIP_PIPE_NO_SPACE)
                std::this_thread::yield();
            if (r != QIP_PIPE_OK) return;
            sent += static_cast<size_t>(length);
        }
    });
    std::mt19937 random(kSeed);
    size_t received = 0;
    size_t wrong = 0;
    std::string body;
    // Both sides count body bytes without the prefix and stop at the same total, so they agree on
    // which message is the last.
    while (received < kTotal) {
        const int32_t expected = static_cast<int32_t>(random() % (QIP_PIPE_BUFFER_SIZE - 4)) + 1;
        int32_t length = 0;
        ASSERT_EQ(ReadPipeBlock(server, &body, &length), QIP_PIPE_OK);
        ASSERT_EQ(length, expected);
        // Differences are counted, not acted on, because one value must be drawn for every byte to
        // keep this generator in step with the writer's.
        for (int32_t i = 0; i < length; ++i)
            wrong += body[static_cast<size_t>(i)] != static_cast<char>(random());
        received += static_cast<size_t>(length);
    }
    writer.join();
    EXPECT_EQ(wrong, 0u);
    ClosePipe(client);
    ClosePipe(server);
}

TEST_F(PipeTest, AllocatingReadsRefuseLengthsThePeerCannotHaveWritten) {
    PipeHandle* server = nullptr;
    PipeHandle* client = nullptr;
    const struct {
        int32_t length;
        int32_t expected;
    } cases[] = {{5, QIP_PIPE_OK},
                 {0, QIP_PIPE_OK},
                 {QIP_PIPE_MAX_ALLOC + 1, QIP_PIPE_BROKEN},
                 {-1, QIP_PIPE_BROKEN},
                 {INT32_MAX, QIP_PIPE_BROKEN}};
    // Each case gets a new pair, since a refused length breaks the pipe for good.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        Connect(&server, &client);
        ASSERT_EQ(WritePipeLong(client, c.length), QIP_PIPE_OK);
        // Only the length 5 is followed by a body, the four letters and their terminating zero.
        // The bad lengths are sent alone, so they must be refused from the length word, without
        // waiting for bytes that never come.
        if (c.length == 5) {
            ASSERT_EQ(WritePipe(client, "abcd", 5), QIP_PIPE_OK);
        }
        std::string out;
        EXPECT_EQ(ReadPipeAlloc(server, &out), c.expected);
        if (c.expected == QIP_PIPE_OK) {
            EXPECT_EQ(out, std::string("abcd\0", static_cast<size_t>(c.length)));
        }
        ClosePipe(client);
        ClosePipe(server);
    }
}

TEST_F(PipeTest, TypedWritesLayOutTheirIntegersAndTexts) {
    PipeHandle* server = nullptr;
    PipeHandle* client = nullptr;
    Connect(&server, &client);
    ASSERT_EQ(WritePipeTwoLongs(server, 7, -8), QIP_PIPE_OK);
    ASSERT_EQ(WritePipeString(server, "ab"), QIP_PIPE_OK);
    ASSERT_EQ(WritePipeStatus(server, -1, 0x1234), QIP_PIPE_OK);
    ASSERT_EQ(WritePipeStatus(server, -516, 99), QIP_PIPE_OK);
    // Integers go low byte first. 7 and -8 take eight bytes; "ab" goes as length 3, counting its
    // zero, then three bytes. Status -1 is followed by its second value, 0x1234, as 34 12 00 00.
    // Status -516 is FC FD FF FF and goes alone, without the 99. That makes 8 + 7 + 8 + 4 = 27
    // bytes.
    const unsigned char expected[] = {7,    0,    0,    0,   0xF8, 0xFF, 0xFF, 0xFF, 3,
                                      0,    0,    0,    'a', 'b',  0,    0xFF, 0xFF, 0xFF,
                                      0xFF, 0x34, 0x12, 0,   0,    0xFC, 0xFD, 0xFF, 0xFF};
    unsigned char got[sizeof expected] = {};
    ASSERT_EQ(ReadPipe(client, got, sizeof got), QIP_PIPE_OK);
    EXPECT_EQ(std::memcmp(got, expected, sizeof got), 0);
    // Nothing is left after the 27 bytes, which shows that the 99 was not sent.
    EXPECT_EQ(client->ownEnd[qip_pipe_layout::kUnread], 0);
    // A text no buffer holds is refused whole, its length included.
    EXPECT_EQ(WritePipeString(server, std::string(QIP_PIPE_BUFFER_SIZE, 'x').c_str()),
              QIP_PIPE_BROKEN);
    EXPECT_EQ(client->ownEnd[qip_pipe_layout::kUnread], 0);
    ClosePipe(client);
    ClosePipe(server);
}

// A batch holds its writes back and sends them as one, the same bytes as
// the single writes; it sends early before the end reads and before a
// write that would not fit with it.
TEST_F(PipeTest, ABatchSendsItsWritesAtOnceWithTheirBytesUnchanged) {
    PipeHandle* server = nullptr;
    PipeHandle* client = nullptr;
    Connect(&server, &client);
    // This points at the live counter in the shared block, so each look at it shows how much has
    // reached the client at that moment, without reading from the pipe.
    const int32_t* unread = client->ownEnd + qip_pipe_layout::kUnread;
    {
        QipPipeBatch batch(server);
        ASSERT_EQ(WritePipeTwoLongs(server, 7, -8), QIP_PIPE_OK);
        {
            QipPipeBatch inner(server);
            ASSERT_EQ(WritePipeString(server, "ab"), QIP_PIPE_OK);
        }
        ASSERT_EQ(WritePipeStatus(server, -1, 0x1234), QIP_PIPE_OK);
        EXPECT_EQ(*unread, 0);  // nothing sent yet, the inner end included
        EXPECT_EQ(batch.End(), QIP_PIPE_OK);
        // The three writes arrive together: 8 bytes for the two integers, 7 for the text with its
        // length, 8 for the status with its second value.
        EXPECT_EQ(*unread, 23);
    }
    const unsigned char expected[] = {7, 0, 0, 0, 0xF8, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0,
                                      'a', 'b', 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x34, 0x12, 0, 0};
    unsigned char got[sizeof expected] = {};
    ASSERT_EQ(ReadPipe(client, got, sizeof got), QIP_PIPE_OK);
    EXPECT_EQ(std::memcmp(got, expected, sizeof got), 0);

    // A read of the writing end sends first, so an answer can come.
    {
        QipPipeBatch batch(server);
        ASSERT_EQ(WritePipeLong(server, 5), QIP_PIPE_OK);
        // The peer answers only after it has the 5. If the batch still held that back while the
        // server waits for the answer, both sides would wait for each other.
        std::thread peer([client] {
            int32_t value = 0;
            if (ReadPipeLong(client, &value) == QIP_PIPE_OK) WritePipeLong(client, value + 1);
        });
        int32_t answer = 0;
        EXPECT_EQ(ReadPipeLong(server, &answer), QIP_PIPE_OK);
        EXPECT_EQ(answer, 6);
        peer.join();
    }
    // Writes beyond a buffer go in parts, each part whole.
    {
        QipPipeBatch batch(server);
        // One part is S / 2 + 1 bytes, 513 for a buffer of 1024, so two make 1026 and cannot go
        // together. The second write therefore sends the first part and is itself held back, which
        // is why the counter shows one part and not two.
        const std::string part = Pattern(QIP_PIPE_BUFFER_SIZE / 2 + 1, 'p');
        ASSERT_EQ(WritePipe(server, part.data(), static_cast<int32_t>(part.size())), QIP_PIPE_OK);
        EXPECT_EQ(*unread, 0);
        ASSERT_EQ(WritePipe(server, part.data(), static_cast<int32_t>(part.size())), QIP_PIPE_OK);
        EXPECT_EQ(*unread, static_cast<int32_t>(part.size()));
        std::string first(part.size(), '\0');
        ASSERT_EQ(ReadPipe(client, first.data(), static_cast<int32_t>(first.size())), QIP_PIPE_OK);
        EXPECT_EQ(first, part);
    }
    // The second part was sent when the batch went out of scope, with no call of End.
    EXPECT_EQ(*unread, QIP_PIPE_BUFFER_SIZE / 2 + 1);
    // A batch on a closed pipe ends broken.
    ClosePipe(client);
    QipPipeBatch late(server);
    // A held write reports success before anything touches the pipe. The break shows only when the
    // batch is sent, so the result of End is the one that tells whether the bytes went out.
    EXPECT_EQ(WritePipeLong(server, 1), QIP_PIPE_OK);
    EXPECT_EQ(late.End(), QIP_PIPE_BROKEN);
    ClosePipe(server);
}

TEST_F(PipeTest, ASpoiltBlockBreaksThePipeInsteadOfReachingOutsideIt) {
    using namespace qip_pipe_layout;
    constexpr int32_t S = QIP_PIPE_BUFFER_SIZE;
    struct Case {
        const char* what;
        size_t offset;  // of the spoilt word in the instance block
        int32_t value;
        bool serverReads;  // else the server writes
    };
    // The values lie at or just past the limits. S unread bytes are a full ring, so S + 1 is the
    // first impossible count, while a position of S is already outside, as positions run from 0 to
    // S - 1. Offsets are in bytes, hence the four for each word index.
    const Case cases[] = {
        {"unread count beyond the buffer", kServerEnd + 4 * kUnread, S + 1, true},
        {"negative read position", kServerEnd + 4 * kReadPos, -1, true},
        {"grown buffer size", kHeader, 2 * S, true},
        {"negative unread count of the peer", kClientEnd + 4 * kUnread, -5, false},
        {"write position beyond the buffer", kServerEnd + 4 * kWritePos, S, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PipeHandle* server = nullptr;
        PipeHandle* client = nullptr;
        Connect(&server, &client);
        // The word is changed through the client's mapping, and the server meets it because both
        // ends map the same block.
        std::memcpy(static_cast<char*>(client->instance.Data()) + c.offset, &c.value, 4);
        char buffer[8] = {};
        EXPECT_EQ(c.serverReads ? ReadPipe(server, buffer, 8) : WritePipe(server, buffer, 8),
                  QIP_PIPE_BROKEN);
        EXPECT_EQ(ReadPipe(client, buffer, 1), QIP_PIPE_BROKEN);  // closed for both
        ClosePipe(client);
        ClosePipe(server);
    }
}

TEST_F(PipeTest, ASecondClientWaitsForTheNextInstance) {
    PipeHandle* first = nullptr;
    PipeHandle* firstClient = nullptr;
    Connect(&first, &firstClient);
    std::atomic<PipeHandle*> secondClient{nullptr};
    // The only instance is taken, so this call has to wait until another one is made.
    std::thread attach([&] { secondClient = CreateNamedPipeInstance(kPipe); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(secondClient.load(), nullptr);
    PipeHandle* second = NewServerEnd();
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(WaitClientConnection(second), QIP_PIPE_OK);
    attach.join();
    ASSERT_NE(secondClient.load(), nullptr);
    // Each client talks to its own instance.
    ASSERT_EQ(WritePipeLong(secondClient, 2), QIP_PIPE_OK);
    ASSERT_EQ(WritePipeLong(firstClient, 1), QIP_PIPE_OK);
    // The second client sent 2 and the first sent 1, so if the instances were mixed up the values
    // would come out swapped.
    int32_t value = 0;
    EXPECT_EQ(ReadPipeLong(second, &value), QIP_PIPE_OK);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(ReadPipeLong(first, &value), QIP_PIPE_OK);
    EXPECT_EQ(value, 1);
    for (PipeHandle* end : {firstClient, secondClient.load(), first, second}) ClosePipe(end);
}

TEST_F(PipeTest, AClientWaitingForAnInstanceGivesUpWhenTheServerDies) {
    const pid_t child = Spawn([this] {
        if (!NewServerEnd()) return false;
        for (;;) ::pause();
    });
    ASSERT_GT(child, 0);
    // The child's only instance goes to the first client; the second waits.
    PipeHandle* firstClient = nullptr;
    // The child may not have made its pipe yet, and attaching returns null while there is no
    // server. A hundred tries 20 ms apart allow it about two seconds.
    for (int i = 0; i < 100 && !firstClient; ++i) {
        firstClient = CreateNamedPipeInstance(kPipe);
        if (!firstClient) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(firstClient, nullptr);
    // The pointer cannot show whether the call has returned, because it is null both while waiting
    // and after giving up. The flag tells the two apart.
    std::atomic<bool> done{false};
    PipeHandle* secondClient = nullptr;
    std::thread attach([&] {
        secondClient = CreateNamedPipeInstance(kPipe);
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(done.load());
    const Clock::time_point killed = Clock::now();
    ::kill(child, SIGKILL);
    attach.join();
    EXPECT_EQ(secondClient, nullptr);
    EXPECT_LT(MillisecondsSince(killed), 1000);
    ::waitpid(child, nullptr, 0);
    ClosePipe(firstClient);
}

// The hook in the next test is a lambda that captures nothing, so what it records has to be kept
// in a global.
std::vector<std::pair<int, std::string>> g_traced;

TEST_F(PipeTest, AFailureStatusIsTracedAsADialogueLineBeforeItIsWritten) {
    PipeHandle* server = nullptr;
    PipeHandle* client = nullptr;
    Connect(&server, &client);
    SetQipPipeTraceHook([](int type, const char* text) {
        // Lines of other types are dropped, so the counts below cover the dialogue lines alone.
        if (type == 1) g_traced.emplace_back(type, text);
    });
    // For -1 the line carries the second value in hexadecimal, 0x1A2B as 1a2b. For -516 it carries
    // the status itself in decimal. Zero and positive statuses trace nothing.
    const struct {
        int32_t status;
        const char* line;  // nullptr: nothing traced
    } cases[] = {
        {-1, "System error:1a2b\n"}, {-516, "Qip error:-516\n"}, {0, nullptr}, {7, nullptr}};
    for (const auto& c : cases) {
        g_traced.clear();
        EXPECT_EQ(WritePipeStatus(server, c.status, 0x1A2B), QIP_PIPE_OK);
        if (c.line) {
            ASSERT_EQ(g_traced.size(), 1u) << c.status;
            EXPECT_EQ(g_traced[0].second, c.line);
        } else {
            EXPECT_TRUE(g_traced.empty()) << c.status;
        }
    }
    // The hook is taken out again so that the tests that follow do not add to the list.
    SetQipPipeTraceHook(nullptr);
    ClosePipe(client);
    ClosePipe(server);
}

// With no server at all the call returns null, unlike the case of a live server whose instances
// are all taken, where it waits.
TEST_F(PipeTest, AClientFindsNoPipeWithoutAServer) {
    EXPECT_EQ(CreateNamedPipeInstance(kPipe), nullptr);
}

TEST_F(PipeTest, ObjectsOfADeadServerAreRemovedAndALiveServersKept) {
    // Two instances of a pipe left open when their process ends.
    ASSERT_TRUE(EndedWell(Spawn([this] {
        return NewServerEnd("Pyx_DDC_EVTSVR", 256) && NewServerEnd("Pyx_DDC_EVTSVR", 256);
    })));
    // The child has ended, yet its second instance is still listed, so there is something stale to
    // remove.
    ASSERT_TRUE(HasObject("Pyx_DDC_EVTSVRM2"));
    PipeHandle* server = nullptr;
    PipeHandle* client = nullptr;
    Connect(&server, &client);
    // Each of the two instances has four objects (M, X, $ and !), and the pipe has three more (the
    // bare name, # and ~): 2 * 4 + 3 = 11. More may go if other dead processes left objects.
    EXPECT_GE(NamedPipeEmulRemoveStale(), 11);
    for (const std::string& name : qip_named::ListPipeObjects()) {
        // rfind with position 0 matches only at the start of the name, so this asks whether the
        // name begins with the dead pipe's name.
        EXPECT_EQ(name.rfind("Pyx_DDC_EVTSVR", 0), std::string::npos) << name;
    }
    EXPECT_TRUE(HasObject("Pyx_DDC_SCNXPM1"));
    EXPECT_TRUE(HasObject("Pyx_DDC_SCNXP#"));
    // The live pair still works, and the pipe can be made anew.
    ASSERT_EQ(WritePipeLong(client, 5), QIP_PIPE_OK);
    int32_t value = 0;
    EXPECT_EQ(ReadPipeLong(server, &value), QIP_PIPE_OK);
    EXPECT_EQ(value, 5);
    int32_t created = 0;
    PipeHandle* fresh = CreateNamedPipeEmul("Pyx_DDC_EVTSVR", 256, &created);
    EXPECT_NE(fresh, nullptr);
    EXPECT_EQ(created, 1);  // the old announcement went too
    ClosePipe(fresh);
    ClosePipe(client);
    ClosePipe(server);
}

TEST_F(PipeTest, AServerThatEndsNormallyTakesTheNamesItMadeAndLeavesOthers) {
    PipeHandle* server = nullptr;
    PipeHandle* client = nullptr;
    Connect(&server, &client);
    // Two instances of a pipe left open when the process exits.
    ASSERT_TRUE(EndedWell(Spawn([this] {
        const bool made = NewServerEnd("Pyx_DDC_EVTSVR", 256) && NewServerEnd("Pyx_DDC_EVTSVR", 256) &&
                          HasObject("Pyx_DDC_EVTSVRM2");
        // std::exit runs the exit handlers and static destructors, so this is a normal end of the
        // process, and its status carries whether the pipes were made. The return below is never
        // reached but gives the lambda its bool result.
        std::exit(made ? 0 : 1);
        return false;
    })));
    for (const std::string& name : qip_named::ListPipeObjects())
        EXPECT_EQ(name.rfind("Pyx_DDC_EVTSVR", 0), std::string::npos) << name;
    // This process's pipe is still there and works.
    EXPECT_TRUE(HasObject("Pyx_DDC_SCNXP#"));
    ExpectTalks(client, server, 5);
    ClosePipe(client);
    ClosePipe(server);
}

TEST_F(PipeTest, AClientThatDiesWhileAttachingDoesNotHoldUpTheServer) {
    PipeHandle* server = NewServerEnd();
    ASSERT_NE(server, nullptr);
    // The child takes the ready instance, then dies before telling the server.
    ASSERT_TRUE(EndedWell(Spawn([] {
        // Waiting on the # object uses up the signal that an instance is ready, as an attaching
        // client does. The child then ends, and the server must not wait for a word from it that
        // will never come.
        qip_named::NamedSync ready;
        return ready.Open(qip_named::PipeObjectName(std::string(kPipe) + "#")) &&
               ready.Wait(nullptr);
    })));
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(WaitClientConnection(server), QIP_PIPE_OK);
    EXPECT_LT(MillisecondsSince(start), 1000);
    ClosePipe(server);
}

}  // namespace named_pipe_emul_test

namespace named_pipe_emul_test {

// A waiting end asks whether its peer still runs: a zombie, a reaped
// process and a process of the same number started at another time are
// gone; a mark of nobody yet stands.
TEST(ProcessMarks, OnlyTheRunningProcessOfTheMarkIsAlive) {
    // A mark is a process number with a start time. The same number with another start time counts
    // as gone, which covers a number given to a new process. An empty mark counts as alive, so an
    // end whose peer has not attached yet is not taken for broken.
    const qip_named::ProcessMark me = qip_named::ThisProcess();
    EXPECT_TRUE(qip_named::IsAlive(me));
    EXPECT_NE(me.start, 0u);
    EXPECT_FALSE(qip_named::IsAlive({me.pid, me.start + 1}));
    EXPECT_TRUE(qip_named::IsAlive({}));

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit skips the exit handlers and buffered output that the child inherited from the test
    // program.
    if (child == 0) ::_exit(0);
    // A start time of 0 leaves the mark to be judged by its number alone.
    const qip_named::ProcessMark zombie{static_cast<int32_t>(child), 0};
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    // The child is not reaped here, so once it ends it stays a zombie and its number still exists.
    // The deadline keeps the test from hanging if the zombie is taken for alive.
    while (qip_named::IsAlive(zombie) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(qip_named::IsAlive(zombie));  // ended, not yet reaped
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_FALSE(qip_named::IsAlive(zombie));
}

// A peer found alive is asked about again and again while an end waits: the
// answer turns as soon as the process ends, and a mark of another start
// time stays dead however often its number is asked about.
TEST(ProcessMarks, AProcessAskedAboutRepeatedlyIsSeenToEnd) {
    // The child blocks reading this pipe until every write end is closed, so the parent decides
    // when it ends. The child has to close its own copy of the write end, or the read would never
    // see the end of the file.
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char c;
        ::close(gate[1]);
        // A negative result, such as from an interrupted read, is tried again. The end of the file
        // gives 0 and lets the child go on to exit.
        while (::read(gate[0], &c, 1) < 0) {}
        ::_exit(0);
    }
    ::close(gate[0]);
    qip_named::ProcessMark mark{static_cast<int32_t>(child), 0};
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(qip_named::IsAlive(mark)) << i;
    {  // the child's start time, as the marks of waiting ends carry it
        std::ifstream in("/proc/" + std::to_string(child) + "/stat");
        std::string line;
        std::getline(in, line);
        // The second field is the program's name in parentheses and may itself hold spaces or
        // parentheses. Splitting therefore starts two characters after the last ')', at the third
        // field.
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        std::string field;
        // Counting from field 3, the loop stops with field 22 in hand, the start time in clock
        // ticks since boot.
        for (int n = 3; n <= 22 && fields >> field; ++n) {}
        mark.start = std::stoull(field);
    }
    const qip_named::ProcessMark other{mark.pid, mark.start + 1};
    // The two marks share a number and are asked about in turn, so an answer found for one must
    // not be given for the other.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(qip_named::IsAlive(mark));
        EXPECT_FALSE(qip_named::IsAlive(other));
    }
    ::close(gate[1]);  // the child ends
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (qip_named::IsAlive(mark) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_FALSE(qip_named::IsAlive(mark));
    // The number alone must give the same answer as the full mark, both here, while the child is a
    // zombie, and after it has been reaped.
    EXPECT_FALSE(qip_named::IsAlive({mark.pid, 0}));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_FALSE(qip_named::IsAlive(mark));
    EXPECT_FALSE(qip_named::IsAlive({mark.pid, 0}));
}

}  // namespace named_pipe_emul_test
