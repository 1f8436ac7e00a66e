/*
 * Writes a view state as one line of "key=value" fields separated by ";" and reads such a line
 * back. Format and Reader share one fixed field order, so a field added to one must be added to
 * the other at the same place. Parse checks the version, then lets a Reader take the fields one by
 * one into a fresh state, and hands that state over only when the whole text was good. The first
 * error found is the one reported.
 */
#include "bridge/ViewStateText.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <fmt/format.h>

#include "bridge/NumberText.h"
#include "bridge/StructureText.h"
#include "bridge/TextFields.h"
#include "engine/app/Log.h"

namespace ViewStateText {

namespace {

using Catalogue = ARAPIViewCatalogue;

// The fields of a version 1 state, in their order; "look" repeats to the end.
constexpr const char* KEYS[] = {"gender", "layer",  "organ",  "structure", "organs", "colours", "hidden",
                                "isolated", "xray", "camera", "avatar",    "held",   "groups"};
constexpr const char* LOOK = "look";
constexpr const char* COPY = "copy";
// Stands for "no value" where an empty text would be wrong or mean something else: "organs=-" is
// no map at all, "organs=" is a map without entries.
constexpr const char* NONE = "-";

// Nine significant digits: every float reads back as itself.
std::string Number(float v) { return fmt::format("{:.9g}", v); }

// Calls visit(item) for each item of a list that may be empty ("" has no items), in
// order, while it returns true; false when it returned false for one.
template <class Visit>
bool ForEachItem(std::string_view text, Visit&& visit) {
    // ForEachField would visit one empty field for "", hence the test. An empty item inside a
    // list, as in "a,,b" or "a,", still reaches `visit`, and the visitors below refuse it.
    return text.empty() || ForEachField(text, ',', visit);
}

// The fields of a state, taken one after the other from its text.
class FieldCursor {
public:
    explicit FieldCursor(std::string_view text) : m_Text(text) {}
    // The next field without taking it; false after the last.
    bool Peek(std::string_view& field) const {
        // The position passes the size only after the last field was taken. With "a;b" it goes 0,
        // 2, 4, and 4 is beyond the size 3. With "a;" it stops at 2, equal to the size, so one
        // more, empty field follows.
        if (m_At > m_Text.size()) return false;
        const std::size_t end = std::min(m_Text.find(';', m_At), m_Text.size());
        field = m_Text.substr(m_At, end - m_At);
        return true;
    }
    bool Take(std::string_view& field) {
        if (!Peek(field)) return false;
        // One more than the field's length, to step over the ";" (or past the end after the last
        // field).
        m_At += field.size() + 1;
        return true;
    }

private:
    std::string_view m_Text;
    std::size_t m_At = 0;
};

// Letters, digits and "_" only, so a name can never contain one of the separators ";", ",", ":" or
// "=" and needs no escaping.
bool IsName(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// Both bounds are included. `value` may already be changed when this returns false, so callers
// must drop what they were filling.
bool Float(std::string_view text, float lo, float hi, float& value) {
    // Plain numbers only: no white space or group separators inside a state.
    if (text.empty() || NumberText::IsWhiteSpace(text.front()) || NumberText::IsWhiteSpace(text.back()) ||
        text.find(',') != std::string_view::npos)
        return false;
    return NumberText::TryParseFloat(text, value) && value >= lo && value <= hi;
}

// TryParseInt itself accepts white space around the number, so the ends are tested here first.
// `value` is written only on success.
bool Int(std::string_view text, int lo, int hi, int& value) {
    std::int32_t v = 0;
    if (text.empty() || NumberText::IsWhiteSpace(text.front()) || NumberText::IsWhiteSpace(text.back())) return false;
    if (!NumberText::TryParseInt(text, v) || v < lo || v > hi) return false;
    value = v;
    return true;
}

template <std::size_t COUNT>
bool Floats(std::string_view text, float lo, float hi, float* out) {
    // LeadingFields keeps the first COUNT items but counts them all, so a text with too many
    // numbers is refused as well as one with too few.
    const LeadingFields<COUNT> items(text, ',');
    if (text.empty() || items.size() != COUNT) return false;
    for (std::size_t i = 0; i < COUNT; ++i)
        if (!Float(items[i], lo, hi, out[i])) return false;
    return true;
}

// A rotation of unit length (to a thousandth): kept as it is when it is one to the last
// bits, normalised otherwise.
bool UnitRotation(const float* v, glm::quat& q) {
    // The order is w, x, y, z, the same as Format writes.
    q = glm::quat(v[0], v[1], v[2], v[3]);
    const float length = glm::length(q);
    // Written as a negated "within" test so that a length that is not a number would fail too. A
    // length of 0.9995 passes and is normalised below; 1.01 is refused.
    if (!(std::fabs(length - 1.0f) <= 1e-3f)) return false;
    // Normalising a rotation that is already of unit length could change its last bits, and the
    // state would then no longer read back as the same floats.
    if (std::fabs(length - 1.0f) > 1e-6f) q = glm::normalize(q);
    return true;
}

// Fills a ViewState from the text, field by field. A step that fails either sets its own error
// line or leaves the error empty for Bad to describe the field. The lists are appended to, so the
// state passed to Read must start out empty.
class Reader {
public:
    Reader(std::string_view text, std::string& error) : m_Fields(text), m_Error(error) {}

    bool Read(ViewState& s) {
        std::string_view version;
        if (!m_Fields.Take(version) || version != "v1") return false;
        // Every key is required, in exactly this order; a missing, swapped or unknown field ends
        // the reading.
        for (const char* key : KEYS) {
            std::string_view value;
            if (!Next(key, value)) return false;
            if (!ReadField(key, value, s)) return Bad(key, value);
        }
        // Then the looks, then the copies.
        std::set<std::string> looks, copies;
        // Peeking decides which key to ask for before the field is taken. A text that ends after
        // "groups" is complete, with no looks and no copies.
        for (std::string_view ahead; m_Fields.Peek(ahead);) {
            // A copy counts as one only after at least one look; a "copy=" field before that is
            // reported as a field where "look" was expected.
            const bool copy = s.looks.size() > 0 && ahead.substr(0, 5) == "copy=";
            const char* key = copy ? COPY : LOOK;
            std::string_view value;
            if (!Next(key, value)) return false;
            ViewState::MaterialLook look;
            // Names must be unique within the looks and within the copies, but the same name may
            // stand once in each, since a copy carries the name of the material it copies.
            if (!ReadLook(value, look) || !(copy ? copies : looks).insert(look.name).second) return Bad(key, value);
            (copy ? s.copies : s.looks).push_back(std::move(look));
            // A look after the first copy is out of order. It has been added by now, but the
            // failed state is thrown away by Parse.
            if (!copy && !s.copies.empty()) return Bad(key, value);
        }
        return true;
    }

private:
    // The next field, which must be `key=...`.
    bool Next(const char* key, std::string_view& value) {
        // The "=" belongs to the prefix, so that "organs=..." is not taken for the field "organ".
        const std::string prefix = std::string(key) + "=";
        std::string_view field;
        if (!m_Fields.Take(field)) {
            m_Error = fmt::format("Param error: View state field missing: {}", key);
            return false;
        }
        if (field.substr(0, prefix.size()) != prefix) {
            m_Error = fmt::format("Param error: View state field expected: {}, but got: {}", key, Engine::Log::Excerpt(field));
            return false;
        }
        value = field.substr(prefix.size());
        return true;
    }

    // Keeps a more exact error that is already set, such as the unknown structure name, and always
    // returns false so that callers can return its result.
    bool Bad(const char* key, std::string_view value) {
        if (m_Error.empty())
            m_Error = fmt::format("Param error: Invalid view state field: {}={}", key, Engine::Log::Excerpt(value));
        return false;
    }

    // A structure name of the table; an unknown one sets its own error line.
    bool Structure(std::string_view name, int& index) {
        if (!IsName(name)) return false;
        index = Catalogue::FindStructure(name);
        if (index < 0) {
            m_Error = "Param error: No structure named: " + Engine::Log::Excerpt(name);
            return false;
        }
        return true;
    }

    // The error names the repeated item; the order of the text is kept in `out`, while `seen`
    // serves only to find repeats.
    bool StructureList(std::string_view value, std::vector<int>& out) {
        std::set<int> seen;
        return ForEachItem(value, [&](std::string_view item) {
            int index = -1;
            if (!Structure(item, index)) return false;
            if (!seen.insert(index).second) {
                m_Error = "Param error: Structure given twice: " + Engine::Log::Excerpt(item);
                return false;
            }
            out.push_back(index);
            return true;
        });
    }

    // Checks and stores the value of one key. Branches that only assign fall through to the final
    // `return true`; the others return their own result. `key` comes from KEYS, so a key added
    // there needs a branch here, or its value is accepted without being stored.
    bool ReadField(std::string_view key, std::string_view value, ViewState& s) {
        int n = 0;
        if (key == "gender") {
            if (!Int(value, 0, 1, n)) return false;
            s.gender = static_cast<Catalogue::Gender>(n);
        } else if (key == "layer") {
            if (!Int(value, 0, static_cast<int>(Catalogue::LayerType::Muscular_Deep), n)) return false;
            s.layer = static_cast<Catalogue::LayerType>(n);
        } else if (key == "organ") {
            if (!Int(value, 0, Catalogue::BODY_PARTS_COUNT - 1, n)) return false;
            // The selected organ is narrower than the range test above: a number after prostate is
            // refused unless it is `none`. The visibility map below takes any number under
            // BODY_PARTS_COUNT.
            if (n > static_cast<int>(Catalogue::BodyParts::prostate) && n != static_cast<int>(Catalogue::BodyParts::none))
                return false;
            s.organ = static_cast<Catalogue::BodyParts>(n);
        } else if (key == "structure") {
            s.structure = -1;
            if (value != NONE && !Structure(value, s.structure)) return false;
        } else if (key == "organs") {
            // The map stays absent, which Format writes as "-" again.
            if (value == NONE) return true;
            Catalogue::OrganVisibilityMap map;
            const bool good = ForEachItem(value, [&](std::string_view item) {
                // Each item is "organ:visible", such as "3:1" for organ number 3 shown. "3" has
                // one field and "3:1:0" three, so both are refused.
                const LeadingFields<2> pair(item, ':');
                int organ = 0, visible = 0;
                if (pair.size() != 2 || !Int(pair[0], 0, Catalogue::BODY_PARTS_COUNT - 1, organ) ||
                    !Int(pair[1], 0, 1, visible))
                    return false;
                const auto part = static_cast<Catalogue::BodyParts>(organ);
                if (map.Contains(part)) return false;
                map.Add(part, visible == 1);
                return true;
            });
            if (!good) return false;
            s.organVisibility = map;
        } else if (key == "colours") {
            std::set<int> seen;
            return ForEachItem(value, [&](std::string_view item) {
                const LeadingFields<2> pair(item, ':');
                int index = -1;
                Engine::Color colour;
                if (pair.size() != 2) return false;
                if (!Structure(pair[0], index)) return false;
                if (!StructureText::ReadColour(pair[1], colour)) return false;
                if (!seen.insert(index).second) {
                    m_Error = "Param error: Structure given twice: " + Engine::Log::Excerpt(pair[0]);
                    return false;
                }
                s.colours.emplace_back(index, colour);
                return true;
            });
        } else if (key == "hidden") {
            return StructureList(value, s.hidden);
        } else if (key == "isolated") {
            return StructureList(value, s.isolated);
        } else if (key == "xray") {
            return Float(value, 0.0f, 1.0f, s.xray);
        } else if (key == "camera") {
            float v[7];
            const float reach = Catalogue::CAMERA_REACH;
            // The bound covers all seven numbers, the rotation's four included; their real limit
            // is the unit length tested next.
            if (!Floats<7>(value, -reach, reach, v)) return false;
            s.cameraPosition = {v[0], v[1], v[2]};
            return UnitRotation(v + 3, s.cameraRotation);
        } else if (key == "avatar") {
            float v[4];
            // No part of a unit rotation exceeds 1 by more than the tolerance, so 2 is only a
            // coarse bound before the length is tested.
            if (!Floats<4>(value, -2.0f, 2.0f, v)) return false;
            return UnitRotation(v, s.avatarRotation);
        } else if (key == "held") {
            return ForEachItem(value, [&](std::string_view item) {
                if (!IsName(item)) return false;
                // Only the form of the name is checked, not whether such a material exists, and
                // repeats are kept.
                s.heldDetail.emplace_back(item);
                return true;
            });
        } else if (key == "groups") {
            return ForEachItem(value, [&](std::string_view item) {
                if (item != "0" && item != "1") return false;
                // "1,0,1" becomes true, false, true; the position of a flag is its only link to a
                // scene object, so the order must not change.
                s.groups.push_back(item == "1");
                return true;
            });
        }
        return true;
    }

    // The 16 items stand in the order in which Format writes them. The chain stops at the first
    // bad number, leaving `look` partly filled; the caller then discards it.
    static bool ReadLook(std::string_view value, ViewState::MaterialLook& look) {
        const LeadingFields<16> items(value, ',');
        if (value.empty() || items.size() != 16 || !IsName(items[0])) return false;
        look.name = std::string(items[0]);
        const float reach = Catalogue::CAMERA_REACH;
        return Float(items[1], 0.0f, 1.0f, look.textureState) && Float(items[2], -reach, reach, look.fadeInHeight) &&
               Float(items[3], -reach, reach, look.maxHeight) && Float(items[4], 0.0f, 10.0f, look.scale) &&
               Float(items[5], 0.0f, 1.0f, look.surfaceDetail) && Float(items[6], 0.0f, 1.0f, look.colour.r) &&
               Float(items[7], 0.0f, 1.0f, look.colour.g) && Float(items[8], 0.0f, 1.0f, look.colour.b) &&
               Float(items[9], 0.0f, 1.0f, look.colour.a) && Int(items[10], 0, 5000, look.renderQueue) &&
               Float(items[11], 0.0f, 3.0f, look.mode) && Int(items[12], 0, 1, look.zWrite) &&
               Int(items[13], 0, 10, look.srcBlend) && Int(items[14], 0, 10, look.dstBlend) &&
               Int(items[15], 0, 7, look.keywords);
    }

    // Views the text given to the constructor, and `m_Error` refers to the caller's string, so
    // both must outlive the Reader.
    FieldCursor m_Fields;
    std::string& m_Error;
};

// The counterpart of StructureList. Each index must be a valid one of the structure table, as it
// is not checked here; an empty list gives "".
std::string NameList(const std::vector<int>& indices) {
    std::string out;
    for (int i : indices) {
        if (!out.empty()) out += ',';
        out += Catalogue::Structures()[static_cast<std::size_t>(i)].name;
    }
    return out;
}

}  // namespace

// Checks nothing: structure indices must be valid, and the text reads back only if names satisfy
// IsName and numbers lie within the Reader's ranges.
std::string Format(const ViewState& s) {
    const std::vector<Catalogue::StructureInfo>& structures = Catalogue::Structures();
    std::string out = "v1";
    out += fmt::format(";gender={};layer={};organ={}", static_cast<int>(s.gender), static_cast<int>(s.layer),
                       static_cast<int>(s.organ));
    out += ";structure=";
    out += s.structure >= 0 ? structures[static_cast<std::size_t>(s.structure)].name : std::string(NONE);
    out += ";organs=";
    if (!s.organVisibility) {
        out += NONE;
    } else {
        bool first = true;
        for (const auto& entry : *s.organVisibility) {
            out += fmt::format("{}{}:{}", first ? "" : ",", static_cast<int>(entry.key), entry.value ? 1 : 0);
            first = false;
        }
    }
    out += ";colours=";
    // Colours are written with 8 bits a channel and without alpha, so unlike the other numbers a
    // finer colour comes back rounded and opaque.
    for (std::size_t i = 0; i < s.colours.size(); ++i)
        out += fmt::format("{}{}:{}", i ? "," : "", structures[static_cast<std::size_t>(s.colours[i].first)].name,
                           StructureText::FormatColour(s.colours[i].second));
    out += ";hidden=" + NameList(s.hidden);
    out += ";isolated=" + NameList(s.isolated);
    out += ";xray=" + Number(s.xray);
    const glm::vec3& p = s.cameraPosition;
    const glm::quat& c = s.cameraRotation;
    out += fmt::format(";camera={},{},{},{},{},{},{}", Number(p.x), Number(p.y), Number(p.z), Number(c.w), Number(c.x),
                       Number(c.y), Number(c.z));
    const glm::quat& a = s.avatarRotation;
    out += fmt::format(";avatar={},{},{},{}", Number(a.w), Number(a.x), Number(a.y), Number(a.z));
    out += ";held=";
    for (std::size_t i = 0; i < s.heldDetail.size(); ++i) {
        if (i) out += ',';
        out += s.heldDetail[i];
    }
    out += ";groups=";
    for (std::size_t i = 0; i < s.groups.size(); ++i) {
        if (i) out += ',';
        out += s.groups[i] ? '1' : '0';
    }
    // All looks come before the copies, as Read demands; copies without any look would not read
    // back.
    for (const auto* list : {&s.looks, &s.copies})
        for (const ViewState::MaterialLook& l : *list)
            out += fmt::format(";{}={},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{}", list == &s.looks ? LOOK : COPY, l.name,
                               Number(l.textureState), Number(l.fadeInHeight), Number(l.maxHeight), Number(l.scale),
                               Number(l.surfaceDetail), Number(l.colour.r), Number(l.colour.g), Number(l.colour.b),
                               Number(l.colour.a), l.renderQueue, Number(l.mode), l.zWrite, l.srcBlend, l.dstBlend,
                               l.keywords);
    return out;
}

bool Parse(std::string_view text, ViewState& state, std::string& error) {
    error.clear();
    if (text.empty()) {
        error = "Param error: View state command is empty";
        return false;
    }
    const std::string_view version = text.substr(0, text.find(';'));
    if (version != "v1") {
        // Tells a state of another version from a text that is no state: "v2" is reported as not
        // supported, while "v", "vx" or "hello" is not a view state.
        bool numbered = version.size() >= 2 && version[0] == 'v';
        for (std::size_t i = 1; numbered && i < version.size(); ++i) numbered = version[i] >= '0' && version[i] <= '9';
        error = numbered ? "Param error: View state version is not supported: " + Engine::Log::Excerpt(version)
                         : "Param error: Not a view state. Raw string: " + Engine::Log::Excerpt(text);
        return false;
    }
    // Reading into a fresh state gives the Reader its empty lists and leaves `state` untouched
    // when any field fails.
    ViewState read;
    Reader reader(text, error);
    if (!reader.Read(read)) {
        if (error.empty()) error = "Param error: Not a view state. Raw string: " + Engine::Log::Excerpt(text);
        return false;
    }
    state = std::move(read);
    return true;
}

}  // namespace ViewStateText
