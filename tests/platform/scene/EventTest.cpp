/*
 * Checks an event that keeps pairs of owner and handler and calls them when raised. Plain
 * listeners write each call to one shared list, emptied before each test, so order and arguments
 * are compared as text. Table rows add and remove pairs ahead of a single raise; later tests
 * change the event from inside a handler, end an owner's life or let a handler throw. The tests
 * with a TestWorld raise the event from a component's update, which brings deferred destruction
 * and the log into play.
 */
#include "CaseName.h"
#include "TestWorld.h"

#include "platform/scene/Event.h"
#include "platform/scene/GameObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace testing_support;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

using Ping = Event<int>;

std::vector<std::string> calls;

// A plain subscriber: each handler writes "<name>.<handler>(<value>)".
class EventListener final : public Object {
public:
    explicit EventListener(std::string name) : name_(std::move(name)) {}
    void first(int value) { calls.push_back(name_ + ".first(" + std::to_string(value) + ")"); }
    void second(int value) { calls.push_back(name_ + ".second(" + std::to_string(value) + ")"); }

private:
    std::string name_;
};

class EventTest : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }
};

// Subscriptions and removals on owners "a" and "b", then one raise with 7.
struct Subscription {
    char owner;
    char handler; // 'f' first, 's' second
};
// All of `added` is applied before any of `removed`, so a row cannot subscribe again after a
// removal; that has a test of its own.
struct ListCase {
    const char* name;
    std::vector<Subscription> added;
    std::vector<Subscription> removed;
    std::vector<std::string> expected;
};

class EventListTest : public ::testing::TestWithParam<ListCase> {
protected:
    void SetUp() override { calls.clear(); }
    // The names match the owner letters of the rows, so an expected "a.first(7)" can be read
    // straight off {'a', 'f'}.
    EventListener a{"a"};
    EventListener b{"b"};

    EventListener* owner(char which) { return which == 'a' ? &a : &b; }
    // Both handlers have the same signature, so one member pointer type can hold either.
    static Ping::Handler<EventListener> handler(char which) {
        return which == 'f' ? &EventListener::first : &EventListener::second;
    }
};

// Each entry left writes one line for the one raise, so the count of subscribers must equal the
// number of expected lines. For example, adding a, b, a with `first` and removing a once drops the
// earliest entry and leaves b, then a.
TEST_P(EventListTest, RaiseCallsTheRemainingEntriesInSubscriptionOrder) {
    const ListCase& c = GetParam();
    Ping ping;
    for (const Subscription& s : c.added)
        ping.add(owner(s.owner), handler(s.handler));
    for (const Subscription& s : c.removed)
        ping.remove(owner(s.owner), handler(s.handler));

    ping.raise(7);
    EXPECT_THAT(calls, ElementsAreArray(c.expected));
    EXPECT_EQ(ping.subscriberCount(), c.expected.size());
}

INSTANTIATE_TEST_SUITE_P(
    Lists, EventListTest,
    ::testing::Values(
        ListCase{.name = "noSubscribers", .added = {}, .removed = {}, .expected = {}},
        ListCase{.name = "subscriptionOrder",
                 .added = {{'b', 'f'}, {'a', 's'}, {'a', 'f'}},
                 .removed = {},
                 .expected = {"b.first(7)", "a.second(7)", "a.first(7)"}},
        ListCase{.name = "samePairTwiceIsCalledTwice",
                 .added = {{'a', 'f'}, {'a', 'f'}},
                 .removed = {},
                 .expected = {"a.first(7)", "a.first(7)"}},
        ListCase{.name = "removeTakesOneEntryOfThePair",
                 .added = {{'a', 'f'}, {'b', 'f'}, {'a', 'f'}},
                 .removed = {{'a', 'f'}},
                 .expected = {"b.first(7)", "a.first(7)"}},
        ListCase{.name = "removeMatchesOwnerAndHandler",
                 .added = {{'a', 'f'}, {'a', 's'}, {'b', 's'}},
                 .removed = {{'a', 's'}},
                 .expected = {"a.first(7)", "b.second(7)"}},
        ListCase{.name = "removeAbsentPairDoesNothing",
                 .added = {{'a', 'f'}, {'b', 's'}},
                 .removed = {{'a', 's'}, {'b', 'f'}},
                 .expected = {"a.first(7)", "b.second(7)"}},
        ListCase{.name = "removeFromEmptyDoesNothing", .added = {}, .removed = {{'a', 'f'}}, .expected = {}},
        ListCase{.name = "removeEverything",
                 .added = {{'a', 'f'}, {'b', 'f'}},
                 .removed = {{'b', 'f'}, {'a', 'f'}},
                 .expected = {}},
        ListCase{.name = "addAfterRemoveGoesLast",
                 .added = {{'a', 'f'}, {'b', 'f'}},
                 .removed = {{'a', 'f'}},
                 .expected = {"b.first(7)"}}),
    RowName());

