// The libcurl client against a real server on localhost, awaited by routines while an engine
// steps frames on the main thread.

#include "LocalHttpServer.h"
#include "TestWorld.h"

#include "platform/net/SystemHttp.h"
#include "platform/scene/GameObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using namespace testing_support;
using Clock = std::chrono::steady_clock;
using Fault = LocalHttpServer::Fault;
using Reply = LocalHttpServer::Reply;
using std::chrono::milliseconds;

// Awaits one request in a routine and keeps what came back and when.
class Fetcher final : public Component {
public:
    // The reply is copied into the component, so a test can read it after the routine has ended.
    // Nothing suspends between the last three assignments, so a test that sees finished also sees
    // a set finishedAt.
    Routine fetch(std::shared_ptr<HttpRequest> request) {
        const HttpResponse& reply = co_await completion(std::move(request));
        response = reply;
        finished = true;
        finishedAt = Clock::now();
    }

    // The tests check this first: until it is true, response and finishedAt hold nothing of the
    // request.
    bool finished = false;
    HttpResponse response;
    Clock::time_point finishedAt;
};

// Linux lists one entry in this directory for each live thread of the process. Threads that have
// nothing to do with the client are counted too, so the tests compare against a count taken once
// the server is up, never against a fixed number.
std::size_t threadCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// Frames stepped while waiting, and the longest of them in real time.
struct Stepping {
    int frames = 0;
    Clock::duration longest{};
};

// The condition is checked before each frame, so one that already holds steps no frame at all.
// Running into the limit is not reported: the caller has to assert afterwards that what it waited
// for came true.
Stepping stepUntil(TestWorld& world, const std::function<bool()>& done, Clock::duration limit) {
    Stepping stepping;
    const auto deadline = Clock::now() + limit;
    while (!done() && Clock::now() < deadline) {
        const auto before = Clock::now();
        world.step();
        // Only the step is timed. The sleep below stays out, so the longest frame shows what the
        // engine itself spent.
        stepping.longest = std::max(stepping.longest, Clock::now() - before);
        ++stepping.frames;
        std::this_thread::sleep_for(milliseconds(1)); // a frame's worth of other work
    }
    return stepping;
}

// Whether libcurl is mapped into this process.
bool curlLoaded() {
    // Linux names the file behind each mapping here, so a shared library opened at run time shows
    // up from that moment on.
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("libcurl") != std::string::npos)
            return true;
    return false;
}

// The tests below lean on these numbers: 1 second is what the timeout cases wait out, 1u << 20 is
// the 1048576 of the expected error text, and a server that keeps redirecting is given up after
// three hops.
HttpLimits shortLimits() {
    HttpLimits limits;
    limits.connectTimeoutSeconds = 1.0;
    limits.totalTimeoutSeconds = 1.0;
    limits.maxBodyBytes = 1u << 20;
    limits.maxRedirects = 3;
    return limits;
}

TEST(SystemHttpTest, AGetSendsThePathAndQueryWithNothingBeyondWhatHttpNeeds) {
    LocalHttpServer server;
    server.route("/kesto-ads/api/getAdStatus", Reply::text("true"));
    TestWorld world;
    auto& fetcher = world.create("Fetcher").addComponent<Fetcher>();
    auto client = makeSystemHttp(shortLimits());
    fetcher.startRoutine(fetcher.fetch(client->get(server.url("/kesto-ads/api/getAdStatus?id=12"))));
    stepUntil(
        world, [&] { return fetcher.finished; }, std::chrono::seconds(5));

    ASSERT_TRUE(fetcher.finished);
    EXPECT_EQ(fetcher.response.result, HttpResult::Success);
    EXPECT_EQ(fetcher.response.status, 200);
    EXPECT_EQ(fetcher.response.body, "true");
    EXPECT_EQ(fetcher.response.error, "");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/kesto-ads/api/getAdStatus");
    EXPECT_EQ(requests[0].query, "id=12");
    // The matcher below ignores order but fails on one name too many, so a header the client
    // starts to add, such as a User-Agent, breaks this test.
    std::vector<std::string> names;
    for (const auto& [name, value] : requests[0].headers)
        names.push_back(name);
    EXPECT_THAT(names, ::testing::UnorderedElementsAre("Host", "Accept"));
    EXPECT_EQ(requests[0].header("host"), "127.0.0.1:" + std::to_string(server.port()));
}

