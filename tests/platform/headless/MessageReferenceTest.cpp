// The message reference says what a running viewer does: every error line it quotes is
// logged verbatim for its example, every reply it lists comes back, and every number
// of a value table is accepted by exactly the messages that the reference says accept it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include <sstream>

#include "host/MessageCatalogue.h"
#include "host/MessageReference.h"
#include "platform/headless/Script.h"
#include "support/RunnerSession.h"

namespace {

using nlohmann::json;
using TestSupport::Dump;
using TestSupport::LogLines;

using Session = TestSupport::RunnerSession;
using TestSupport::StartupAnswer;

std::string Send(int id, const std::string& param) {
    return param.empty() ? fmt::format("send {}\n", id) : fmt::format("send {} {}\n", id, param);
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The user's part of a reply that needs one: the tap on the heart the selection
// tutorial flies to, the pinch that completes the zoom tutorial.
std::string UserAction(int replyId) {
    if (replyId == 20) return "seconds 1.5\ntap 540 960\nseconds 1.5\n";
    if (replyId != 21) return "seconds 2\n";
    std::string s = "frames 2\ntouch down 0 500 960\ntouch down 1 580 960\nframes 2\n";
    for (int k = 1; k <= 10; ++k)
        s += fmt::format("touch move 0 {} 960\ntouch move 1 {} 960\nframes 1\n", 500 - 45 * k, 580 + 45 * k);
    return s + "touch up 0 50 960\ntouch up 1 1030 960\nframes 5\n";
}

TEST(MessageReferenceTest, EveryQuotedErrorLineIsLoggedVerbatim) {
    std::vector<std::pair<int, const Zephron::ErrorLine*>> cases;
    for (const Zephron::MessageReference& r : Zephron::MessageReferences())
        for (const Zephron::ErrorLine& e : r.errors) cases.push_back({r.id, &e});
    for (const Zephron::ErrorLine& e : Zephron::CommonErrorLines()) cases.push_back({999, &e});
    ASSERT_FALSE(cases.empty());
    for (const auto& [id, e] : cases) {
        // A fresh viewer whose host has not answered the start-up yet.
        Session session;
        if (e->before) session.Play(fmt::format("send {}\nframes 2\n", e->before));
        const std::vector<json> records = session.Play(Send(id, e->example) + "frames 5\n");
        EXPECT_TRUE(Contains(LogLines(records, e->level), e->line))
            << id << " '" << e->example << "' (" << e->when << ") should log " << e->level << ": " << e->line
            << "\nbut printed:\n" << Dump(records);
    }
}

TEST(MessageReferenceTest, EveryListedReplyComesBack) {
    for (const Zephron::MessageReference& r : Zephron::MessageReferences()) {
        for (const Zephron::ReplyInfo& reply : r.replies) {
            Session session;
            session.Play(StartupAnswer());
            const std::vector<json> records = session.Play(Send(r.id, reply.example) + UserAction(reply.id));
            bool found = false;
            for (const json& rec : records)
                if (rec["kind"] == "host" && rec["id"] == reply.id &&
                    (!reply.reply || (rec["param"].is_string() && rec["param"] == reply.reply)))
                    found = true;
            EXPECT_TRUE(found) << r.id << " '" << reply.example << "' should reply " << reply.id << " "
                               << (reply.reply ? reply.reply : "(any)") << " (" << reply.when << ")\n" << Dump(records);
        }
    }
}

// A number is accepted when its probe logs no error and no reply refuses it; numbers
// just outside a table are refused by every message that takes the table.
TEST(MessageReferenceTest, EachMessageAcceptsTheNumbersItsTableSays) {
    for (const Zephron::MessageReference& r : Zephron::MessageReferences()) {
        for (const Zephron::Acceptance& a : r.accepts) {
            const Zephron::ValueTable* table = Zephron::FindValueTable(a.table);
            ASSERT_NE(table, nullptr) << a.table;
            Session session;
            session.Play(StartupAnswer());
            std::vector<int> numbers = {-1, static_cast<int>(table->values.size())};
            for (const Zephron::ValueName& v : table->values) numbers.push_back(v.number);
            for (int n : numbers) {
                const std::string param = fmt::format(fmt::runtime(a.probe), n);
                // The end of a tutorial between probes, and time for the camera to arrive.
                const std::string after = r.id == 124 ? "frames 2\nsend 124 0\nframes 2\n" : "seconds 1.5\n";
                const std::vector<json> records = session.Play(Send(r.id, param) + after);
                bool refused = !LogLines(records, "error").empty();
                for (const json& rec : records)
                    if (rec["kind"] == "host" && rec["id"] == 10 && rec["param"] != "0") refused = true;
                const bool listed = std::find(a.numbers.begin(), a.numbers.end(), n) != a.numbers.end();
                EXPECT_EQ(!refused, listed) << r.id << " '" << param << "' is " << (refused ? "refused" : "accepted")
                                            << " by the viewer, the reference says otherwise\n" << Dump(records);
            }
        }
    }
}

TEST(MessageReferenceTest, TheJsonFormIsJsonWithEveryMessage) {
    const json j = json::parse(Zephron::WriteMessageReference(Zephron::ReferenceFormat::Json));
    EXPECT_EQ(j["messages"].size(), Zephron::MessagesToViewer().size() + Zephron::MessagesToHost().size());
    EXPECT_EQ(j["tables"].size(), Zephron::ValueTables().size());
    EXPECT_EQ(j["tables"][0]["values"][2]["name"], "heart");
}

}  // namespace