// The entry does not get its old place back: a, b becomes b after the removal, and then b, a.
TEST_F(EventTest, ResubscribingAfterRemovalPutsTheEntryLast) {
    EventListener a("a"), b("b");
    Ping ping;
    ping.add(&a, &EventListener::first);
    ping.add(&b, &EventListener::first);
    ping.remove(&a, &EventListener::first);
    ping.add(&a, &EventListener::first);
    ping.raise(1);
    EXPECT_THAT(calls, ElementsAre("b.first(1)", "a.first(1)"));
}

// Changes its event from inside a handler.
class Meddler final : public Object {
public:
    // Each test sets only the pointers that its chosen handler follows; the others stay null.
    Ping* event = nullptr;
    EventListener* other = nullptr;
    Meddler* newcomer = nullptr;

    // Removes just the pair with EventListener::first, so the other listener has to be subscribed
    // with that handler.
    void removeOther(int value) {
        calls.push_back("meddler(" + std::to_string(value) + ")");
        event->remove(other, &EventListener::first);
    }
    // Adds one more entry at every raise, and repeated pairs are kept, so the newcomer's entries
    // grow by one each time.
    void addNewcomer(int value) {
        calls.push_back("meddler(" + std::to_string(value) + ")");
        event->add(newcomer, &Meddler::note);
    }
    void removeItself(int value) {
        calls.push_back("meddler(" + std::to_string(value) + ")");
        event->remove(this, &Meddler::removeItself);
    }
    void note(int value) { calls.push_back("newcomer(" + std::to_string(value) + ")"); }
};

// A raise calls the entries that were there when it began, so the removal shows only from the
// second raise on.
TEST_F(EventTest, HandlerRemovingALaterSubscriberDoesNotStopItsCallInThisRaise) {
    Ping ping;
    EventListener later("later");
    Meddler meddler;
    meddler.event = &ping;
    meddler.other = &later;
    ping.add(&meddler, &Meddler::removeOther);
    ping.add(&later, &EventListener::first);

    ping.raise(1);
    EXPECT_THAT(calls, ElementsAre("meddler(1)", "later.first(1)"));
    calls.clear();
    ping.raise(2);
    EXPECT_THAT(calls, ElementsAre("meddler(2)"));
}

// The second raise adds the newcomer again, but calls only the entry left by the first raise, so
// "newcomer(2)" appears once.
TEST_F(EventTest, SubscriberAddedDuringARaiseIsFirstCalledByTheNextRaise) {
    Ping ping;
    Meddler meddler, newcomer;
    meddler.event = &ping;
    meddler.newcomer = &newcomer;
    ping.add(&meddler, &Meddler::addNewcomer);

    ping.raise(1);
    EXPECT_THAT(calls, ElementsAre("meddler(1)"));
    calls.clear();
    ping.raise(2);
    EXPECT_THAT(calls, ElementsAre("meddler(2)", "newcomer(2)"));
}

// Removing the entry that is being called must not make the raise skip the one behind it: `after`
// hears both raises.
TEST_F(EventTest, HandlerRemovingItselfIsCalledOnce) {
    Ping ping;
    Meddler meddler;
    meddler.event = &ping;
    EventListener after("after");
    ping.add(&meddler, &Meddler::removeItself);
    ping.add(&after, &EventListener::first);

    ping.raise(1);
    ping.raise(2);
    EXPECT_THAT(calls, ElementsAre("meddler(1)", "after.first(1)", "after.first(2)"));
}

// The owner dies without unsubscribing, and its entry stays in the event. A raise must see that
// this owner is gone, even though a newer object now has its slot index.
TEST_F(EventTest, DestroyedOwnerIsPassedOverEvenWhenItsSlotIsReused) {
    Ping ping;
    auto gone = std::make_unique<EventListener>("gone");
    EventListener stays("stays");
    ping.add(gone.get(), &EventListener::first);
    ping.add(&stays, &EventListener::first);
    // The id is read while the object still lives, to be compared with the successor's below.
    const ObjectId goneId = gone->objectId();
    gone.reset();
    // A new object in the same id slot is not the subscriber.
    auto successor = std::make_unique<EventListener>("successor");
    // Without the same index the test would not reach the case it is about, so it stops here.
    ASSERT_EQ(successor->objectId().index, goneId.index);

    ping.raise(3);
    EXPECT_THAT(calls, ElementsAre("stays.first(3)"));
}