// Most runs ask the network for nothing: a client that is asked nothing loads no HTTP library and
// starts no thread, and is let go at once; its first request loads what it needs and goes through.
TEST(SystemHttpTest, TheHttpLibraryLoadsAndTheWorkerStartsOnlyWithTheFirstRequest) {
    LocalHttpServer server;
    server.route("/first", Reply::text("here"));
    const bool loadedBefore = curlLoaded(); // an earlier test in this process may have loaded it
    // Counted after the server is up, so that its threads are part of the baseline and only the
    // client's can change the number.
    const std::size_t threadsBefore = threadCount();
    auto idle = makeSystemHttp(shortLimits());
    EXPECT_EQ(threadCount(), threadsBefore);
    EXPECT_EQ(curlLoaded(), loadedBefore);
    // Letting an unused client go must work as well, without a worker to wait for.
    idle.reset();

    TestWorld world;
    auto& fetcher = world.create("Fetcher").addComponent<Fetcher>();
    auto client = makeSystemHttp(shortLimits());
    // No frame has been stepped when the next two checks run, so the library must be loaded and
    // the worker started by the request itself and not by a later step.
    fetcher.startRoutine(fetcher.fetch(client->get(server.url("/first"))));
    EXPECT_TRUE(curlLoaded());
    // Exactly one thread more: the client has a single worker.
    EXPECT_EQ(threadCount(), threadsBefore + 1);
    stepUntil(
        world, [&] { return fetcher.finished; }, std::chrono::seconds(5));
    ASSERT_TRUE(fetcher.finished);
    EXPECT_EQ(fetcher.response.result, HttpResult::Success);
    EXPECT_EQ(fetcher.response.body, "here");
    client.reset();
    // The count is read right after the reset with no waiting, so the client's destructor must not
    // return before its worker has ended.
    EXPECT_EQ(threadCount(), threadsBefore);
}

// The status is kept even when the exchange fails after the answer has begun: a trickling body
// that times out still reports 200, while a server that sends nothing leaves 0. A body is expected
// only with Success and ProtocolError; a ConnectionError drops whatever part had arrived.
struct Outcome {
    const char* what;
    std::function<std::string(LocalHttpServer&)> arrange; // routes what it needs, gives the URL
    HttpResult result;
    long status;
    std::string error;
    std::string body;
    milliseconds takesAtLeast{0};
};

