// The end-game share counter: its share id, its share, its polls in and out
// of its room, and the lists it switches by the count that comes back, both
// from a stand-in client and from a real server on 127.0.0.1.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "core/menu_buttons.h"
#include "ending/end_game_share.h"
#include "platform/services/curl_http_client.h"
#include "tests/ending/share_fixture.h"
#include "tests/support/game_scene.h"
#include "tests/support/local_http_server.h"

namespace vostrel {
namespace {

using namespace ending_test;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::HasSubstr;

class EndGameShareTest : public ShareFixture {
public:
    // Rooms/Hall, Rooms/Attic (the counter's room, with its lists' objects):
    //   Zero, One, Two, Many: one object per list; Both in the lists of 1 and 2.
    void loadCounter(bool zeroStartsActive = true, bool counterActive = true) {
        loadWith([zeroStartsActive, counterActive](Scene& s) {
            addCameraRig(s);
            SceneObject& rooms = s.createObject("Rooms");
            addRoom(s, rooms, "Hall", {0, 0, 0});
            Room& attic = addRoom(s, rooms, "Attic", {200, 0, 0});
            auto object = [&](const char* name, bool active) {
                SceneObject& o = s.createObject(name, &attic.object());
                o.setActive(active);
                return refTo(&o);
            };
            auto zero = object("Zero", zeroStartsActive);
            auto one = object("One", false);
            auto two = object("Two", false);
            auto many = object("Many", false);
            auto both = object("Both", false);
            SceneObject& counterObject = s.createObject("Counter", &attic.object());
            counterObject.setActive(counterActive);
            counterObject.addClickArea().size = {10, 10};
            EndGameShare& counter = counterObject.addScript<EndGameShare>();
            counter._0sharesEnable = {zero};
            counter._1sharesEnable = {one, both};
            counter._2sharesEnable = {two, both};
            counter._3sharesEnable = {many};
            auto picture = std::make_shared<PictureData>();
            picture->name = "pictures/secret.png";
            counter.SpriteToShare = picture;
        });
    }
    EndGameShare& counter() { return *find("Rooms/Attic/Counter")->getScript<EndGameShare>(); }
    CameraManager& camera() { return *CameraManager::Instance(engine()); }
    void enter(const char* room) {
        camera().MoveToRoomImmediately(find(std::string("Rooms/") + room));
        step();
    }
    // The lists' objects' own flags: Zero, One, Two, Many, Both.
    std::string lists() {
        std::string state;
        for (const char* name : {"Zero", "One", "Two", "Many", "Both"})
            state += find(std::string("Rooms/Attic/") + name)->activeSelf() ? '1' : '0';
        return state;
    }
    std::string countAddress() { return "https://count.localhost/shares/" + counter().shareId() + ".json"; }
};

TEST_F(EndGameShareTest, TheShareIdIsMadeOnceKeptAndRenewedAfterAReset) {
    loadCounter();
    const std::string id = counter().shareId();
    EXPECT_TRUE(std::regex_match(id, std::regex("[A-Za-z0-9]{10}"))) << id;
    EXPECT_EQ(store().getString("EndGameShareId"), id);

    restartWithServices();
    config.seed = 99;  // another run's random numbers do not matter any more
    loadCounter();
    EXPECT_EQ(counter().shareId(), id);
    // The very first request must already carry the kept id, so the store is read before the
    // counter asks.
    EXPECT_EQ(http->asked.front(), countAddress());

    store().deleteAll();
    // The seed has changed since the first run. With the same seed and an empty store the id would
    // come out the same again, as the next test shows, and the inequality below would fail.
    restartWithServices();
    loadCounter();
    EXPECT_NE(counter().shareId(), id);
    EXPECT_EQ(store().getString("EndGameShareId"), counter().shareId());
}

TEST_F(EndGameShareTest, TheIdComesFromTheEnginesRandomNumbers) {
    config.seed = 7;
    restartWithServices();
    loadCounter();
    const std::string first = counter().shareId();
    // Without this the second run would read the kept id back, and equal ids would say nothing
    // about the random numbers.
    store().deleteAll();
    restartWithServices();
    loadCounter();
    EXPECT_EQ(counter().shareId(), first);  // the same seed, the same id
}

TEST_F(EndGameShareTest, OneRequestAtStartThenEveryFiveSecondsInTheRoomOnly) {
    loadCounter();
    EXPECT_EQ(http->asked.size(), 1u);  // at start, wherever the camera is
    // Twelve seconds would hold two polls if the counter asked outside its room.
    runFor(12);
    EXPECT_EQ(http->asked.size(), 1u);

    enter("Attic");
    EXPECT_EQ(http->asked.size(), 2u);  // the first frame in the room
    runFor(4.9);
    EXPECT_EQ(http->asked.size(), 2u);
    // 4.9 + 0.2 = 5.1 s after entering, just past the five-second interval. No request is answered
    // in this test, so a poll does not wait for the reply to the one before.
    runFor(0.2);
    EXPECT_EQ(http->asked.size(), 3u);
    runFor(5);
    EXPECT_EQ(http->asked.size(), 4u);
    for (const std::string& address : http->asked) EXPECT_EQ(address, countAddress());

    enter("Hall");
    runFor(20);
    EXPECT_LE(http->asked.size(), 5u);  // at most the poll that was already due
}

// An address that is empty or on a host reserved never to resolve makes no
// request at all: the counter stands as offline.
TEST_F(EndGameShareTest, APlaceholderOrEmptyAddressAsksNothing) {
    struct Case {
        const char* address;
        bool asked;
    };
    const Case cases[] = {
        {"", false},
        {"https://shares.vostrel.example", false},
        {"https://count.invalid/", false},
        {"http://user@count.test:8080", false},
        {"https://COUNT.EXAMPLE.", false},
        {"https://example", false},
        {"https://count.localhost", true},
        {"http://127.0.0.1:9", true},
        {"https://example.com", true},
        {"https://test.vostrel.net", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        config.settings["ShareCountServiceAddress"] = c.address;
        restartWithServices();
        loadCounter();
        enter("Attic");
        runFor(6);
        EXPECT_EQ(!http->asked.empty(), c.asked);
        if (!c.asked) EXPECT_EQ(lists(), "10000");
    }
}

TEST_F(EndGameShareTest, StartingInTheRoomAsksTwiceInTheFirstFrame) {
    // The counter starts inactive and sends nothing while the camera moves in. Once it is switched
    // on, its request at start and its first poll in the room fall into the same frame.
    loadCounter(true, false);
    enter("Attic");
    find("Rooms/Attic/Counter")->setActive(true);
    step();
    EXPECT_EQ(http->asked.size(), 2u);
}

TEST_F(EndGameShareTest, EachAnswerSwitchesItsListAndErrorsChangeNothing) {
    struct Case {
        const char* body;
        int status;
        bool networkError;
        const char* lists;  // Zero One Two Many Both
    };
    const Case cases[] = {
        {"0", 200, false, "10000"},   {"1", 200, false, "01001"},  {"2", 200, false, "00101"},
        {"3", 200, false, "00010"},   {"4", 200, false, "00010"},  {"100", 200, false, "00010"},
        {"-1", 200, false, "00010"},  {" 2\n", 200, false, "00101"}, {"+1", 200, false, "01001"},
        {"null", 200, false, "10000"}, {"{\"count\":2}", 200, false, "10000"}, {"2x", 200, false, "10000"},
        {"", 200, false, "10000"},    {"99999999999", 200, false, "00010"},
        {"2", 201, false, "00101"},   {"1", 299, false, "01001"},
        // Errors and answers that are no answer (only a 2xx is one): the
        // objects keep the state of the answer before (Many).
        {"1", 404, false, "00010"},   {"1", 500, false, "00010"},  {"", 0, true, "00010"},
        {"0", 301, false, "00010"},   {"0", 302, false, "00010"},  {"1", 303, false, "00010"},
        {"0", 304, false, "00010"},   {"0", 307, false, "00010"},  {"0", 308, false, "00010"},
        {"0", 100, false, "00010"},   {"0", 199, false, "00010"},  {"0", 300, false, "00010"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("body \"") + c.body + "\" status " + std::to_string(c.status));
        restartWithServices();
        loadCounter(false);
        if (c.status < 200 || c.status > 299 || c.networkError) {
            http->pending[0]->answer(200, "3");
            step(2);
            ASSERT_EQ(lists(), "00010");
            enter("Attic");
        }
        auto& request = *http->pending.back();
        if (c.networkError) request.fail("no network");
        else request.answer(c.status, c.body);
        step(2);
        EXPECT_EQ(lists(), c.lists);
    }
}

TEST_F(EndGameShareTest, TheShareCarriesTheIdInItsLink) {
    std::ofstream(dataDir / "screenshot.png") << "an earlier picture";
    loadCounter();
    tap(*find("Rooms/Attic/Counter"));
    EXPECT_EQ(analytics().names(AnalyticsCall::Design), (std::vector<std::string>{"Game:Share"}));
    EXPECT_EQ(writer->existedBefore, (std::vector<bool>{false}));
    runFor(0.1);
    ASSERT_EQ(shares->requests.size(), 1u);
    EXPECT_EQ(shares->requests[0].text,
              "Help! I finished the game Vostrel and I need your help to unlock a secret. Check out Vostrel! "
              "A Dodudiz Point & Click Adventure Game https://example.test/help#" +
                  counter().shareId());
    EXPECT_EQ(shares->requests[0].textId, "share.help");
    EXPECT_EQ(shares->requests[0].textTail, " https://example.test/help#" + counter().shareId());
    EXPECT_EQ(shares->requests[0].filePath, (dataDir / "screenshot.png").string());
    EXPECT_EQ(readFile(dataDir / "screenshot.png"), "png:pictures/secret.png");

    // A build without the landing page's address still shares, and says what is missing.
    config.settings.erase("ShareLandingPageAddress");
    restartWithServices();
    loadCounter();
    errors.clear();
    tap(*find("Rooms/Attic/Counter"));
    runFor(0.1);
    ASSERT_EQ(shares->requests.size(), 1u);
    EXPECT_THAT(errors, Contains(AllOf(HasSubstr("ShareLandingPageAddress"), HasSubstr("Counter"))));
}

// The whole way through the real client: the counter asks a server on
// 127.0.0.1 and switches by its answers; failures leave the objects be.
class EndGameShareServerTest : public EndGameShareTest {
public:
    void useServer(const std::string& base, std::chrono::milliseconds timeout = std::chrono::milliseconds(30000)) {
        config.settings["ShareCountServiceAddress"] = base;
        restartWithServices();
        CurlHttpOptions options;
        options.timeout = timeout;
        engine().services().set<HttpClient>(std::make_shared<CurlHttpClient>(options));
    }
    // Frames until the counter's requests have all come back.
    void settle() {
        // The cast is valid only after useServer has installed the real client.
        auto* client = static_cast<CurlHttpClient*>(engine().services().get<HttpClient>());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Waits in real time without running frames, so game time stands still and no further poll
        // joins in. If the deadline passes, the loop just ends and the caller's checks decide.
        while (client->pending() > 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        step(2);
    }
};

TEST_F(EndGameShareServerTest, TheCountComesFromARealServer) {
    LocalHttpServer server;
    struct Case {
        const char* body;
        const char* lists;
    };
    const Case cases[] = {{"0", "10000"},  {"1", "01001"},    {"2", "00101"},    {"3", "00010"},
                          {"4", "00010"},  {"100", "00010"},  {"-1", "00010"},   {"null", "10000"},
                          {"{}", "10000"}, {"garbage", "10000"}, {" \t3 \r\n", "00010"}};
    // A fixed id makes the server's path known in advance; set once, it serves every round because
    // the store outlives the restarts.
    store().setString("EndGameShareId", "AAAAAAAAAA");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        server.answer("AAAAAAAAAA", c.body);
        useServer(server.base());
        loadCounter(false);
        settle();
        EXPECT_EQ(lists(), c.lists);
    }
    EXPECT_EQ(server.asked().front(), "/shares/AAAAAAAAAA.json");
}

// The client follows no redirect, so a redirect's own body comes back as
// the answer's; read as a count it would be 0 and seal again what the
// count had opened. Only a 2xx answer is one.
TEST_F(EndGameShareServerTest, AnAnswerThatIsNot2xxLeavesWhatTheCountOpened) {
    LocalHttpServer server;
    store().setString("EndGameShareId", "CCCCCCCCCC");
    for (int status : {301, 302, 303, 307, 308, 300, 404, 500}) {
        SCOPED_TRACE(status);
        server.answer("CCCCCCCCCC", "2");
        useServer(server.base());
        loadCounter(true);
        enter("Attic");
        settle();
        ASSERT_EQ(lists(), "00101") << "the count opened the list of 2";
        const size_t asked = server.asked().size();
        server.answer("CCCCCCCCCC", "0", status);
        runFor(EndGameShare::kPollInterval + 0.1);
        settle();
        ASSERT_GT(server.asked().size(), asked) << "asked again";
        EXPECT_EQ(lists(), "00101");
    }
}

TEST_F(EndGameShareServerTest, FailuresLeaveTheObjectsAsTheyWere) {
    LocalHttpServer server;
    store().setString("EndGameShareId", "BBBBBBBBBB");
    struct Case {
        const char* name;
        std::string base;
    };
    // The counter appends "/shares/<id>.json" to the base. The trailing "?" turns that into a
    // query, so "/status/500?/shares/BBBBBBBBBB.json" still reaches the path /status/500.
    const Case cases[] = {
        {"no such id (404)", server.base()},
        {"server error", server.base() + "/status/500?"},
        {"refused", "http://127.0.0.1:" + std::to_string(closedLocalPort())},
        {"never answers", server.base() + "/silent?"},
        {"body too large", server.base() + "/big/70000?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A 300 ms limit ends the silent case well inside the five seconds that settle() waits.
        useServer(c.base, std::chrono::milliseconds(300));
        loadCounter(true);
        settle();
        EXPECT_EQ(lists(), "10000");
        EXPECT_TRUE(engine().scene() != nullptr);
    }
}

}  // namespace
}  // namespace vostrel
