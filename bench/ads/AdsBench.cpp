// The ad path's costs on the frame.
//
//   FetchStartFrame: the frame that starts a configuration fetch: the transfer made (its first
//     poll comes a frame later, from the routine's wait).
//   FetchFirstPoll: that next frame: the first poll, which connects to the in-process service on
//     127.0.0.1 and sends the request.
//   FetchPollFrame: each later frame while the fetch runs: one poll of a transfer whose server
//     has not answered yet.
//   DispatcherUnderNotices: one dispatcher step (runPending) of a frame while 8 threads keep
//     sending notices, as ad network and host threads do; the figure is per frame.
//   StartupToMenu: from nothing to the menu headless: the in-process configuration service,
//     the engine, the start-up scene with its ad manager, and the frames until the menu is
//     loaded and the fetched configuration applied.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "ads/AdRequestAndPlay.h"
#include "ads/dev/AdConfigService.h"
#include "ads/SdkManager.h"
#include "ads/gdt/GDTSDK.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadDispatcher.h"
#include "engine/net/HttpGet.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/BuildList.h"

namespace ads {
namespace {

const std::vector<std::string> kAccept{"accept: application/json"};

void FetchStartFrame(benchmark::State& state) {
  AdConfigService service(ZURO_SOURCE_DIR "/content/adconfig", 0);
  const std::string url = AdRequestAndPlay::requestUrl(service.url(), 4);
  for (auto _ : state) {
    auto request = std::make_unique<engine::HttpGet>(url, kAccept);
    state.PauseTiming();
    request->finish();
    request.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(FetchStartFrame)->Unit(benchmark::kMicrosecond);

void FetchFirstPoll(benchmark::State& state) {
  AdConfigService service(ZURO_SOURCE_DIR "/content/adconfig", 0);
  const std::string url = AdRequestAndPlay::requestUrl(service.url(), 4);
  for (auto _ : state) {
    state.PauseTiming();
    auto request = std::make_unique<engine::HttpGet>(url, kAccept);
    state.ResumeTiming();
    request->poll();
    state.PauseTiming();
    request->finish();
    request.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(FetchFirstPoll)->Unit(benchmark::kMicrosecond);

void FetchPollFrame(benchmark::State& state) {
  // A loopback listener that never accepts: the request goes out, no answer comes, so every poll
  // is a frame of a fetch still running.
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(listener, 4);
  socklen_t length = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  engine::HttpLimits limits;
  limits.deadlineMs = 600000;
  engine::HttpGet request("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/media/ads?id=4", kAccept,
                          limits);
  for (int i = 0; i < 100; ++i) request.poll();  // connected and sent
  for (auto _ : state) benchmark::DoNotOptimize(request.poll());
  ::close(listener);
}
BENCHMARK(FetchPollFrame)->Unit(benchmark::kMicrosecond);

void DispatcherUnderNotices(benchmark::State& state) {
  engine::MainThreadDispatcher dispatcher;
  std::atomic<bool> stop{false};
  std::atomic<long> handled{0};
  std::vector<std::thread> senders;
  for (int i = 0; i < 8; ++i)
    senders.emplace_back([&] {
      while (!stop) {
        dispatcher.enqueue([&handled] { handled.fetch_add(1, std::memory_order_relaxed); });
        std::this_thread::sleep_for(std::chrono::microseconds(50));
      }
    });
  for (auto _ : state) {
    dispatcher.runPending();
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::microseconds(500));  // the rest of the frame
    state.ResumeTiming();
  }
  stop = true;
  for (std::thread& t : senders) t.join();
  dispatcher.runPending();
  state.counters["notices/frame"] = benchmark::Counter(static_cast<double>(handled) / static_cast<double>(state.iterations()));
}
BENCHMARK(DispatcherUnderNotices)->Unit(benchmark::kMicrosecond);

void StartupToMenu(benchmark::State& state) {
  engine::Log::setConsole(nullptr);
  for (auto _ : state) {
    GDTSDK::resetClassState();
    auto service = std::make_unique<AdConfigService>(ZURO_SOURCE_DIR "/content/adconfig", 0);
    AdRequestAndPlay::setBaseUrlSource([url = service->url()] { return url; });
    {
      engine::Engine engine;
      engine.buildList() = engine::BuildList::load(ZURO_SOURCE_DIR "/content/build.json");
      engine.loadSceneFileNow(engine.buildList().at(0)->path, 0);
      auto configured = [] {
        SdkManager* manager = SdkManager::Instance.get();
        auto* sdk = manager ? dynamic_cast<GDTSDK*>(manager->adsSdk.get()) : nullptr;
        return sdk && !sdk->adData().appID.empty();
      };
      while (engine.scenes().size() < 2 || !configured()) {
        engine::HttpGet::finishAll();
        engine.tick(1.0f / 60);
        if (engine.time().frameCount > 600) break;
      }
      state.PauseTiming();
    }
    AdRequestAndPlay::setBaseUrlSource(nullptr);
    service.reset();
    state.ResumeTiming();
  }
  engine::Log::setConsole(stdout);
}
BENCHMARK(StartupToMenu)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace ads
