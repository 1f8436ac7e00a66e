// Host bridge throughput: a colour message from its start call to the raised event,
// and a sender's call through to the host link. The log goes to a sink that keeps
// every line, as a host-side log would.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "bridge/ARAPI.h"
#include "bridge/CommunicationManager.h"
#include "bridge/RecordingHostLink.h"
#include "engine/app/Application.h"
#include "engine/app/HostInbox.h"
#include "engine/app/Log.h"
#include "engine/scene/SceneManager.h"
#include "scenes/AddBridge.h"

namespace {

// Keeps the log lines; dropped in large batches so memory stays bounded.
class KeepingSink {
public:
    // The installed function captures `this`, so the object must stay where it is until the
    // destructor has put the previous sink back.
    KeepingSink() {
        m_Lines.reserve(kBatch);
        m_Previous = Engine::Log::SetSink([this](Engine::LogLevel, std::string text) {
            // clear() keeps the vector's capacity, so after the reserve above the vector never
            // grows during a measurement. The kept strings are freed in one go, once per 65536
            // lines.
            if (m_Lines.size() == kBatch) m_Lines.clear();
            m_Lines.push_back(std::move(text));
        });
    }
    // Runs before the members are destroyed, so no later line can reach a dead vector.
    ~KeepingSink() { Engine::Log::SetSink(std::move(m_Previous)); }

private:
    static constexpr std::size_t kBatch = 1 << 16;
    std::vector<std::string> m_Lines;
    Engine::Log::Sink m_Previous;
};

// Joins organ:#RRGGBB pairs with ';' and no trailing separator. Organ 0 gives "0:#00FF00" and
// organ 1 gives "1:#11F247" (17, 242, 71). Up to organ 14 each channel stays within 0 to 255, so
// two hex digits are enough: "14:#EE49E2".
std::string FifteenColourPairs() {
    std::string param;
    for (int organ = 0; organ < ARAPI::BODY_PARTS_COUNT; ++organ) {
        if (organ) param += ';';
        param += fmt::format("{}:#{:02X}{:02X}{:02X}", organ, organ * 17, 255 - organ * 13, (organ * 71) % 256);
    }
    return param;
}

// Counts what arrives, so the benchmark can check afterwards that every message went the whole
// way.
struct ColourReceiver {
    std::size_t raised = 0;
    std::size_t entries = 0;
    void OnSetOrganColourEvent(const ARAPI::OrganColourMap& map) {
        ++raised;
        entries += map.Count();
    }
};

// Shared body of the two colour benchmarks, which differ only in the route: straight to the
// manager or through the host inbox.
void ColourMessage(benchmark::State& state, bool throughInbox) {
    Engine::Application::SetAuthoring(false);
    Engine::SceneManager::Register(0, "bench", [](Engine::Scene& scene) { Zephron::AddBridge(scene); });
    Engine::SceneManager::LoadNow(0);
    CommunicationManager* manager = CommunicationManager::Instance();
    // Installed after the load, so the lines of loading the scene are not kept.
    KeepingSink sink;
    ColourReceiver receiver;
    ARAPI::OnSetOrganColourEvent.Subscribe(&receiver, &ColourReceiver::OnSetOrganColourEvent);

    // Built once outside the loop, so that formatting the text is not part of the measured time.
    const std::string id = std::to_string(ARAPI::NATIVE_SET_ORGAN_COLOURS);
    const std::string param = FifteenColourPairs();
    // One message takes three calls in this order: start with the ID, the data, then the end. The
    // end call has no parameter, as the nullptr in the direct route.
    const Engine::HostCall calls[] = {
        {CommunicationManager::OBJECT_NAME, std::string(CommunicationManager::START_RECEIVE_NATIVE_CALL), id},
        {CommunicationManager::OBJECT_NAME, std::string(CommunicationManager::RECEIVE_NATIVE_CALL_DATA), param},
        {CommunicationManager::OBJECT_NAME, std::string(CommunicationManager::END_RECEIVE_NATIVE_CALL), std::nullopt},
    };
    for (auto _ : state) {
        if (throughInbox) {
            for (const Engine::HostCall& call : calls) Engine::HostInbox::Deliver(call);
        } else {
            manager->DeliverHostCall(CommunicationManager::START_RECEIVE_NATIVE_CALL, &id);
            manager->DeliverHostCall(CommunicationManager::RECEIVE_NATIVE_CALL_DATA, &param);
            manager->DeliverHostCall(CommunicationManager::END_RECEIVE_NATIVE_CALL, nullptr);
        }
    }
    // The event was given the address of a local, so it must be released before the function
    // returns.
    ARAPI::OnSetOrganColourEvent.Unsubscribe(&receiver, &ColourReceiver::OnSetOrganColourEvent);
    // For 1000 iterations this expects 1000 events and 15000 entries. No frame is stepped here, so
    // the inbox route passes only if Deliver hands the calls on by itself.
    if (receiver.raised != static_cast<std::size_t>(state.iterations()) || receiver.entries != receiver.raised * 15)
        state.SkipWithError("the colour event was not raised with 15 entries for every message");
    state.SetItemsProcessed(state.iterations());
    // Leaves no scene and no registration behind, as the next benchmark registers scene 0 again.
    Engine::SceneManager::Unload();
    Engine::SceneManager::ClearRegistry();
}

void BM_OrganColourMessage(benchmark::State& state) { ColourMessage(state, false); }
void BM_OrganColourMessageThroughInbox(benchmark::State& state) { ColourMessage(state, true); }

// An organ map of nothing but separators (range: its length in bytes): one error line
// per empty pair, each quoting an excerpt of the map.
void BM_OrganMapOfSeparators(benchmark::State& state) {
    Engine::Application::SetAuthoring(false);
    Engine::SceneManager::Register(0, "bench", [](Engine::Scene& scene) { Zephron::AddBridge(scene); });
    Engine::SceneManager::LoadNow(0);
    CommunicationManager* manager = CommunicationManager::Instance();
    std::size_t lines = 0, bytes = 0;
    // Counts lines and bytes without storing them. It captures locals by reference, so the
    // previous sink must be back before they go.
    const Engine::Log::Sink previous = Engine::Log::SetSink([&](Engine::LogLevel, std::string text) {
        ++lines;
        bytes += text.size();
    });
    const std::string id = std::to_string(ARAPI::NATIVE_SET_ORGAN_COLOURS);
    const std::string param(static_cast<std::size_t>(state.range(0)), ';');
    for (auto _ : state) {
        manager->DeliverHostCall(CommunicationManager::START_RECEIVE_NATIVE_CALL, &id);
        manager->DeliverHostCall(CommunicationManager::RECEIVE_NATIVE_CALL_DATA, &param);
        manager->DeliverHostCall(CommunicationManager::END_RECEIVE_NATIVE_CALL, nullptr);
    }
    Engine::Log::SetSink(previous);
    // The totals cover all iterations; dividing gives the figures for one message.
    state.counters["log_lines"] = static_cast<double>(lines) / static_cast<double>(state.iterations());
    state.counters["log_bytes"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
    state.SetBytesProcessed(state.iterations() * state.range(0));
    Engine::SceneManager::Unload();
    Engine::SceneManager::ClearRegistry();
}

void BM_SelectOrganSend(benchmark::State& state) {
    Engine::Application::SetAuthoring(false);
    Engine::SceneManager::Register(0, "bench", [](Engine::Scene& scene) { Zephron::AddBridge(scene); });
    Engine::SceneManager::LoadNow(0);
    KeepingSink sink;
    RecordingHostLink host;
    std::size_t sent = 0;
    for (auto _ : state) {
        ARAPI::SelectOrgan(ARAPI::BodyParts::heart);
        // Emptied every 4096 calls to bound the memory, after adding them to `sent`. With 10000
        // iterations two batches give 8192 and the rest, 1808, is added after the loop.
        if (host.Calls().size() == 4096) {
            sent += host.Calls().size();
            host.Clear();
        }
    }
    sent += host.Calls().size();
    if (sent != static_cast<std::size_t>(state.iterations())) state.SkipWithError("a message did not reach the host");
    state.SetItemsProcessed(state.iterations());
    Engine::SceneManager::Unload();
    Engine::SceneManager::ClearRegistry();
}

BENCHMARK(BM_OrganColourMessage);
BENCHMARK(BM_OrganColourMessageThroughInbox);
BENCHMARK(BM_SelectOrganSend);
// The two maps are 100000 and 1048576 bytes long, which shows how the cost grows with length.
BENCHMARK(BM_OrganMapOfSeparators)->Arg(100000)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
