/*
 * Builds one JSON object by appending to a string, in a fixed order: commands with their fields
 * and choices, structures, message names, then the message reference. Each list keeps its own flag
 * for the first item, which decides where commas go. Free text passes through JsonString for
 * quoting, whereas the kind words and the finished reference are inserted as they stand. Brackets
 * opened in one step are closed by a later one, so the appends cannot be reordered singly.
 */
#include "platform/web/PageCatalogue.h"

#include <fmt/format.h>

#include "host/HostCommands.h"
#include "host/MessageReference.h"

namespace Zephron::Web {

namespace {

// These words go into the JSON unescaped, so a new one must contain no quote or backslash. The
// switch has no default, which lets a compiler that warns about unhandled enumerators point out a
// new kind.
const char* KindName(FieldKind kind) {
    switch (kind) {
        case FieldKind::Text: return "text";
        case FieldKind::Integer: return "integer";
        case FieldKind::Float: return "float";
        case FieldKind::Organ: return "organ";
        case FieldKind::Layer: return "layer";
        case FieldKind::Gender: return "gender";
        case FieldKind::TransitionStyle: return "transition";
        case FieldKind::Flag: return "flag";
        case FieldKind::OrganColours: return "organ-colours";
        case FieldKind::OrganVisibility: return "organ-visibility";
        case FieldKind::Structure: return "structure";
        case FieldKind::StructureColours: return "structure-colours";
        case FieldKind::StructureVisibility: return "structure-visibility";
        case FieldKind::StructureList: return "structure-list";
        case FieldKind::ViewState: return "view-state";
        case FieldKind::CameraPose: return "camera-pose";
    }
    return "text";
}

}  // namespace

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass for a control
        // character. As unsigned it is 195, so it is copied unchanged.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (u < 0x20) out += fmt::format("\\u{:04x}", u);
                else out += c;
        }
    }
    return out + "\"";
}

std::string PageCatalogueJson() {
    std::string json = "{\"commands\":[";
    bool firstCommand = true;
    for (const HostCommand& command : HostCommands()) {
        if (!firstCommand) json += ',';
        firstCommand = false;
        // Doubled braces are fmt's way to write a single one. The fields array and the command's
        // object stay open here until the loop over the fields is done.
        json += fmt::format("{{\"id\":{},\"name\":{},\"summary\":{},\"fields\":[", command.id, JsonString(command.name),
                            JsonString(command.summary));
        bool firstField = true;
        for (const CommandField& field : command.fields) {
            if (!firstField) json += ',';
            firstField = false;
            json += fmt::format("{{\"label\":{},\"kind\":\"{}\",\"initial\":{},\"choices\":[", JsonString(field.label),
                                KindName(field.kind), JsonString(field.initial));
            bool firstChoice = true;
            // A kind without choices leaves an empty array, so the page finds "choices" in every
            // field.
            for (const std::string& choice : FieldChoices(field.kind)) {
                if (!firstChoice) json += ',';
                firstChoice = false;
                json += JsonString(choice);
            }
            json += "]}";
        }
        json += "]}";
    }
    // The structures, for the pickers: name and the name the viewer shows.
    json += "],\"structures\":[";
    bool firstStructure = true;
    for (const StructureChoice& s : StructureChoices()) {
        if (!firstStructure) json += ',';
        firstStructure = false;
        json += fmt::format("{{\"name\":{},\"display\":{}}}", JsonString(s.name), JsonString(s.displayName));
    }
    json += "],\"names\":{";
    bool firstName = true;
    // The IDs are probed one by one, so a named message above 200 appears only if this bound is
    // raised.
    for (int id = 0; id <= 200; ++id) {
        const std::string name = MessageName(id);
        // Skipped before the comma is written, so gaps in the numbering leave no stray commas.
        if (name.empty()) continue;
        if (!firstName) json += ',';
        firstName = false;
        // JSON keys must be strings, hence the quotes around the number: 110 becomes "110".
        json += fmt::format("\"{}\":{}", id, JsonString(name));
    }
    // The message reference (`zephron messages --format json`): value tables, replies
    // and error lines of every message.
    return json + "},\"reference\":" + WriteMessageReference(ReferenceFormat::Json) + "}";
}

}  // namespace Zephron::Web
