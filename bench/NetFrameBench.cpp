// What HTTP requests in flight cost the main thread: an engine frame with three requests held
// open by a local server, a routine awaiting each, against an idle frame. The goal: under 5 µs
// over idle, since the transfers themselves run on the client's own thread.

#include "LocalHttpServer.h"
#include "TestWorld.h"

#include "platform/net/SystemHttp.h"
#include "platform/scene/GameObject.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

using namespace testing_support;

class Awaiting final : public Component {
public:
    Routine fetch(std::shared_ptr<HttpRequest> request) {
        co_await completion(std::move(request));
        finished = true;
    }
    bool finished = false;
};

void BM_NetFrameIdle(benchmark::State& state) {
    TestWorld world;
    world.step();
    for (auto _ : state)
        world.engine().step(TestWorld::frame);
}
BENCHMARK(BM_NetFrameIdle)->Unit(benchmark::kMicrosecond);

void BM_NetFrameThreeRequestsInFlight(benchmark::State& state) {
    LocalHttpServer server;
    server.route("/held", LocalHttpServer::Reply::of(LocalHttpServer::Fault::NeverAnswer));
    HttpLimits patient;
    patient.totalTimeoutSeconds = 24 * 3600.0;
    auto client = makeSystemHttp(patient);
    TestWorld world;
    std::vector<Awaiting*> awaiting;
    for (int i = 0; i < 3; ++i) {
        auto& routine = world.create("Awaiting " + std::to_string(i)).addComponent<Awaiting>();
        routine.startRoutine(routine.fetch(client->get(server.url("/held?n=" + std::to_string(i)))));
        awaiting.push_back(&routine);
    }
    if (!server.waitForRequests(3, std::chrono::seconds(5)))
        throw std::runtime_error("the local server never saw the three requests");
    world.step();
    for (auto _ : state)
        world.engine().step(TestWorld::frame);
    for (const Awaiting* routine : awaiting)
        if (routine->finished)
            state.SkipWithError("a request ended while it was timed");
}
BENCHMARK(BM_NetFrameThreeRequestsInFlight)->Unit(benchmark::kMicrosecond);

} // namespace