// Both handlers take the word by value. Were it moved into the first call, the second could be
// left with only the number.
TEST_F(EventTest, ArgumentsReachEveryHandler) {
    struct Pair final : Object {
        std::vector<std::string> seen;
        void take(std::string word, int number) { seen.push_back(word + std::to_string(number)); }
    };
    Event<std::string, int> event;
    Pair one, two;
    event.add(&one, &Pair::take);
    event.add(&two, &Pair::take);
    event.raise("hay", 3);
    EXPECT_THAT(one.seen, ElementsAre("hay3"));
    EXPECT_THAT(two.seen, ElementsAre("hay3"));
}

// A component subscriber in the engine: its destroy is deferred, so it hears raises until the
// frame ends, and none after.
class Hearer final : public Component {
public:
    // The counter lives outside the component, so the test can still read it after the component
    // is gone.
    int* heard = nullptr;
    void hear(int) { ++*heard; }
};

// Every frame: destroys the hearer once, then raises.
class Announcer final : public Component {
public:
    Ping* event = nullptr;
    Hearer* doomed = nullptr;

protected:
    void update() override {
        // The pointer is cleared as the destroy is asked for. In later frames it would point at a
        // component that no longer exists.
        if (doomed)
            engine().destroy(*std::exchange(doomed, nullptr));
        event->raise(0);
    }
};

// In the first frame the destroy is asked for before the raise, and the hearer still hears it: 1.
// It is gone by the end of that step, as the empty reference shows, and the next two raises pass
// it over without a word in the log.
TEST_F(EventTest, ComponentOwnerIsCalledUntilItsDestroyTakesEffect) {
    TestWorld world;
    Ping ping;
    int heard = 0;
    Hearer& hearer = world.create("Hearer").addComponent<Hearer>();
    hearer.heard = &heard;
    Ref<Hearer> ref = hearer;
    ping.add(&hearer, &Hearer::hear);
    Announcer& announcer = world.create("Announcer").addComponent<Announcer>();
    announcer.event = &ping;
    announcer.doomed = &hearer;

    world.step();
    EXPECT_EQ(heard, 1);
    ASSERT_FALSE(ref);
    world.step(2);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(world.log().lines.size(), 0u);
}

// Its handler follows a reference to an object that is gone.
class StaleHearer final : public Component {
public:
    // Following it once the transform is gone throws, and that is the failure the event has to
    // contain.
    Ref<Transform> gone;
    void hear(int) { gone->setLocalPosition(Vec3(1.0f)); }
};

// Two frames give two raises. Each one reports the failure of the first subscriber and still
// reaches the second, so both counts are 2, and the failing handler stays subscribed.
TEST_F(EventTest, HandlerThatThrowsIsReportedAgainstItsOwnAndLaterSubscribersStillHear) {
    // Registers the type under the name that the expected message begins with.
    TestWorld world([](ComponentRegistry& registry) { registry.add<StaleHearer>("StaleHearer"); });
    Ping ping;
    GameObject& coop = world.create("Coop", &world.create("Farm").transform());
    StaleHearer& stale = coop.addComponent<StaleHearer>();
    stale.gone = world.create("Gone").transform();
    // The object must really be gone before the first raise, so the destroy is followed by a step
    // while nobody is subscribed yet.
    world.engine().destroy(stale.gone->gameObject());
    world.step();
    ping.add(&stale, &StaleHearer::hear);
    int heard = 0;
    Hearer& hearer = world.create("Hearer").addComponent<Hearer>();
    hearer.heard = &heard;
    ping.add(&hearer, &Hearer::hear);
    world.create("Announcer").addComponent<Announcer>().event = &ping;

    world.step(2);
    EXPECT_EQ(heard, 2);
    // The message names the component type, the path of its object from the root, "Farm/Coop", and
    // the reason given by the reference.
    const std::string failure =
        "StaleHearer.event handler on \"Farm/Coop\" failed: the referenced object no longer exists";
    EXPECT_EQ(world.log().count(failure), 2u);
    // Together with the count above, this shows that nothing else was logged.
    EXPECT_EQ(world.log().lines.size(), 2u);
}

} // namespace
