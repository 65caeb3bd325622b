#pragma once
// A content file (project settings, scene, template, picture) that cannot be used; the message
// names the file and, for scene files, the object and the field.

#include <stdexcept>
#include <string>

namespace platform {

class ContentError : public std::runtime_error {
public:
    explicit ContentError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace platform
