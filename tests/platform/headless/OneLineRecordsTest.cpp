// One log record is one line in the window's record and in the runner's text transcript.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "bridge/ARAPI.h"
#include "bridge/HostLink.h"
#include "bridge/RecordingHostLink.h"
#include "bridge/SendFunctionManager.h"
#include "engine/app/Log.h"
#include "host/DesktopHost.h"
#include "platform/headless/ScriptRunner.h"

namespace {

using namespace Zephron;

// A reply with fields is one log record, and one line in the window's record and in
// the runner's text transcript; so are a host's texts with line breaks.
TEST(OneLineRecords, OneRecordIsOneLineInTheWindowsRecordAndTheTextTranscript) {
    HostJournal journal;
    std::ostringstream text;
    Transcript transcript(text, OutputFormat::Text);
    Engine::Log::Sink previous = Engine::Log::SetSink([&](Engine::LogLevel level, const std::string& line) {
        journal.LogLine(level, line);
        transcript.LogRecord(level, line);
    });
    RecordingHostLink phone;
    HostLink* previousLink = HostLink::Current();
    HostLink::SetCurrent(&phone);
    SendFunctionManager::CallNativeMethod(ARAPI::ZEPHRON_SELECT_ORGAN, std::string("2"));
    SendFunctionManager::CallNativeMethod(ARAPI::ZEPHRON_STARTUP_COMPLETE, std::nullopt);
    Engine::Log::Info("Message from native: first\r\nsecond\x01");
    HostLink::SetCurrent(previousLink);
    Engine::Log::SetSink(std::move(previous));
    journal.Sent({ARAPI::NATIVE_MESSAGE, "a\nb"});
    const std::string host = "a\nb";
    transcript.Host(ARAPI::ZEPHRON_SELECT_ORGAN, &host);

    const auto lines = [](const std::string& all) {
        std::vector<std::string> out;
        std::istringstream in(all);
        for (std::string line; std::getline(in, line);) out.push_back(line.substr(line.find(']') + 2));
        return out;
    };
    EXPECT_EQ(lines(journal.Text()), (std::vector<std::string>{"info: Calling native function: 13\\n2",
                                                               "info: Calling native function: 1",
                                                               "info: Message from native: first\\r\\nsecond\\x01",
                                                               "-> 101 NATIVE_MESSAGE \"a\\nb\""}));
    EXPECT_EQ(lines(text.str()), (std::vector<std::string>{"info Calling native function: 13\\n2",
                                                           "info Calling native function: 1",
                                                           "info Message from native: first\\r\\nsecond\\x01",
                                                           "host 13 \"a\\nb\""}));
}

}  // namespace
