// The remote ad configuration: the conversion, the request against the real service, and one
// error line and no configuration for every way a service can fail, without a hang.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "AdsRig.h"
#include "MisbehavingServer.h"
#include "ads/AdRequestAndPlay.h"
#include "ads/dev/AdConfigService.h"
#include "engine/core/SceneObject.h"

namespace ads {
namespace {

using Lines = std::vector<std::string>;
using Way = MisbehavingServer::Way;

// Leaves every other field of Ad at its default, so a row in a test differs from the next only in
// kind and id.
Ad entry(const std::string& type, const std::string& value) {
  Ad ad;
  ad.Type = type;
  ad.AdValue = value;
  return ad;
}

TEST(ConvertToADdata, SortsThePlacementsByKindInTheirOrder) {
  AdData document;
  document.data.Media = "M";
  // Each accepted kind appears among the others to show that sorting keeps the order within a
  // kind: R1 comes before R2 although three entries lie between them. The last two entries must
  // leave no trace. "Stimulate" differs from "stimulate" only in its capital, so matching is
  // letter for letter, and "banner" is a kind the conversion does not collect.
  document.data.Ads = {entry("stimulate", "R1"), entry("stream", "F1"), entry("openscene", "S1"),
                       entry("stimulate", "R2"), entry("interrupt", "I1"), entry("openscene", "S2"),
                       entry("Stimulate", "skipped"), entry("banner", "skipped")};
  const ADdata data = AdRequestAndPlay::ConvertToADdata(document);
  EXPECT_EQ(data.appID, "M");
  EXPECT_EQ(data.splashVideoPosId, "S2") << "a later openscene entry replaces an earlier one";
  EXPECT_EQ(data.rewardVideoPosId, (Lines{"R1", "R2"}));
  EXPECT_EQ(data.FullScreenVideoPosId, (Lines{"F1"}));
  EXPECT_EQ(data.intersititialVideoPosId, (Lines{"I1"}));
}

TEST(AdRequestUrl, IsTheBaseWithThePathAndTheMediaId) {
  EXPECT_EQ(AdRequestAndPlay::requestUrl("http://127.0.0.1:9", 4), "http://127.0.0.1:9/media/ads?id=4");
  // A base that already ends in a slash must not give a double slash before "media".
  EXPECT_EQ(AdRequestAndPlay::requestUrl("http://host/", 17), "http://host/media/ads?id=17");
}

// An engine with the ad manager and, on "Fetch", the component that fetches from `baseUrl`.
class Fetch {
 public:
  explicit Fetch(const std::string& baseUrl, std::int32_t id = 4) {
    // The limits are static and therefore shared by every request in the process. They are kept
    // small so that a failing service is given up on quickly. The last two come back in expected
    // error texts: 1 << 20 is the 1048576 bytes of the oversized row, and 3 is the redirect count
    // of the redirect loop row.
    AdRequestAndPlay::limits = {300, 1000, 1 << 20, 3};
    // The lambda keeps its own copy of the text. The constructor's reference may be to a temporary
    // that is gone by the time the source is asked.
    AdRequestAndPlay::setBaseUrlSource([baseUrl] { return baseUrl; });
    // The rig member is built before this body runs, so the engine already exists when the scene
    // object is created. The id can still be set afterwards because nothing is sent before the
    // first tick.
    fetcher = &engine::SceneObject::create("Fetch").addComponent<AdRequestAndPlay>();
    fetcher->requestId = id;
  }
  // Puts the static limits and URL source back, so that the next test does not inherit this one's.
  // The body runs before the rig member is destroyed.
  ~Fetch() {
    AdRequestAndPlay::limits = {};
    AdRequestAndPlay::setBaseUrlSource(nullptr);
  }
  // Frame ticks until the fetch's routine has ended (a line or the configuration), for at most
  // five seconds of the wall clock.
  void run() {
    // Real time is the bound, since the request runs against a real socket while game time
    // advances by 1/60 s per tick. When it passes, run() simply returns and the expectations that
    // follow report the missing result.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    rig.tick();  // the start call sends the request
    while (!ended() && std::chrono::steady_clock::now() < until) {
      rig.tick();
      // Without the pause the loop would spin through frames much faster than an answer can
      // arrive.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // Any provider call or any captured error, warning or info line counts as the end. It is looked
  // at between ticks, so a call and a line made in the same tick are both there when run()
  // returns.
  bool ended() const {
    return !rig.gdt().calls().empty() || !rig.lines(engine::LogLevel::Error).empty() ||
           !rig.lines(engine::LogLevel::Warning).empty() || !rig.lines(engine::LogLevel::Info).empty();
  }
  AdsRig rig;
  AdRequestAndPlay* fetcher = nullptr;
};

TEST(AdRequest, TheServiceConfigurationReachesTheProviderWithItsSummaryLine) {
  AdConfigService service(ZURO_SOURCE_DIR "/content/adconfig", 0);
  Fetch fetch(service.url());
  fetch.run();
  // The default id 4 selects the media whose configuration carries this application id.
  EXPECT_EQ(fetch.rig.gdt().calls(), (Lines{"SetId(1200000004)"}));
  // The whole summary is one log entry with line breaks inside it, so the list has a single
  // element.
  EXPECT_EQ(fetch.rig.lines(engine::LogLevel::Info),
            (Lines{"正在播放广告：Zuro---1200000004\n广告类型及ID：\nopenscene: 4000000041\nstimulate: 4000000042\n"
                   "stream: 4000000043\ninterrupt: 4000000044\n"}));
  EXPECT_TRUE(fetch.rig.lines(engine::LogLevel::Error).empty());
}

TEST(AdRequest, AnUnknownMediaIsTheFailureCodeLine) {
  AdConfigService service(ZURO_SOURCE_DIR "/content/adconfig", 0);
  // Id 99 replaces the default 4. The refusal is logged at info level, unlike the transport and
  // parse failures further down, and the provider is never configured.
  Fetch fetch(service.url(), 99);
  fetch.run();
  EXPECT_TRUE(fetch.rig.gdt().calls().empty());
  EXPECT_EQ(fetch.rig.lines(engine::LogLevel::Info), (Lines{"获取广告数据失败：404"}));
}

TEST(AdRequest, SendsTheGetWithTheAcceptHeader) {
  // The data has no "Ads" member at all, yet the application id must still reach the provider.
  MisbehavingServer server(Way::Body, R"({"code": 0, "data": {"Media": "M", "Name": "N"}})");
  Fetch fetch(server.url());
  fetch.run();
  // Asserted rather than expected, because the lines below index the first request.
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_TRUE(server.requests()[0].starts_with("GET /media/ads?id=4 HTTP/1.1\r\n")) << server.requests()[0];
  // The leading and trailing line breaks make this match a complete header line, not a part of
  // another one.
  EXPECT_NE(server.requests()[0].find("\r\naccept: application/json\r\n"), std::string::npos) << server.requests()[0];
  EXPECT_EQ(fetch.rig.gdt().calls(), (Lines{"SetId(M)"}));
}

struct Failure {
  const char* what;
  Way way;
  std::string body;
  std::string error;  // the start of the one error line
};

TEST(AdRequest, EveryFailingAnswerIsOneErrorLineAndNoConfiguration) {
  // Balanced brackets, so this is well-formed JSON. With the object around it the answer nests 71
  // levels deep.
  const std::string deep = std::string(70, '[') + std::string(70, ']');
  const std::string notConfiguration = "AdRequestAndPlay on \"Fetch\": the answer of ";
  // Each row is matched by the start of its message, since the rest can vary from run to run, such
  // as the elapsed time after a timeout. The row past 32 bits uses 4294967296, which is 2 to the
  // power 32: cut down to 32 bits it would become 0, the code that the successful answers carry.
  const Failure rows[] = {
      {"silent", Way::Silent, "", "Operation timed out after"},
      {"slow", Way::Slow, "", "Operation timed out after"},
      {"500", Way::Error500, "", "HTTP/1.1 500 Internal Server Error"},
      {"redirect loop", Way::RedirectLoop, "", "Maximum (3) redirects followed"},
      {"oversized", Way::Oversized, "", "the answer is larger than 1048576 bytes"},
      {"truncated", Way::Truncated, "", "transfer closed with"},
      {"not JSON", Way::Body, "<html>hello</html>", notConfiguration},
      {"deep", Way::Body, R"({"code": 0, "data": )" + deep + "}", notConfiguration},
      {"code as text", Way::Body, R"({"code": "0", "data": {"Media": "M"}})", notConfiguration},
      {"code missing", Way::Body, R"({"data": {"Media": "M"}})", notConfiguration},
      {"code past 32 bits", Way::Body, R"({"code": 4294967296, "data": {"Media": "M"}})", notConfiguration},
      {"Ads as an object", Way::Body, R"({"code": 0, "data": {"Media": "M", "Ads": {"Type": "stream"}}})",
       notConfiguration},
      {"an array", Way::Body, "[1, 2]", notConfiguration},
  };
  for (const Failure& row : rows) {
    MisbehavingServer server(row.way, row.body);
    // Declared after the server and so destroyed before it, which ends the fetch while its peer
    // still exists. A new pair per row also gives each row an empty log.
    Fetch fetch(server.url());
    fetch.run();
    const Lines errors = fetch.rig.lines(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u) << row.what;
    EXPECT_TRUE(errors[0].starts_with(row.error)) << row.what << ": " << errors[0];
    EXPECT_TRUE(fetch.rig.gdt().calls().empty()) << row.what;
    EXPECT_TRUE(fetch.rig.lines(engine::LogLevel::Info).empty()) << row.what;
  }
}

TEST(AdRequest, NoServiceIsTheConnectionErrorLine) {
  std::string url;
  {
    // The server lives only inside this block. Its URL outlives it, so the request goes to an
    // address where the listener has just gone away.
    MisbehavingServer gone(Way::Silent);
    url = gone.url();
  }
  Fetch fetch(url);
  fetch.run();
  const Lines errors = fetch.rig.lines(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("127.0.0.1"), std::string::npos) << errors[0];
}

TEST(AdRequest, OnlyHttpAndHttpsAreFetched) {
  // The transfer library may know more schemes than the two allowed, and a file URL would
  // otherwise read from the local disk. The message has to name the refused scheme.
  Fetch fetch("file:///etc");
  fetch.run();
  const Lines errors = fetch.rig.lines(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("file"), std::string::npos) << errors[0];
  EXPECT_TRUE(fetch.rig.gdt().calls().empty());
}

TEST(AdRequest, AnAnswerAfterTheComponentIsGoneIsDropped) {
  MisbehavingServer server(Way::Slow);
  Fetch fetch(server.url());
  // One tick sends the request. run() is not used here because the expected outcome is silence,
  // and it would wait out its full five seconds.
  fetch.rig.tick();
  fetch.rig.engine->destroy(fetch.fetcher->sceneObject());
  for (int i = 0; i < 50; ++i) fetch.rig.tick();
  EXPECT_TRUE(fetch.rig.gdt().calls().empty());
  EXPECT_TRUE(fetch.rig.lines(engine::LogLevel::Error).empty());
}

TEST(AdRequest, AnAnswerAfterTheManagerIsGoneIsDroppedWithAWarning) {
  MisbehavingServer server(Way::Body, R"({"code": 0, "data": {"Media": "M"}})");
  Fetch fetch(server.url());
  fetch.rig.tick();
  // The request is already under way, so the manager is missing only when the answer is handed
  // over. That outcome is a warning, which is why ended() watches that level too.
  fetch.rig.engine->destroy(fetch.rig.manager->sceneObject());
  fetch.run();
  const Lines warnings = fetch.rig.lines(engine::LogLevel::Warning);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("no ad manager (SdkManager)"), std::string::npos) << warnings[0];
}

TEST(AdRequest, WithoutABaseUrlItSaysSoOnce) {
  // An empty base URL is treated as no URL, and is reported once instead of on every tick.
  Fetch fetch("");
  fetch.run();
  const Lines errors = fetch.rig.lines(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("no ad configuration URL is set"), std::string::npos);
}

}  // namespace
}  // namespace ads
