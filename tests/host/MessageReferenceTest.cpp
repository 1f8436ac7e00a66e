/*
 * Keeps the message documentation in step with the message catalogue. One test compares
 * docs/messages.md byte for byte with freshly written Markdown; the other matches catalogue and
 * reference entries by id in both directions and checks the replies and accepted values an entry
 * names.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "host/MessageCatalogue.h"
#include "host/MessageReference.h"

namespace {

// docs/messages.md is what the catalogue writes: a changed message changes the file.
TEST(MessageReferenceTest, TheCommittedReferenceIsCurrent) {
    // Binary mode keeps the line ends as they are in the file; the comparison below counts them
    // too.
    std::ifstream in(std::string(ZEPHRON_SOURCE_DIR) + "/docs/messages.md", std::ios::binary);
    ASSERT_TRUE(in) << "docs/messages.md is missing";
    std::ostringstream committed;
    committed << in.rdbuf();
    EXPECT_TRUE(committed.str() == Zephron::WriteMessageReference(Zephron::ReferenceFormat::Markdown))
        << "docs/messages.md differs from what the message catalogue writes; regenerate it with\n"
           "  build/zephron messages --format markdown > docs/messages.md";
}

// Every message of the catalogue has its reference and every reference its message;
// every reply named is a message the viewer sends.
TEST(MessageReferenceTest, EveryMessageHasItsReference) {
    std::set<int> catalogued;
    for (const auto* list : {&Zephron::MessagesToViewer(), &Zephron::MessagesToHost()})
        for (const Zephron::MessageInfo& m : *list) {
            catalogued.insert(m.id);
            EXPECT_NE(Zephron::FindReference(m.id), nullptr) << m.id << " " << m.name
                << " has no reference entry: add one to MessageReferences() in src/host/MessageReference.cpp";
        }
    for (const Zephron::MessageReference& r : Zephron::MessageReferences()) {
        EXPECT_TRUE(catalogued.count(r.id)) << r.id << " is in the reference but not in the catalogue";
        for (const Zephron::ReplyInfo& reply : r.replies) {
            const Zephron::MessageInfo* m = Zephron::FindMessage(reply.id);
            // An id of 100 or more fails here even when the catalogue has it.
            EXPECT_TRUE(m && reply.id < 100) << r.id << " names reply " << reply.id << ", not a message to the host";
        }
        for (const Zephron::Acceptance& a : r.accepts) {
            const Zephron::ValueTable* t = Zephron::FindValueTable(a.table);
            // Fatal, because t is dereferenced below; the entries after this one then go
            // unchecked.
            ASSERT_NE(t, nullptr) << r.id << " accepts from an unknown table " << a.table;
            // The numbers are indices into the table: with 3 values, 0 to 2 pass and 3 fails.
            for (int n : a.numbers)
                EXPECT_TRUE(n >= 0 && n < static_cast<int>(t->values.size())) << r.id << " accepts " << n;
        }
    }
}

}  // namespace
