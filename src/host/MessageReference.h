#pragma once
#include <string>
#include <vector>

namespace Zephron {

// The reference a host developer reads: for every message of the catalogue
// (MessageCatalogue.h) its parameter grammar, the numbers it accepts, the replies it
// produces and the exact lines it logs when refusing a parameter. Tests drive every
// listed line, reply and accepted number through a running viewer, so the reference
// says what the viewer does.

// One numbered value of a parameter, as its name.
struct ValueName {
    int number;
    std::string name;
};

// The numbers one kind of parameter takes ("organ", "layer", "style", "gender", "code").
struct ValueTable {
    const char* key;
    const char* title;
    std::vector<ValueName> values;
};

// The numbers of a table a message accepts. `probe` is a parameter with "{}" where the
// number goes; a number is accepted when the probe logs no error and no refusing reply.
struct Acceptance {
    const char* table;
    const char* probe;
    std::vector<int> numbers;
};

// A message the viewer sends back, when, and for which parameter (an example).
struct ReplyInfo {
    int id;
    const char* when;
    const char* example;  // a parameter of the request that produces this reply
    const char* reply;    // the reply's parameter for that example; nullptr: none
};

// A line the viewer logs when it refuses (or corrects) a parameter.
struct ErrorLine {
    const char* when;
    const char* example;  // a parameter that makes it
    const char* level;    // "error", or "info" for a refusal answered by a reply
    const char* line;     // the exact line logged for that example
    const char* before = nullptr;  // a host message "ID PARAMETER" sent first, when the line needs one
};

struct MessageReference {
    int id;
    const char* grammar;  // the parameter's fields, "" when it has none
    const char* notes;    // what the fields mean, ranges, when it is sent
    const char* example;  // a valid parameter (inbound), or a typical one (outbound)
    std::vector<Acceptance> accepts;
    std::vector<ReplyInfo> replies;
    std::vector<ErrorLine> errors;
};

// The value tables, their names taken from the bridge's enumerations.
const std::vector<ValueTable>& ValueTables();
const ValueTable* FindValueTable(const std::string& key);
// The reference of every catalogued message, both directions.
const std::vector<MessageReference>& MessageReferences();
const MessageReference* FindReference(int id);
// The lines logged for any message, whatever its ID.
const std::vector<ErrorLine>& CommonErrorLines();

enum class ReferenceFormat { Markdown, Json, Text };
// The whole reference: every message of the catalogue in ID order with its tables.
// docs/messages.md is the Markdown form; `zephron messages --format F` prints it.
std::string WriteMessageReference(ReferenceFormat format);

}  // namespace Zephron
