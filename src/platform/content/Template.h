#pragma once
// A template is a scene-file fragment with one root object; instantiating builds a fresh copy of
// its hierarchy, with the references inside it pointing at the copy.

#include "platform/content/Json.h"

#include <string>

namespace platform {

struct Template {
    std::string path; // content path, for messages
    Json root;        // the root object, as in a scene file
};

} // namespace platform