// Every case at once on one client: they are served side by side, each ends on its own, and the
// frames never wait for any of them.
TEST(SystemHttpTest, EveryFaultEndsInItsResultAndTextWithinItsTimeoutWhileFramesStep) {
    // This is maxBodyBytes of shortLimits() written out, so changing that limit means changing
    // this text too.
    const std::string tooLarge = "Response body is larger than 1048576 bytes";
    const std::vector<Outcome> outcomes = {
        {"a refused connection",
         [](LocalHttpServer&) {
             // Nothing listens on this port, so the connection is refused at once and no timeout
             // is involved.
             return "http://127.0.0.1:" + std::to_string(LocalHttpServer::closedPort()) + "/x";
         },
         HttpResult::ConnectionError, 0, "Cannot connect to destination host", ""},
        {"a page without a route", [](LocalHttpServer& s) { return s.url("/missing?id=1"); },
         HttpResult::ProtocolError, 404, "HTTP/1.1 404 Not Found", "no such page"},
        {"a server error in its own words",
         [](LocalHttpServer& s) {
             s.route("/broken", Reply::text("sorry", 500, "Hay Everywhere"));
             return s.url("/broken");
         },
         HttpResult::ProtocolError, 500, "HTTP/1.1 500 Hay Everywhere", "sorry"},
        {"a status line without a reason",
         [](LocalHttpServer& s) {
             // With no reason on the status line the error falls back to the standard words for
             // 503.
             s.route("/terse", Reply::text("later", 503).withoutReason());
             return s.url("/terse");
         },
         HttpResult::ProtocolError, 503, "HTTP/1.1 503 Service Unavailable", "later"},
        {"a server that never answers",
         [](LocalHttpServer& s) {
             // The lower bound of 900 ms shows that it is the 1 s limit that ends this request and
             // not an earlier failure.
             s.route("/silent", Reply::of(Fault::NeverAnswer));
             return s.url("/silent");
         },
         HttpResult::ConnectionError, 0, "Request timeout", "", milliseconds(900)},
        {"an answer after a pause",
         [](LocalHttpServer& s) {
             // The pause is well within the 1 s limit, so a slow answer must still count as a
             // success.
             s.route("/pause", Reply::text("at last").after(milliseconds(300)));
             return s.url("/pause");
         },
         HttpResult::Success, 200, "", "at last", milliseconds(300)},
        {"a body trickling a byte a second",
         [](LocalHttpServer& s) {
             // The text has 14 characters and would take about 14 s to arrive. Bytes keep coming,
             // so only the limit on the total time can end it.
             s.route("/trickle", Reply::text("slowly, slowly").as(Fault::Trickle));
             return s.url("/trickle");
         },
         HttpResult::ConnectionError, 200, "Request timeout", "", milliseconds(900)},
        {"50 MB announced by its length",
         [](LocalHttpServer& s) {
             s.route("/huge", Reply::of(Fault::Huge));
             return s.url("/huge");
         },
         HttpResult::ConnectionError, 200, tooLarge, ""},
        {"50 MB streamed until the connection closes",
         [](LocalHttpServer& s) {
             // No length is announced here, so the client can find the body too large only by
             // counting what it receives. It must end just like the case above.
             s.route("/endless", Reply::of(Fault::Huge).withoutLength());
             return s.url("/endless");
         },
         HttpResult::ConnectionError, 200, tooLarge, ""},
        {"a redirect to itself",
         [](LocalHttpServer& s) {
             // The status is that of the last redirect received, 302, since no other answer ever
             // comes.
             s.route("/loop", Reply::of(Fault::RedirectToSelf));
             return s.url("/loop?id=3");
         },
         HttpResult::ConnectionError, 302, "Redirect limit exceeded", ""},
        {"a redirect followed to its page",
         [](LocalHttpServer& s) {
             s.route("/old", Reply::redirect(302, "/new?id=4"));
             s.route("/new", Reply::text("moved here"));
             return s.url("/old");
         },
         HttpResult::Success, 200, "", "moved here"},
        {"a redirect to another protocol",
         [](LocalHttpServer& s) {
             // The redirect must not lead from HTTP to a local file: the request ends with the
             // redirect's own status and an empty body.
             s.route("/elsewhere", Reply::redirect(301, "file:///etc/passwd"));
             return s.url("/elsewhere");
         },
         HttpResult::ConnectionError, 301, "Unsupported Protocol", ""},
        {"a connection closed without an answer",
         [](LocalHttpServer& s) {
             // Unlike the refused port, this server accepts the connection and then says nothing,
             // which has an error text of its own.
             s.route("/hangup", Reply::of(Fault::CloseWithoutAnswer));
             return s.url("/hangup");
         },
         HttpResult::ConnectionError, 0, "Received no data in response", ""},
        {"a malformed URL", [](LocalHttpServer&) { return std::string("http://exa mple/"); },
         HttpResult::ConnectionError, 0, "Malformed URL", ""},
        {"a protocol other than HTTP", [](LocalHttpServer&) { return std::string("ftp://127.0.0.1/hay"); },
         HttpResult::ConnectionError, 0, "Unsupported Protocol", ""},
        {"a host that cannot resolve",
         [](LocalHttpServer&) { return std::string("http://nonexistent.invalid/"); },
         HttpResult::ConnectionError, 0, "Cannot resolve destination host", ""},
    };

    LocalHttpServer server;
    TestWorld world;
    const std::size_t threadsBefore = threadCount();
    auto client = makeSystemHttp(shortLimits());
    std::vector<Fetcher*> fetchers;
    // One start time serves all requests. It lies before the first of them, so each measured time
    // also holds the few moments spent in this loop.
    const auto started = Clock::now();
    for (const Outcome& outcome : outcomes) {
        auto& fetcher = world.create(outcome.what).addComponent<Fetcher>();
        // The arguments are evaluated first, so the route is in place before the request for it
        // goes out.
        fetcher.startRoutine(fetcher.fetch(client->get(outcome.arrange(server))));
        fetchers.push_back(&fetcher);
    }
    const auto allFinished = [&] {
        return std::all_of(fetchers.begin(), fetchers.end(), [](const Fetcher* f) { return f->finished; });
    };
    const Stepping stepping = stepUntil(world, allFinished, std::chrono::seconds(10));

    // The timeouts keep the loop going for about 1 s, so 20 frames are reached even if each takes
    // close to 50 ms.
    EXPECT_GT(stepping.frames, 20);
    EXPECT_LT(stepping.longest, milliseconds(100)) << "a frame waited for the network";
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        const Outcome& outcome = outcomes[i];
        const Fetcher& fetcher = *fetchers[i];
        SCOPED_TRACE(outcome.what);
        ASSERT_TRUE(fetcher.finished);
        EXPECT_EQ(fetcher.response.result, outcome.result);
        EXPECT_EQ(fetcher.response.status, outcome.status);
        EXPECT_EQ(fetcher.response.error, outcome.error);
        // Compared by hand so that a failure prints only the size. EXPECT_EQ would print the body
        // itself, which may be megabytes long.
        EXPECT_TRUE(fetcher.response.body == outcome.body)
            << "a body of " << fetcher.response.body.size() << " bytes";
        const auto took = fetcher.finishedAt - started;
        EXPECT_LT(took, milliseconds(2500)); // the 1 s limit and a frame or two
        EXPECT_GE(took, outcome.takesAtLeast);
    }
    client.reset();
    // With all requests finished the worker is merely idle, and it still has to be gone when the
    // reset returns.
    EXPECT_EQ(threadCount(), threadsBefore);
}

