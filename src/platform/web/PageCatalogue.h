#pragma once
#include <string>

namespace Zephron::Web {

// The twenty host commands as the page's panel offers them, as JSON:
// {"commands":[{"id":110,"name":"NATIVE_ZOOM_TO_OBJECT","summary":"...","fields":[{"label":"object",
// "kind":"organ","initial":"2","choices":["brain",...]},...]},...],"names":{"1":"ZEPHRON_STARTUP_COMPLETE",...}}
// "names" holds the catalogue name of every message ID in either direction.
std::string PageCatalogueJson();

// Text as a JSON string, quotes included.
std::string JsonString(const std::string& text);

}  // namespace Zephron::Web
