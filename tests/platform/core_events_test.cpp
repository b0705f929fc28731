// Class-wide events, scene events and the log stream.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/event.h"
#include "platform/core/scene_event.h"
#include "platform/core/world.h"

using namespace tl;

namespace {
// Checks which callbacks an Event or a SceneEvent runs when raised, and where log lines end up.
// Listener records each value it receives, negated when it arrives through other, so one vector
// shows both which member ran and in what order. Target counts calls on a component that belongs
// to an object in a World, so its counters can be read after a raise. The log tests build a World
// first, then call the free log functions and look at what its subscribers or standard error
// received.
struct Listener {
    std::vector<int> got;
    void on(int v) { got.push_back(v); }
    void other(int v) { got.push_back(-v); }
};

struct Target : ComponentOf<Target> {
    int calls = 0;
    int last = 0;
    void hit() { ++calls; }
    void hitWith(int v) {
        ++calls;
        last = v;
    }
};
}  // namespace

TEST(Events, RunInSubscriptionOrderAndRemoveByMemberOrToken) {
    Event<int> e;
    Listener a, b;
    std::vector<std::string> order;
    e.add(&a, &Listener::on);
    const EventToken t = e.add([&](int) { order.push_back("lambda"); });
    e.add(&b, &Listener::on);
    e.add(&a, &Listener::other);
    e.raise(1);
    EXPECT_EQ(a.got, (std::vector<int>{1, -1}));
    EXPECT_EQ(b.got, (std::vector<int>{1}));
    EXPECT_EQ(order.size(), 1u);

    e.remove(&a, &Listener::on);  // only that (object, member) pair
    e.remove(t);
    e.raise(2);
    // Only other is still subscribed for a, so the second raise adds -2 and no 2.
    EXPECT_EQ(a.got, (std::vector<int>{1, -1, -2}));
    EXPECT_EQ(b.got, (std::vector<int>{1, 2}));
    EXPECT_EQ(order.size(), 1u);
    // Removing what is not there is harmless.
    e.remove(&b, &Listener::other);
    e.remove(EventToken(999));
    EXPECT_EQ(e.size(), 2u);
}

TEST(Events, AListenerRemovedDuringARaiseDoesNotRun) {
    Event<> e;
    int second = 0;
    // Declared before the first lambda, which captures it by reference and needs the token that
    // the second add returns.
    EventToken t2 = 0;
    e.add([&] { e.remove(t2); });
    t2 = e.add([&] { ++second; });
    e.raise();
    EXPECT_EQ(second, 0);
    // One added during a raise runs from the next raise on.
    int late = 0;
    Event<> f;
    // Every raise of f subscribes one more inner lambda. The second raise runs the one added by
    // the first and adds another, so late is 1, not 2.
    f.add([&] { f.add([&] { ++late; }); });
    f.raise();
    EXPECT_EQ(late, 0);
    f.raise();
    EXPECT_EQ(late, 1);
}

TEST(SceneEvents, CallTargetsWithTheirArgumentAndSkipDeadOnes) {
    World w;
    Object& o1 = w.create("o1");
    Object& o2 = w.create("o2");
    Target& t1 = o1.add<Target>();
    Target& t2 = o2.add<Target>();
    SceneEvent ev;
    ev.add(t1, &Target::hit);
    ev.add(t2, &Target::hitWith, 30);
    int listener = 0;
    ev.addListener([&] { ++listener; });
    ev.raise();
    EXPECT_EQ(t1.calls, 1);
    EXPECT_EQ(t2.calls, 1);
    EXPECT_EQ(t2.last, 30);
    EXPECT_EQ(listener, 1);
    // Only t2 is read from here on, because t1 refers to a component of the destroyed object.
    w.destroyNow(o1);
    ev.raise();  // the dead target is skipped
    EXPECT_EQ(t2.calls, 2);
}

TEST(SceneEvents, CopiedWithATemplatePointIntoTheCopy) {
    struct Button : ComponentOf<Button> {
        SceneEvent onClick;
    };
    World w;
    Object& t = w.makeTemplate("Dialog", [&](Object& root) {
        Target& target = root.add<Target>();
        root.add<Button>().onClick.add(target, &Target::hit);
    });
    Object& copy = w.spawn(t, {0, 0, 0}, Quat(1, 0, 0, 0));
    copy.get<Button>()->onClick.raise();
    EXPECT_EQ(copy.get<Target>()->calls, 1);
    // A count of zero here shows that the copied event no longer refers to the template's own
    // Target.
    EXPECT_EQ(t.get<Target>()->calls, 0);
}

TEST(Log, StreamsLinesToSubscribersUntilTheyLeave) {
    World w(WorldOptions::quiet());
    std::vector<std::pair<LogLevel, std::string>> got;
    auto token = w.log().subscribe([&](const LogLine& l) { got.emplace_back(l.level, l.message); });
    logDebug("d");
    logWarning("w");
    logError("e");
    logAssert("a");
    logException("x");
    // The callback holds got by reference, so it has to leave before got goes out of scope.
    w.log().unsubscribe(token);
    logError("after");
    // Stops the test on a wrong count, since got[4] below would otherwise read past the end.
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0], std::make_pair(LogLevel::Debug, std::string("d")));
    EXPECT_EQ(got[4], std::make_pair(LogLevel::Exception, std::string("x")));
}

TEST(Log, WarningsAndErrorsReachStandardErrorDebugOnlyWhenVerbose) {
    for (bool verbose : {false, true}) {
        World w(WorldOptions::withVerbose(verbose));
        ::testing::internal::CaptureStderr();
        logDebug("quiet-line");
        logError("loud-line");
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("loud-line"), std::string::npos);
        EXPECT_EQ(err.find("quiet-line") != std::string::npos, verbose);
    }
}

TEST(LogQuote, EscapesWhatATerminalWouldActOnAndCutsWhatIsShown) {
    struct Case {
        std::string text;
        std::size_t limit;
        std::string want;
    };
    // The limit counts characters written between the quotes, and an escape is not split. Three
    // control bytes need 12 characters, so a limit of 9 fits two escapes, 8 characters, and the
    // note gives the input's length, 3 bytes.
    const Case cases[] = {
        {"MainMenu", 80, "'MainMenu'"},
        {"a\nb\tc\x1b[2J", 80, "'a\\nb\\tc\\x1b[2J'"},
        {"it's \\", 80, "'it\\x27s \\x5c'"},
        {"\xc3\xa9", 80, "'\\xc3\\xa9'"},
        {"abcdef", 4, "'abcd'... (6 bytes)"},
        {"\x01\x02\x03", 9, "'\\x01\\x02'... (3 bytes)"},
        {"", 80, "''"},
    };
    for (const Case& c : cases) EXPECT_EQ(tl::logQuote(c.text, c.limit), c.want) << c.text;
    // Each 0xff byte takes four characters, so 20 of them fill the default 80.
    EXPECT_LE(tl::logQuote(std::string(1 << 20, '\xff')).size(), 80u + 30u)
        << "quotes and the length note aside";
}