TEST(SystemHttpTest, DestroyingTheClientEndsRequestsInFlightAsFailuresAtOnce) {
    LocalHttpServer server;
    server.route("/held", Reply::of(Fault::NeverAnswer));
    TestWorld world;
    const std::size_t threadsBefore = threadCount();
    HttpLimits patient;
    // With 60 s to go, no timeout can end these requests during the test, so an early end can only
    // come from destroying the client.
    patient.totalTimeoutSeconds = 60.0;
    auto client = makeSystemHttp(patient);
    auto& fetcher = world.create("Fetcher").addComponent<Fetcher>();
    std::vector<std::shared_ptr<HttpRequest>> requests;
    for (int i = 0; i < 3; ++i)
        requests.push_back(client->get(server.url("/held?n=" + std::to_string(i))));
    // Only the first request has a routine waiting for it. The other two must be ended just the
    // same, with nobody awaiting them.
    fetcher.startRoutine(fetcher.fetch(requests[0]));
    // All three have to reach the server first; otherwise the reset might meet requests that were
    // never sent.
    ASSERT_TRUE(server.waitForRequests(3, std::chrono::seconds(5)));
    world.step(3);
    EXPECT_FALSE(fetcher.finished);

    const auto before = Clock::now();
    client.reset();
    EXPECT_LT(Clock::now() - before, milliseconds(1000));
    EXPECT_EQ(threadCount(), threadsBefore);
    // The test's own pointers keep the requests alive beyond the client, and each must then read
    // as done with a complete response.
    for (const auto& request : requests) {
        ASSERT_TRUE(request->done());
        EXPECT_EQ(request->response().result, HttpResult::ConnectionError);
        EXPECT_EQ(request->response().error, "Request aborted");
    }
    // A single frame is enough for the waiting routine to pick up the failure.
    world.step();
    EXPECT_TRUE(fetcher.finished);
    EXPECT_EQ(fetcher.response.error, "Request aborted");
    // The client let go of its connections, so the server is not left holding them.
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    // The server notices a closed connection in its own time, so this polls instead of checking
    // once.
    while (server.openConnections() > 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(milliseconds(5));
    EXPECT_EQ(server.openConnections(), 0u);
}

// A request's reply step runs on the fetch thread before the request reads as done, for a reply
// and for a failure alike; what it trims and what it makes is what the main thread then reads.
TEST(SystemHttpTest, TheReplyStepRunsOnTheFetchThreadBeforeTheRequestIsDone) {
    LocalHttpServer server;
    server.route("/picture", Reply::text("some bytes"));
    auto client = makeSystemHttp(shortLimits());
    // Written by the step on the fetch thread and read by the test only after done() is true,
    // which is what keeps the two from meeting. The step must find a final result in place of
    // InProgress.
    struct Seen {
        std::thread::id thread;
        HttpResult result = HttpResult::InProgress;
        std::string body;
    };
    // The step shares ownership of its record, so the record lasts as long as either the step or
    // the test holds it.
    const auto stepFor = [](std::shared_ptr<Seen> seen) {
        return [seen](HttpResponse& reply) -> std::any {
            seen->thread = std::this_thread::get_id();
            seen->result = reply.result;
            seen->body = reply.body;
            reply.body.clear();
            return std::string("made of ") + seen->body;
        };
    };
    // A refused connection has no body, so the failure's product is the bare prefix "made of ".
    // That it exists at all shows the step runs for failures too.
    const struct {
        const char* what;
        std::string url;
        HttpResult result;
        std::string product;
    } cases[] = {{"a reply", server.url("/picture"), HttpResult::Success, "made of some bytes"},
                 {"a failure",
                  "http://127.0.0.1:" + std::to_string(LocalHttpServer::closedPort()) + "/picture",
                  HttpResult::ConnectionError, "made of "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto seen = std::make_shared<Seen>();
        const auto request = client->get(c.url, stepFor(seen));
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        // No world is stepped here: a request becomes done without the help of any frame.
        while (!request->done() && Clock::now() < deadline)
            std::this_thread::sleep_for(milliseconds(1));
        ASSERT_TRUE(request->done());
        // A default thread id stands for no thread, so equality would mean that the step never
        // ran.
        EXPECT_NE(seen->thread, std::thread::id());
        EXPECT_NE(seen->thread, std::this_thread::get_id()) << "the step ran on the caller's thread";
        EXPECT_EQ(seen->result, c.result);
        EXPECT_EQ(request->response().body, "") << "the step's trim is what the caller reads";
        // The pointer form of any_cast gives null for an empty or differently typed product, so
        // the test fails cleanly instead of throwing.
        const auto* product = std::any_cast<std::string>(&request->product());
        ASSERT_NE(product, nullptr);
        EXPECT_EQ(*product, c.product);
    }
    // The same page without a step: the body arrives untrimmed.
    const auto plain = client->get(server.url("/picture"));
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!plain->done() && Clock::now() < deadline)
        std::this_thread::sleep_for(milliseconds(1));
    ASSERT_TRUE(plain->done());
    EXPECT_EQ(plain->response().body, "some bytes");
    EXPECT_FALSE(plain->product().has_value()) << "no step, no product";
}

} // namespace
